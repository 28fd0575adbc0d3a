// ResultsManagerTest.cpp: the results store over a real file in a temporary data directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Game/Results/ResultsManager.h"
#include "platform/AtomicFile.h"
#include "platform/DataDirectory.h"
#include "support/Fixtures.h"

using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultsManager;
using Game::Results::ResultState;
namespace fs = std::filesystem;

namespace {

// No attempts and a single zero count: written to the file this ends in "s,0,0,0", the form the
// expected texts below use. Finished ends in "f,40000,2,5,12".
Result Started(LevelType t, int level) { return Result(t, level, ResultState::Started, 0, 0, {0}); }
Result Finished(LevelType t, int level) { return Result(t, level, ResultState::Finished, 40000, 2, {5, 12}); }

class ResultsManagerTest : public testing_support::RuntimeFixture {
 protected:
  // The store finds its directory through this service, so it has to be set before a test creates
  // a store.
  ResultsManagerTest() { runtime.SetService(&dataDir); }

  fs::path file() const { return dir / "results.txt"; }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // store opens it. Binary mode keeps the bytes as given.
  void WriteFile(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }
  std::string ReadFile() const { return platform::ReadWholeFile(file()).value_or("<none>"); }
  // The store as the start scene creates it: woken on its named object, reading the data directory.
  ResultsManager& CreateStore() {
    // The counter gives each store its own object name, so one test can create several. A later
    // store reads the file afresh, which is how the tests look at what a new run would see.
    return Create(ResultsManager::kObjectName + std::to_string(++_stores)).AddComponent<ResultsManager>();
  }
  // A file set aside keeps its place in the directory under this prefix with a varying ending, so
  // it is found by listing, not by a fixed name.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with("results.txt.unreadable-")) out.push_back(e.path());
    return out;
  }

  // Declared before dataDir, which is built from its path: members are initialised in this order
  // and destroyed in reverse.
  testing_support::TempDir dir;
  platform::DataDirectory dataDir{dir.path()};

 private:
  int _stores = 0;
};

TEST_F(ResultsManagerTest, NoFileMeansAnEmptyStoreAndNoFileUntilTheFirstAdd) {
  auto& store = Create(ResultsManager::kObjectName).AddComponent<ResultsManager>();
  EXPECT_EQ(ResultsManager::Get(), &store);
  EXPECT_FALSE(store.GetResult(LevelType::Normal12, 1));
  EXPECT_TRUE(store.GetAllResults(LevelType::Normal12).empty());
  EXPECT_FALSE(store.EnoughLevelsForAds());
  // Opening and asking must not create the file; only the first Add does, and its record has no
  // separator in front.
  EXPECT_FALSE(fs::exists(file()));

  store.Add(Started(LevelType::Time15, 46));
  EXPECT_EQ(ReadFile(), "t15,46,s,0,0,0");
}

TEST_F(ResultsManagerTest, KeepsFirstInsertionOrderAcrossUpdatesAndRuns) {
  WriteFile("n12,45,f,83500,3,4,8,12;t15,46,s,0,0,0");
  auto& store = CreateStore();
  store.Add(Started(LevelType::Normal15, 3));
  // The new values go on the end of the file as a second t15,46 record, while in memory they
  // replace the first one in its place. That place is why Compact writes t15 ahead of n15.
  store.UpdateResult(Result(LevelType::Time15, 46, ResultState::Finished, 51000, 1, {15}));
  // Each change is appended; the rewrite has one record per result, in first-insertion order.
  EXPECT_EQ(ReadFile(), "n12,45,f,83500,3,4,8,12;t15,46,s,0,0,0;n15,3,s,0,0,0;t15,46,f,51000,1,15");
  store.Compact();
  EXPECT_EQ(ReadFile(), "n12,45,f,83500,3,4,8,12;t15,46,f,51000,1,15;n15,3,s,0,0,0");

  // The key is the enumerator name, the file has the id: both find the same result.
  EXPECT_EQ(ResultsManager::GetKey(LevelType::Normal12, 123), "Normal12;123");
  auto& reopened = CreateStore();
  ASSERT_TRUE(reopened.GetResult(LevelType::Normal12, 45));
  EXPECT_EQ(*reopened.GetResult(LevelType::Normal12, 45),
            Result(LevelType::Normal12, 45, ResultState::Finished, 83500, 3, {4, 8, 12}));
  EXPECT_EQ(reopened.results(), store.results());
}

TEST_F(ResultsManagerTest, ARepeatedRecordKeepsTheFirstPlaceWithTheLaterValues) {
  WriteFile("n12,5,s,0,0,0;t12,5,s,0,0,0;n12,5,f,9000,1,12");
  auto& store = CreateStore();
  // Three records but two keys: the second n12,5 takes over the first one's place, which leaves
  // one stale record in the file.
  ASSERT_EQ(store.results().size(), 2u);
  EXPECT_EQ(store.results()[0].State, ResultState::Finished);
  EXPECT_EQ(store.staleRecords(), 1u);
  // Adding does not clear out stale records; it only appends, so the file grows until Compact
  // rewrites it.
  store.Add(Started(LevelType::Normal12, 6));
  EXPECT_EQ(ReadFile(), "n12,5,s,0,0,0;t12,5,s,0,0,0;n12,5,f,9000,1,12;n12,6,s,0,0,0");
  store.Compact();
  EXPECT_EQ(ReadFile(), "n12,5,f,9000,1,12;t12,5,s,0,0,0;n12,6,s,0,0,0");
  EXPECT_EQ(store.staleRecords(), 0u);
}

// The key is type and level alone. Add is refused although the state differs, and UpdateResult
// because Normal15 has no level 1. ADD_FAILURE is reached only if nothing was thrown, and the last
// checks cover both memory and file.
TEST_F(ResultsManagerTest, AddAndUpdateRefuseTheWrongKeyAndChangeNothing) {
  auto& store = CreateStore();
  store.Add(Started(LevelType::Normal12, 1));
  const std::string before = ReadFile();
  try {
    store.Add(Finished(LevelType::Normal12, 1));
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Already contains result");
  }
  try {
    store.UpdateResult(Finished(LevelType::Normal15, 1));
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Doesn't contain result");
  }
  EXPECT_EQ(store.GetResult(LevelType::Normal12, 1)->State, ResultState::Started);
  EXPECT_EQ(store.results().size(), 1u);
  EXPECT_EQ(ReadFile(), before);
}

TEST_F(ResultsManagerTest, AllResultsOfATypeComeSortedByLevel) {
  // The Normal15 levels stand as 12, 3, 7 among other types, with a finished, a lost and a started
  // one, so the test covers sorting and filtering by type but not by state.
  WriteFile("n15,12,f,1,1,15;n12,1,f,1,1,12;n15,3,l,1,4,1,2,3,4;t15,5,f,1,1,15;n15,7,s,0,0,0");
  auto& store = CreateStore();
  auto all = store.GetAllResults(LevelType::Normal15);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].Level, 3);
  EXPECT_EQ(all[1].Level, 7);
  EXPECT_EQ(all[2].Level, 12);
}

TEST_F(ResultsManagerTest, AdsNeedSevenFinishedGamesOfAnyTypes) {
  auto& store = CreateStore();
  for (int i = 1; i <= 6; ++i) store.Add(Finished(LevelType::Tutorial8, i));
  store.Add(Started(LevelType::Normal12, 1));
  // Eight results by now, but only six finished: started and lost games must not count. The
  // seventh finished one is of another type, which shows the count runs across types.
  store.Add(Result(LevelType::Normal12, 2, ResultState::Lost, 0, 4, {1, 2, 3, 4}));
  EXPECT_FALSE(store.EnoughLevelsForAds());
  store.Add(Finished(LevelType::Time18, 1));
  EXPECT_TRUE(store.EnoughLevelsForAds());
}

TEST_F(ResultsManagerTest, AnUnreadableFileIsMovedAsideAndLoggedNeverOverwritten) {
  // None of these texts holds a single record the store can use or keep, which is what makes the
  // whole file unreadable. An empty file is one of them, unlike a missing file.
  const char* bad[] = {"x_12,1,f,0,1,12", "n12,1,w,0,1,12", "n12,1,f,0;n12,2,f", "", "n12,1,f,zero,1,12"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Files set aside in the round before would spoil the count of exactly one below.
    for (auto& p : AsideFiles()) fs::remove(p);
    WriteFile(text);
    // Capturing has to start before the store is created, since the message is logged while it
    // loads.
    testing_support::LogCapture log;
    auto& store = CreateStore();
    EXPECT_TRUE(store.results().empty());
    EXPECT_TRUE(log.Contains("unreadable")) << log.text();
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(platform::ReadWholeFile(aside[0]), text);
    // The file was moved, not copied, so the next Add starts a new one and leaves the moved bytes
    // alone.
    EXPECT_FALSE(fs::exists(file()));

    store.Add(Started(LevelType::Normal12, 9));
    EXPECT_EQ(ReadFile(), "n12,9,s,0,0,0");
    EXPECT_EQ(platform::ReadWholeFile(aside[0]), text);
    fs::remove(file());
  }
}

// Another version's records (a kind this one does not know, more counts than attempts) and a
// damaged record among good ones cost only themselves: the rest reads, and they come back
// unchanged after the results on the next write.
TEST_F(ResultsManagerTest, OddRecordsAreKeptAsTheyStoodAndTheRestReads) {
  // read is how many results load; kept is the one record that does not, held as its raw text.
  struct Case {
    const char* text;
    size_t read;
    const char* kept;
  } cases[] = {
      {"n12,1,f,4000,2,5,12;n12,2,l,9000,4,1,2,3,4,5", 1, "n12,2,l,9000,4,1,2,3,4,5"},
      {"q24,1,f,4000,1,24;n12,2,f,4000,2,5,12", 1, "q24,1,f,4000,1,24"},
      {"q24,1,f,4000,1,24", 0, "q24,1,f,4000,1,24"},  // only a newer version's: nothing set aside
      {"n12,1,f,0;n12,2,f,0,1,12", 1, "n12,1,f,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (auto& p : AsideFiles()) fs::remove(p);
    WriteFile(c.text);
    testing_support::LogCapture log;
    auto& store = CreateStore();
    EXPECT_EQ(store.results().size(), c.read);
    EXPECT_EQ(store.keptRecords(), std::vector<std::string>{c.kept});
    EXPECT_TRUE(AsideFiles().empty()) << "nothing is set aside";
    EXPECT_FALSE(store.TakeUntoldSetAsideFile()) << "and the player is told of nothing lost";
    EXPECT_TRUE(log.Contains("kept as they stand")) << log.text();
    EXPECT_EQ(ReadFile(), c.text) << "reading writes nothing";
    store.Add(Started(LevelType::Normal15, 9));
    // Appended: the odd record stays where it stood.
    EXPECT_NE(ReadFile().find(c.kept), std::string::npos) << ReadFile();
    // For the first case the file now reads
    // "n12,1,f,4000,2,5,12;n15,9,s,0,0,0;n12,2,l,9000,4,1,2,3,4,5": the results first, then the
    // kept record, character for character.
    store.Compact();  // rewritten whole: after the others
    const std::string text = ReadFile();
    EXPECT_TRUE(text.ends_with(std::string(";") + c.kept)) << text;
    EXPECT_NE(text.find("n15,9,s,0,0,0"), std::string::npos) << text;
    fs::remove(file());
  }
}

TEST_F(ResultsManagerTest, AFailedWriteKeepsTheChangeAndIsRetriedUntilItLands) {
  auto& store = CreateStore();
  store.Add(Started(LevelType::Normal12, 1));
  // A non-empty directory in the file's place cannot be renamed over, even by root.
  fs::remove(file());
  // The directory makes both ways of writing fail: it cannot be opened for appending, and its
  // child stops a rename from replacing it.
  fs::create_directories(file() / "blocker");
  testing_support::LogCapture log;
  // A failed write does not throw: the result is already changed in memory, and the store only
  // remembers that a write is pending.
  EXPECT_NO_THROW(store.UpdateResult(Finished(LevelType::Normal12, 1)));
  EXPECT_EQ(store.GetResult(LevelType::Normal12, 1)->State, ResultState::Finished);
  EXPECT_TRUE(store.writePending());
  EXPECT_NE(store.writeError().find("cannot open the file to append"), std::string::npos) << store.writeError();
  // Sixty steps make a second, so several retries fall into this stretch.
  Step(180);  // three seconds of retries
  // The append failed first; its retries rewrite the whole file, which fails too.
  EXPECT_NE(store.writeError().find("cannot replace file"), std::string::npos) << store.writeError();
  EXPECT_TRUE(fs::is_directory(file() / "blocker"));
  for (auto& e : fs::directory_iterator(dir.path()))
    EXPECT_FALSE(e.path().filename().string().starts_with(".results.txt.tmp")) << "temporary file left behind";
  const std::string logged = log.text();
  // Once per reason (the append's, then the rewrite's), not at every retry.
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << "logged once, not at every retry:\n" << logged;

  // With the obstacle gone, the retry succeeds by itself, without another change to the store. It
  // writes the whole file, so the finished result stands alone, with no started record before it.
  fs::remove_all(file());
  Step(70);  // the next retry, within a second
  EXPECT_FALSE(store.writePending());
  EXPECT_EQ(ReadFile(), "n12,1,f,40000,2,5,12");
}

TEST_F(ResultsManagerTest, ABadFileThatCannotBeMovedAsideIsNotOverwritten) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  WriteFile("garbage");
  // Without write permission the file can still be read but not renamed, so the store finds it bad
  // and cannot set it aside.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  testing_support::LogCapture log;
  auto& store = CreateStore();
  // Restored before any check can fail, so the directory can be written to and cleaned up again.
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_TRUE(log.Contains("cannot move")) << log.text();
  EXPECT_TRUE(AsideFiles().empty());

  // Once the directory is writable again, the first save sets the bad file aside first.
  store.Add(Started(LevelType::Normal12, 1));
  auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(platform::ReadWholeFile(aside[0]), "garbage");
  EXPECT_EQ(ReadFile(), "n12,1,s,0,0,0");
}

}  // namespace

namespace {
// Day numbers a real history never has (a hand-edited file) are kept apart from the table by day.
TEST_F(ResultsManagerTest, EveryDayNumberFindsItsOwnResult) {
  // Nine records with eight keys, as n12,1 comes twice. The nonzero times tell the results apart:
  // 5 for n12,1 shows the later record won, and 3 belongs to t12,1. Levels 65536 and 65537 would
  // turn into 0 and 1 if cut to 16 bits.
  WriteFile("n12,0,s,0,0,0;n12,-5,f,1,1,12;n12,1,l,2,4,1,2,3,4;t12,1,f,3,1,12;n12,65536,s,0,0;"
            "n12,65537,f,4,1,12;n12,2147483647,s,0,0;n12,-2147483648,s,0,0;n12,1,f,5,2,3,12");
  // This store stands alone, without a runtime object, and is given its path directly.
  ResultsManager store;
  store.Open(file());
  ASSERT_EQ(store.results().size(), 8u) << store.loadError();
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {-5, 1}, {1, 5}, {65536, 0}, {65537, 4},
                                               {2147483647, 0}, {-2147483648, 0}};
  for (auto [level, time] : cases) {
    auto r = store.GetResult(LevelType::Normal12, level);
    ASSERT_TRUE(r) << level;
    EXPECT_EQ(r->Level, level);
    EXPECT_EQ(r->TimeMsec, time) << level;
  }
  EXPECT_EQ(store.GetResult(LevelType::Normal12, 1)->CorrectColors, (Game::Results::CorrectCounts{3, 12}))
      << "the later record of a repeated key wins, in the first one's place";
  EXPECT_EQ(store.GetResult(LevelType::Time12, 1)->TimeMsec, 3);
  EXPECT_FALSE(store.GetResult(LevelType::Normal12, 2));
  // 65538 is 2 modulo 65536, and neither level exists. Time12 has no level 0 although Normal12
  // does, so a hit here would mean that types or levels are mixed up.
  EXPECT_FALSE(store.GetResult(LevelType::Normal12, 65538));
  EXPECT_FALSE(store.GetResult(LevelType::Time12, 0));

  // Levels such as 70000 and -5 obey the same rules as ordinary days: a second Add throws, an
  // update finds the result, and a reopened store reads back the same list.
  store.Add(Started(LevelType::Normal12, 70000));
  EXPECT_THROW(store.Add(Started(LevelType::Normal12, 70000)), std::logic_error);
  EXPECT_THROW(store.Add(Started(LevelType::Normal12, -5)), std::logic_error);
  store.UpdateResult(Finished(LevelType::Normal12, 70000));
  EXPECT_EQ(store.GetResult(LevelType::Normal12, 70000)->State, ResultState::Finished);
  ResultsManager reopened;
  reopened.Open(file());
  EXPECT_EQ(reopened.results(), store.results());
}

// There is room for four counts, one for each attempt. A fifth throws whether it is pushed or
// comes in a vector, instead of being dropped silently.
TEST(CorrectCountsTest, HoldsOneCountPerAttemptAndRefusesMore) {
  Game::Results::CorrectCounts counts{1, 2, 3};
  counts.push_back(4);
  EXPECT_EQ(std::vector<int32_t>(counts), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_THROW(counts.push_back(5), std::length_error);
  EXPECT_THROW(Game::Results::CorrectCounts(std::vector<int32_t>{1, 2, 3, 4, 5}), std::length_error);
  // Length is part of equality: 1, 2, 3, 4 does not equal its own first three counts.
  EXPECT_NE(counts, (Game::Results::CorrectCounts{1, 2, 3}));
}
}  // namespace
