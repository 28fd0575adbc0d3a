// DamagedFilesTest.cpp: every file the game reads, damaged in the usual ways: the game says so
// once, keeps the bad file, loses nothing else and goes on running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "Game/Board/BoardModel.h"
#include "Game/GameSaver/GameSaver.h"
#include "Game/GameSaver/SavedGameFiles.h"
#include "Game/GameSaver/SavedGameSerializer.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Results/ResultsManager.h"
#include "Game/Statistics/StatisticsCalculator.h"
#include "platform/AtomicFile.h"
#include "platform/DataDirectory.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "support/Fixtures.h"

namespace {
using Game::Board::TileSide;
using Game::GameSaver::GameSaver;
using Game::GameSaver::SavedGame;
using Game::GameSaver::SavedGameSerializer;
using Game::Level::LevelLoader;
using Game::Level::LevelType;
using Game::Level::LevelTypeMethods;
using Game::Results::Result;
using Game::Results::ResultsManager;
using Game::Results::ResultState;
namespace fs = std::filesystem;

constexpr const char* kGoodResults = "n12,1,f,40000,2,5,12;t15,2,s,0,0,0";

Game::Level::LevelData PackagedLevel(LevelType type, int level) {
  return LevelLoader::LoadPlayable(platform::Resources(TINTORIX_ASSETS_DIR), type, level);
}

// The first-attempt board the game saves for a packaged level: every colour in the left column,
// the locked ones also on the right.
SavedGame FirstAttempt(LevelType type, int level) {
  Game::Board::BoardModel m(PackagedLevel(type, level));
  m.StartFirstAttempt();
  return m.ToSavedGame(level);
}

std::string Repeat(const std::string& piece, size_t bytes) {
  std::string s;
  s.reserve(bytes + piece.size());
  while (s.size() < bytes) s += piece;
  return s;
}

constexpr size_t k50MB = 50u << 20;

// The player's data directory and the packaged levels as a fresh install plus some play
// leaves them, and the start-scene parts that read them.
class Install {
 public:
  Install() {
    fs::copy(fs::path(TINTORIX_ASSETS_DIR) / "Levels", assets / "Levels");
    Write(data / "results.txt", kGoodResults);
    {
      platform::Prefs prefs(data / "prefs.json");
      prefs.SetInt("times_run", 12);
      prefs.SetFloat("volume_sound", 0.25f);
      prefs.SetString("ads_status", "GDPR_PERSONALIZED");
      prefs.Save();
    }
    Write(SaveOf(LevelType::Normal12), SavedGameSerializer::Serialize(FirstAttempt(LevelType::Normal12, 5)));
    Write(SaveOf(LevelType::Time15), SavedGameSerializer::Serialize(FirstAttempt(LevelType::Time15, 5)));
  }

  static void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  fs::path SaveOf(LevelType t) const { return Game::GameSaver::SavedGameFiles::GetFilePath(data.path(), t); }
  fs::path PackOf(LevelType t) const { return assets / "Levels" / (LevelTypeMethods::FileName(t) + ".bin"); }

  // Every file of both directories with its content.
  std::map<fs::path, std::string> Snapshot() const {
    std::map<fs::path, std::string> out;
    for (const fs::path& root : {data.path(), assets.path()})
      for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[e.path()] = platform::ReadWholeFile(e.path()).value_or("<unreadable>");
    return out;
  }

  testing_support::TempDir data;
  testing_support::TempDir assets;
};

// The running game over an install: the start scene's stores, a game scene's saver, frames.
class RunningGame {
 public:
  explicit RunningGame(Install& install) : prefs(install.data / "prefs.json"), resources(install.assets.path()) {
    dataDir.path = install.data.path();
    runtime.SetService(&prefs);
    runtime.SetService(&resources);
    runtime.SetService(&dataDir);
    runtime.RegisterScene("Start", [](platform::Scene& s) {
      s.CreateRoot(ResultsManager::kObjectName).AddComponent<ResultsManager>();
      s.CreateRoot("GameSaver").AddComponent<GameSaver>();
    });
    runtime.LoadStartScene("Start");
    results = ResultsManager::Get();
    saver = runtime.FindComponent<GameSaver>("GameSaver");
    for (int i = 0; i < 5; ++i) runtime.Step(1.0f / 60);
  }
  // What the game scene restores when it opens this puzzle: the player's one way back.
  bool Restore(LevelType type, int level) { return saver->Find(type, level, PackagedLevel(type, level)).game.has_value(); }

  platform::Prefs prefs;
  platform::Resources resources;
  platform::DataDirectory dataDir;
  platform::Runtime runtime;
  platform::CurrentRuntime current{runtime};
  ResultsManager* results = nullptr;
  GameSaver* saver = nullptr;
};

// Partly: the records that read are read, the others kept as they stood and written back.
enum class Kept { MovedAside, Untouched, Partly };

struct Damage {
  const char* name;
  std::function<fs::path(const Install&)> file;
  std::function<std::string()> content;
  Kept kept;
  const char* logged;  // part of the one error line
};

fs::path Results(const Install& i) { return i.data / "results.txt"; }
fs::path Prefs(const Install& i) { return i.data / "prefs.json"; }
fs::path Normal12Save(const Install& i) { return i.SaveOf(LevelType::Normal12); }

std::string Text(const char* s) { return s; }
std::string Garbage() { return std::string("\x00\xff\xfe\x01garbage\x7f\x80", 14) + std::string(200, '\xc3'); }

const Damage kDamages[] = {
    // results.txt: a file where nothing reads is moved aside; a bad record among good ones
    // costs only itself.
    {"results cut off", Results, [] { return Text("n12,1,f,40000,2,5,12;t15,2,s,0"); }, Kept::Partly, "kept as they stand"},
    {"results cut off in the first record", Results, [] { return Text("n12,1,f,400"); }, Kept::MovedAside, "unreadable"},
    {"results garbage", Results, Garbage, Kept::MovedAside, "unreadable"},
    {"results beyond 32 bits", Results, [] { return Text("n12,1,f,4294967296,2,5,12"); }, Kept::MovedAside,
     "out of range"},
    {"results empty", Results, [] { return Text(""); }, Kept::MovedAside, "unreadable"},
    {"results 50 MB, bad at the end", Results,
     [] { return Repeat("n12,1,f,40000,2,5,12;", k50MB) + "n12,2,w,0,0,0"; }, Kept::Partly, "kept as they stand"},
    // The preferences: moved aside, the store starts empty.
    {"prefs cut off", Prefs, [] { return Text(R"({"int":{"times_run":3},"flo)"); }, Kept::MovedAside, "unreadable"},
    {"prefs garbage", Prefs, Garbage, Kept::MovedAside, "unreadable"},
    {"prefs beyond 32 bits", Prefs, [] { return Text(R"({"int":{"times_run":8589934592},"float":{},"string":{}})"); },
     Kept::MovedAside, "not a 32-bit integer"},
    {"prefs float beyond its range", Prefs,
     [] { return Text(R"({"int":{},"float":{"volume_sound":1e300},"string":{}})"); }, Kept::MovedAside,
     "float range"},
    {"prefs empty", Prefs, [] { return Text(""); }, Kept::MovedAside, "unreadable"},
    {"prefs 50 MB", Prefs, [] { return R"({"int":{},"float":{},"string":{"s":")" + std::string(k50MB, 'x'); },
     Kept::MovedAside, "more than preferences can"},
    // The saved game of the puzzle being opened: refused by the check and set aside, so that the
    // puzzle's first save cannot overwrite it.
    {"saved game cut off", Normal12Save,
     [] { return SavedGameSerializer::Serialize(FirstAttempt(LevelType::Normal12, 5)).substr(0, 60); }, Kept::MovedAside,
     "not used"},
    {"saved game garbage", Normal12Save, Garbage, Kept::MovedAside, "not used"},
    {"saved game beyond 32 bits", Normal12Save,
     [] {
       std::string s = SavedGameSerializer::Serialize(FirstAttempt(LevelType::Normal12, 5));
       return s.replace(s.find("\"timeMsec\":0"), 12, "\"timeMsec\":4294967296");
     },
     Kept::MovedAside, "out of range"},
    {"saved game negative attempt", Normal12Save,
     [] {
       SavedGame g = FirstAttempt(LevelType::Normal12, 5);
       g.AttemptIdx = -1;
       return SavedGameSerializer::Serialize(g);
     },
     Kept::MovedAside, "attemptIdx -1"},
    {"saved game negative row", Normal12Save,
     [] {
       SavedGame g = FirstAttempt(LevelType::Normal12, 5);
       g.Tiles[3].Row = -2;
       return SavedGameSerializer::Serialize(g);
     },
     Kept::MovedAside, "row -2"},
    {"saved game empty", Normal12Save, [] { return Text(""); }, Kept::MovedAside, "not used"},
    {"saved game 50 MB", Normal12Save,
     [] {
       return Repeat(R"({"colorNumber":0,"side":"l","row":0,"placed":false},)", k50MB)
           .insert(0, R"({"level":5,"attemptIdx":0,"placementIdx":0,"timeMsec":0,"correctColors":[],"tiles":[)");
     },
     Kept::MovedAside, "not used"},
};

TEST(DamagedFiles, EachIsReportedOnceKeptAsideAndTheRestOfTheGameRuns) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    Install install;
    const fs::path bad = d.file(install);
    const std::string badText = d.content();
    Install::Write(bad, badText);
    std::map<fs::path, std::string> before = install.Snapshot();
    before.erase(bad);

    testing_support::LogCapture log;
    std::optional<RunningGame> game;
    ASSERT_NO_THROW(game.emplace(install));
    // The game scene reads the saved game of the puzzle it opens.
    const bool normal12Restored = game->Restore(LevelType::Normal12, 5);
    const bool time15Restored = game->Restore(LevelType::Time15, 5);

    // One error line that names the file and says why.
    const std::string text = log.text();
    size_t lines = 0;
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 1u) << text;
    EXPECT_NE(text.find(bad.filename().string()), std::string::npos) << text;
    EXPECT_NE(text.find(d.logged), std::string::npos) << text;
    EXPECT_LT(text.size(), 1000u) << "the line quotes the damaged file at length";

    // The bad file is kept: beside the store's file, or where it was.
    if (d.kept == Kept::MovedAside) {
      EXPECT_FALSE(fs::exists(bad));
      size_t aside = 0;
      for (auto& e : fs::directory_iterator(bad.parent_path()))
        if (e.path().filename().string().starts_with(bad.filename().string() + ".unreadable-")) {
          ++aside;
          EXPECT_TRUE(platform::ReadWholeFile(e.path()) == badText) << "the kept file is not the bad file";
        }
      EXPECT_EQ(aside, 1u);
    } else {
      EXPECT_TRUE(platform::ReadWholeFile(bad) == badText) << "the bad file was changed by reading";
    }

    // Nothing else was touched by reading.
    std::map<fs::path, std::string> after = install.Snapshot();
    for (auto& [file, content] : before) {
      ASSERT_TRUE(after.contains(file)) << file << " is gone";
      EXPECT_TRUE(after[file] == content) << file << " changed";
    }

    // The game goes on: results can be stored and counted, preferences saved, the other saved
    // games and the levels still load, and a rejected saved game never reached the board.
    game->results->Add(Result(LevelType::Normal18, 9, ResultState::Started, 0, 0, {0}));
    auto stats = Game::Statistics::StatisticsCalculator::Calculate(game->results->GetAllResults(LevelType::Normal12), 1);
    (void)stats;
    game->prefs.SetInt("times_run", game->prefs.GetInt("times_run") + 1);
    EXPECT_TRUE(game->prefs.Save());
    EXPECT_TRUE(time15Restored);
    EXPECT_EQ(normal12Restored, bad != Normal12Save(install));
    game->saver->Save(LevelType::Normal12, 6, FirstAttempt(LevelType::Normal12, 6));
    EXPECT_TRUE(game->Restore(LevelType::Normal12, 6));
    EXPECT_NO_THROW(LevelLoader::LoadPlayable(game->resources, LevelType::Normal15, 1));
    for (int i = 0; i < 5; ++i) game->runtime.Step(1.0f / 60);
    if (bad == Results(install) && d.kept == Kept::Partly) {
      // The odd record stays unchanged where it stood; the new result is appended after it.
      const std::string odd = badText.substr(badText.rfind(';') + 1);
      // (Or, where the file held more old records than results, rewritten whole: the odd one last.)
      std::string text = platform::ReadWholeFile(bad).value_or("");
      const std::string added = ";n18,9,s,0,0,0";
      if (!text.ends_with(";n18,9,s,0,0,0;" + odd)) {
        ASSERT_TRUE(text.ends_with(added)) << text.substr(text.size() > 200 ? text.size() - 200 : 0);
        text.resize(text.size() - added.size());
        while (text.ends_with(' ')) text.pop_back();  // an append may fill a page of the file first
        EXPECT_TRUE(text.ends_with(";" + odd)) << text.substr(text.size() > 200 ? text.size() - 200 : 0);
      }
    } else if (bad == Results(install)) {
      EXPECT_EQ(platform::ReadWholeFile(bad), "n18,9,s,0,0,0");
    }
  }
}

// Results that read well but hold values no play produces are kept as stored: the statistics
// and share text skip what they cannot place.
TEST(DamagedFiles, ResultsWithNegativeCountsAreKeptAndHarmless) {
  Install install;
  const std::string text = "n12,1,f,-5,-3,-1;n12,2,l,2147483647,2147483647;n12,3,f,-2147483648,4,1,2,3,4";
  Install::Write(install.data / "results.txt", text);
  testing_support::LogCapture log;
  RunningGame game(install);
  EXPECT_EQ(game.results->results().size(), 3u);
  EXPECT_TRUE(log.text().empty()) << log.text();
  EXPECT_NO_THROW(Game::Statistics::StatisticsCalculator::Calculate(game.results->GetAllResults(LevelType::Normal12), 3));
  EXPECT_EQ(platform::ReadWholeFile(install.data / "results.txt"), text);
}

// A damaged pack fails only for the levels it damaged; the other levels and packs play.
TEST(DamagedFiles, ADamagedLevelPackFailsForTheDamagedLevelsOnly) {
  const LevelType type = LevelType::Normal15;
  const int32_t size = LevelTypeMethods::RecordSize(type);
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    std::vector<int32_t> failing;  // levels that must fail
    std::vector<int32_t> playing;  // levels that must still load
  } cases[] = {
      {"cut inside level 3", [&](std::string& p) { p.resize(2 * size + size / 2); }, {3, 4, 100}, {1, 2}},
      {"garbage over level 2",
       [&](std::string& p) { std::fill(p.begin() + size + 3 * 15, p.begin() + 2 * size, '\xff'); }, {2}, {1, 3, 4}},
      {"empty", [](std::string& p) { p.clear(); }, {1, 2}, {}},
      {"50 MB of repeated bytes",
       [&](std::string& p) { p = std::string(k50MB, '\x07'); }, {1, 1000, 800000}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install install;
    const fs::path pack = install.PackOf(type);
    std::string bytes = *platform::ReadWholeFile(pack);
    c.damage(bytes);
    Install::Write(pack, bytes);
    auto before = install.Snapshot();
    RunningGame game(install);
    for (int32_t level : c.failing) {
      try {
        LevelLoader::LoadPlayable(game.resources, type, level);
        ADD_FAILURE() << "level " << level << " loaded";
      } catch (const std::exception& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(std::to_string(level)), std::string::npos) << what;
      }
    }
    for (int32_t level : c.playing) EXPECT_NO_THROW(LevelLoader::LoadPlayable(game.resources, type, level)) << level;
    for (LevelType other : {LevelType::Tutorial8, LevelType::Normal12, LevelType::Time15, LevelType::Time18})
      EXPECT_NO_THROW(LevelLoader::LoadPlayable(game.resources, other, 1));
    // Beyond 32 bits and below 1 the level number is outside every pack.
    EXPECT_THROW(LevelLoader::LoadPlayable(game.resources, LevelType::Normal12, INT32_MAX), std::out_of_range);
    EXPECT_THROW(LevelLoader::LoadPlayable(game.resources, LevelType::Normal12, -1), std::out_of_range);
    game.runtime.Step(1.0f / 60);
    EXPECT_EQ(install.Snapshot(), before) << "reading a pack changed a file";
  }
}

}  // namespace
