// StorageTest.cpp: preferences, resource keys and atomic file replacement.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>

#include "Game/GameSaver/SavedGameFiles.h"
#include "Game/Results/ResultsManager.h"
#include "platform/AtomicFile.h"
#include "platform/DataDirectoryLock.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"
#include "support/Fixtures.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Gives bare file names in sorted order. directory_iterator promises no order, so without the sort
// a comparison with a fixed list could fail from one run to the next. The iterator throws if the
// directory does not exist.
std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PrefsTest, TypedValuesRoundTripThroughTheFile) {
  testing_support::TempDir dir;
  {
    // The inner scope ends this store before the next one opens the same path, so the values read
    // back below come from the file and not from memory.
    Prefs p(dir / "prefs.json");
    p.SetInt("times_run", 3);
    p.SetFloat("volume_sound", 0.5f);
    // Far above 2147483647, the largest int, so a number of this size goes through the file as
    // text.
    p.SetString("rate_asked_time", "5249157883771318528");
    ASSERT_TRUE(p.Save());
  }
  Prefs p(dir / "prefs.json");
  EXPECT_EQ(p.GetInt("times_run"), 3);
  EXPECT_FLOAT_EQ(p.GetFloat("volume_sound", 1), 0.5f);
  EXPECT_EQ(p.GetString("rate_asked_time"), "5249157883771318528");
  EXPECT_EQ(p.GetInt("volume_sound", -1), -1);  // another type reads as absent
  EXPECT_EQ(p.GetInt("missing", 7), 7);
  EXPECT_EQ(FilesIn(dir.path()), std::vector<fs::path>{"prefs.json"});  // no temporary left behind
}

// A full disk, seen as the rename failing over a directory: the values stay, the failure is
// logged once, and the runtime writes them again a second of frames later, as it does the
// results and saved games.
TEST(PrefsTest, AFailedWriteIsKeptLoggedOnceAndWrittenAgainWhenDue) {
  testing_support::TempDir dir;
  const fs::path file = dir / "prefs.json";
  // The store is built while nothing stands at the path, so loading finds no file. The directory
  // made on the next line then blocks only the writes.
  Prefs p(file);
  fs::create_directory(file);
  Runtime runtime;
  // The retry is driven by the runtime's steps. The test does not call Save() again after the two
  // failures, so without this registration nothing here would write the pending values.
  runtime.SetService(&p);
  testing_support::LogCapture log;
  p.SetString("ads_status", "GDPR_PERSONALIZED");
  EXPECT_FALSE(p.Save());
  // A second change while the first is still pending: both must reach the file later, and the
  // second failure must not add another line to the log.
  p.SetInt("times_run", 2);
  EXPECT_FALSE(p.Save());
  EXPECT_TRUE(p.writePending());
  EXPECT_NE(p.writeError().find("cannot replace file"), std::string::npos) << p.writeError();
  const std::string logged = log.text();
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;

  // fs::remove deletes a directory only when it is empty, so this also relies on the failed saves
  // having put nothing inside it.
  fs::remove(file);
  // 50 steps of 1/60 s are about 0.83 s, short of the second. The 15 below bring the total to 65
  // steps, about 1.08 s, which leaves a few frames for float rounding.
  for (int i = 0; i < 50; ++i) runtime.Step(1.0f / 60);
  EXPECT_FALSE(fs::exists(file)) << "not before the second is up";
  for (int i = 0; i < 15; ++i) runtime.Step(1.0f / 60);
  EXPECT_FALSE(p.writePending());
  EXPECT_TRUE(log.Contains("written again")) << log.text();
  Prefs read(file);
  EXPECT_EQ(read.GetString("ads_status"), "GDPR_PERSONALIZED");
  EXPECT_EQ(read.GetInt("times_run"), 2);
}

// A start that only reads its preferences writes nothing; a change, or a file gone, is written.
TEST(PrefsTest, SavingUnchangedValuesLeavesTheFileAlone) {
  testing_support::TempDir dir;
  const fs::path file = dir / "prefs.json";
  // The check below compares text, not values, so the uneven spacing and the line break would give
  // away a rewrite that kept the same numbers.
  const std::string handWritten = "{ \"int\": {\"times_run\": 3},\n  \"float\": {}, \"string\": {} }";
  std::ofstream(file) << handWritten;
  auto text = [&] { return ReadWholeFile(file).value_or("<none>"); };
  Prefs p(file);
  p.SetInt("times_run", 3);
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(text(), handWritten) << "the same values: not written again";
  p.SetInt("times_run", 4);
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(Prefs(file).GetInt("times_run"), 4);
  // The value has not changed since the last save, so comparing values alone would skip this
  // write. Save() also has to notice that the file is gone.
  fs::remove(file);
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(Prefs(file).GetInt("times_run"), 4) << "a file removed under the store is written again";
}

TEST(PrefsTest, AFileCutOffInTheMiddleLeavesTheStoreEmptyAndIsKeptBeside) {
  testing_support::TempDir dir;
  {
    Prefs p(dir / "prefs.json");
    p.SetInt("times_run", 12);
    p.Save();
  }
  std::string full = *ReadWholeFile(dir / "prefs.json");
  {
    // Half of a JSON object lacks its closing brace and cannot parse. The stream closes at the end
    // of this scope, so the cut text is on disk before the next store reads it.
    std::ofstream cut(dir / "prefs.json", std::ios::trunc | std::ios::binary);
    cut << full.substr(0, full.size() / 2);
  }
  testing_support::LogCapture log;
  Prefs p(dir / "prefs.json");
  EXPECT_EQ(p.GetInt("times_run", 0), 0);
  EXPECT_TRUE(log.Contains("unreadable"));
  auto files = FilesIn(dir.path());
  ASSERT_EQ(files.size(), 1u);
  // rfind with position 0 matches only at the start, so this tests the prefix and leaves the rest
  // of the name open.
  EXPECT_EQ(files[0].string().rfind("prefs.json.unreadable-", 0), 0u);
  EXPECT_EQ(*ReadWholeFile(dir.path() / files[0]), full.substr(0, full.size() / 2));
  // The next save writes a fresh file and leaves the kept one alone.
  p.SetInt("times_run", 1);
  p.Save();
  EXPECT_EQ(FilesIn(dir.path()).size(), 2u);
}

// ParseText returns a problem when it fails and nothing when it succeeds. It is all or nothing: a
// number out of range, a fraction for an int, a wrong type or an absent section rejects the whole
// text. The float limit is about 3.4028e38, so -3.5e38 falls just outside it.
TEST(PrefsTest, BadValuesMakeTheWholeTextUnreadable) {
  const char* cases[] = {
      R"({"int":{"times_run":5000000000},"float":{},"string":{}})",
      R"({"int":{"times_run":-5000000000},"float":{},"string":{}})",
      R"({"int":{"times_run":1.5},"float":{},"string":{}})",
      R"({"int":{},"float":{"volume_sound":"loud"},"string":{}})",
      // Beyond the float range: read as infinity it would be saved as null and lose the file.
      R"({"int":{},"float":{"volume_sound":1e300},"string":{}})",
      R"({"int":{},"float":{"volume_sound":-3.5e38},"string":{}})",
      R"({"int":{},"float":{},"string":{"rate_asked_time":7}})",
      R"({"int":{}})",
      "\x00\xff garbage",
      "",
  };
  for (const char* text : cases) {
    Prefs p;
    // A value set beforehand shows whether a rejected text cleared or partly overwrote the store.
    p.SetInt("kept", 1);
    EXPECT_TRUE(p.ParseText(text).has_value()) << text;
    EXPECT_EQ(p.GetInt("kept"), 1) << "a bad text leaves the store unchanged: " << text;
  }
  Prefs ok;
  // The accepted side of the limits: 2147483647 is the largest int, and a whole number such as 1
  // is valid for a float.
  EXPECT_FALSE(ok.ParseText(R"({"int":{"times_run":2147483647},"float":{"v":1},"string":{"s":"x"}})"));
  EXPECT_EQ(ok.GetInt("times_run"), 2147483647);
}

TEST(PrefsTest, AValueTheFileCannotHoldIsRefusedAndTheFileStaysReadable) {
  testing_support::TempDir dir;
  const auto file = dir / "prefs.json";
  {
    Prefs p(file);
    // A finite value goes in first, so the refused infinity has something to spoil. The old 0.5
    // must stay, while volume_music, never set before, must stay absent.
    p.SetFloat("volume_sound", 0.5f);
    testing_support::LogCapture log;
    p.SetFloat("volume_sound", std::numeric_limits<float>::infinity());
    p.SetFloat("volume_music", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(log.Contains("not a finite number")) << log.text();
    EXPECT_EQ(p.GetFloat("volume_sound"), 0.5f);
    EXPECT_FALSE(p.HasKey("volume_music"));
    p.SetInt("times_run", 3);
    ASSERT_TRUE(p.Save());
  }
  // The capture starts before the store is built, because the constructor reads the file and would
  // log there.
  testing_support::LogCapture log;
  Prefs again(file);
  EXPECT_EQ(again.GetInt("times_run"), 3);
  EXPECT_EQ(again.GetFloat("volume_sound"), 0.5f);
  EXPECT_FALSE(log.Contains("unreadable")) << log.text();
}

TEST(ResourcesTest, KeysMapUnderTheAssetsDirectoryAndNeverLeaveIt) {
  testing_support::TempDir dir;
  fs::create_directories(dir / "Levels");
  { std::ofstream(dir / "Levels" / "Normal15.bin") << "abc"; }
  Resources r(dir.path());
  // A key may use backslashes and omit the extension: this one resolves to Levels/Normal15.bin,
  // the same file as the full name with a forward slash below.
  auto bytes = r.LoadBytes("Levels\\Normal15");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 3u);
  EXPECT_TRUE(r.LoadBytes("Levels/Normal15.bin"));
  // A well-formed key with no file gives an empty result. A malformed key, as in the list below,
  // throws instead, so callers can tell absent data from a wrong key.
  EXPECT_FALSE(r.LoadBytes("Levels\\Normal99"));
  // The second key goes down into Levels, up to the assets directory and then up out of it.
  // Absolute, empty and "." keys are refused as well.
  for (const char* bad : {"..\\secret", "Levels\\..\\..\\etc\\passwd", "/etc/passwd", "", "Levels/./x"})
    EXPECT_THROW(r.LoadBytes(bad), std::invalid_argument) << bad;
}

TEST(AtomicFileTest, ReplacesWholeFilesAndMovesUnreadableOnesAside) {
  testing_support::TempDir dir;
  auto f = dir / "results.txt";
  // WriteFileAtomically returns an error, so false means that the write succeeded.
  ASSERT_FALSE(WriteFileAtomically(f, "old"));
  ASSERT_FALSE(WriteFileAtomically(f, "new content"));
  EXPECT_EQ(*ReadWholeFile(f), "new content");
  auto aside = MoveAside(f);
  ASSERT_TRUE(aside);
  EXPECT_FALSE(fs::exists(f));
  EXPECT_EQ(*ReadWholeFile(*aside), "new content");
  // A second bad file in the same second gets its own name.
  ASSERT_FALSE(WriteFileAtomically(f, "again"));
  auto aside2 = MoveAside(f);
  ASSERT_TRUE(aside2);
  EXPECT_NE(*aside, *aside2);
}

// Leftovers are recognised by name: a dot, the target's own name, ".tmp-" and six characters. A
// write to results.txt removes those and no others, so another file's temporary and the
// eleven-character "longer-name" survive.
TEST(AtomicFileTest, ClearsTemporariesThatAKilledWriteLeftBehind) {
  testing_support::TempDir dir;
  auto f = dir / "results.txt";
  for (const char* left : {".results.txt.tmp-a1B2c3", ".results.txt.tmp-XyZ789"})
    ASSERT_FALSE(WriteFileAtomically(dir / left, "half"));
  ASSERT_FALSE(WriteFileAtomically(dir / ".prefs.json.tmp-a1B2c3", "another file's"));
  ASSERT_FALSE(WriteFileAtomically(dir / ".results.txt.tmp-longer-name", "not ours"));
  // This write does the clearing. The earlier ones had other target names, so they left each
  // other's files in place.
  ASSERT_FALSE(WriteFileAtomically(f, "whole"));
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".prefs.json.tmp-a1B2c3", ".results.txt.tmp-longer-name", "results.txt"}));
  EXPECT_EQ(*ReadWholeFile(f), "whole");
}

// Whatever stands under a player's file name: a FIFO nobody writes to, a link to an endless
// device, a file far beyond any real size. Each store refuses it at once, keeps it aside and
// starts without it.
TEST(PlayerFilesTest, FilesThatAreNotRegularOrFarTooLargeAreRefusedAtOnce) {
  enum class Kind { Fifo, DevZero, Huge };
  struct Case {
    const char* name;
    const char* file;
    Kind kind;
  };
  const Case cases[] = {
      {"prefs as a FIFO", "prefs.json", Kind::Fifo},           {"prefs linked to /dev/zero", "prefs.json", Kind::DevZero},
      {"results as a FIFO", "results.txt", Kind::Fifo},        {"results linked to /dev/zero", "results.txt", Kind::DevZero},
      {"results of 100 MB", "results.txt", Kind::Huge},        {"saved game as a FIFO", "gamesave-normal12.json", Kind::Fifo},
      {"saved game linked to /dev/zero", "gamesave-normal12.json", Kind::DevZero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    const fs::path file = dir / c.file;
    // Opening a FIFO for reading normally blocks until a writer comes, so a store has to look at
    // the file's type before it reads.
    if (c.kind == Kind::Fifo) {
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    if (c.kind == Kind::DevZero) fs::create_symlink("/dev/zero", file);
    if (c.kind == Kind::Huge) {
      std::ofstream(file) << "n12,1,f,1,1,12;";
      // Grows the file to 100 * 1048576 = 104857600 bytes. The added part reads as zeros and on
      // most file systems takes up no disk space.
      fs::resize_file(file, 100u << 20);
    }
    // A reader that followed /dev/zero or a FIFO would never return: ctest's time-out catches it.
    std::string problem;
    if (std::string(c.file) == "prefs.json") {
      Prefs prefs(file);
      EXPECT_FALSE(prefs.HasKey("times_run"));
      // Saving must work although a FIFO or a link stood under the name, so the refused file may
      // not block the store's later writes.
      prefs.SetInt("times_run", 1);
      EXPECT_TRUE(prefs.Save());
    } else if (std::string(c.file) == "results.txt") {
      Game::Results::ResultsManager store;
      store.Open(file);
      problem = store.loadError();
      EXPECT_TRUE(store.results().empty());
    } else {
      auto read = Game::GameSaver::SavedGameFiles::Read(file, Game::Level::LevelType::Normal12);
      EXPECT_FALSE(read.game);
      // A refused file is not reported as missing, so a caller can tell a bad saved game from none
      // at all.
      EXPECT_FALSE(read.missing);
      problem = read.problem;
    }
    // The preferences branch never fills in the problem text, so only the other two stores are
    // checked for it.
    if (std::string(c.file) != "prefs.json") {
      EXPECT_FALSE(problem.empty());
    }
  }
}

}  // namespace

namespace {

// One copy of the game per data directory: a second lock is refused while the first is held,
// and granted once it is released.
TEST(DataDirectoryLockTest, ASecondCopyIsRefusedUntilTheFirstEnds) {
  testing_support::TempDir dir;
  std::string error;
  bool other = false;
  auto first = DataDirectoryLock::Acquire(dir.path(), error, other);
  ASSERT_TRUE(first) << error;
  // Both locks are asked for in one process, so the lock must belong to its handle. A lock owned
  // by the process, as POSIX fcntl record locks are, would be granted twice.
  auto second = DataDirectoryLock::Acquire(dir.path(), error, other);
  EXPECT_FALSE(second);
  EXPECT_TRUE(other);
  EXPECT_NE(error.find("another copy"), std::string::npos) << error;
  first.reset();
  // The returned lock is a temporary that ends with this statement, so nothing is held when the
  // next call runs.
  EXPECT_TRUE(DataDirectoryLock::Acquire(dir.path(), error, other)) << error;
  EXPECT_FALSE(DataDirectoryLock::Acquire(dir.path() / "missing" / "deeper", error, other));
  // The flag was true after the refused second lock, so this also shows that Acquire clears it and
  // does not only set it.
  EXPECT_FALSE(other) << "a directory that cannot hold the lock is another error";
}

}  // namespace
