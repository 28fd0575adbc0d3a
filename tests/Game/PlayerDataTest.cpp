// PlayerDataTest.cpp: nothing the player has done is lost: failed writes, saved games that do
// not fit the board, ended puzzles without their saved game, through the real game scene.
#include "GameSceneFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "Game/Board/Board.h"
#include "Game/Board/Slot.h"
#include "Game/Board/Tile.h"
#include "Game/GameSaver/SavedGameSerializer.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Results/ResultsSerializer.h"
#include "Game/Statistics/StatisticsPanel.h"
#include "platform/AtomicFile.h"
#include "platform/Ui.h"

namespace game_scene_test {
namespace {

namespace fs = std::filesystem;
using Game::Board::TileSide;
using Game::GameSaver::SavedGame;
using Game::GameSaver::SavedGameSerializer;
using Game::Level::LevelData;
using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultState;

constexpr const char* kSorry = "Canvas/Front/Sorry";
constexpr const char* kNotice = "Canvas/Front/Notice";

bool IsLocked(const LevelData& level, int32_t c) {
  return std::find(level.LockedColors.begin(), level.LockedColors.end(), c) != level.LockedColors.end();
}

std::vector<int32_t> UnlockedRows(const LevelData& level) {
  std::vector<int32_t> rows;
  for (int32_t r = 0; r < static_cast<int32_t>(level.Colors.size()); ++r)
    if (!IsLocked(level, r)) rows.push_back(r);
  return rows;
}

// A first attempt as the board saves it before offering placement `placed`: the tiles of the
// first `placed` unlocked rows are placed, into the free rows from the bottom up.
SavedGame MidAttempt(const LevelData& level, int32_t placed) {
  const auto colors = static_cast<int32_t>(level.Colors.size());
  const std::vector<int32_t> order = UnlockedRows(level);
  SavedGame g;
  g.Level = 5;
  g.PlacementIdx = placed;
  g.TimeMsec = 1500 * placed;
  std::vector<int32_t> colorAtRow(colors);
  for (int32_t c = 0; c < colors; ++c) colorAtRow[level.InitialColorOrder[c]] = c;
  for (int32_t c = 0; c < colors; ++c) {
    const int32_t row = level.InitialColorOrder[c];
    const auto at = std::find(order.begin(), order.end(), row) - order.begin();
    g.Tiles.push_back({c, TileSide::Left, row, IsLocked(level, c) || at < placed});
  }
  for (int32_t c : level.LockedColors) g.Tiles.push_back({c, TileSide::Right, c, false});
  for (int32_t k = 0; k < placed; ++k)
    g.Tiles.push_back({colorAtRow[order[k]], TileSide::Right, order[order.size() - 1 - k], false});
  return g;
}

// The save made as a game ended: every colour placed; solved, or with two colours swapped.
SavedGame EndBoard(const LevelData& level, bool solved, int32_t attemptIdx) {
  const auto colors = static_cast<int32_t>(level.Colors.size());
  const std::vector<int32_t> free = UnlockedRows(level);
  std::vector<int32_t> rowOf(colors);
  for (int32_t i = 0; i < colors; ++i) rowOf[i] = i;
  if (!solved) std::swap(rowOf[free[free.size() - 1]], rowOf[free[free.size() - 2]]);
  SavedGame save;
  save.Level = 5;
  save.AttemptIdx = attemptIdx;
  save.PlacementIdx = static_cast<int32_t>(free.size()) - 1;
  save.TimeMsec = 42000;
  save.CorrectColors.assign(attemptIdx, 3);
  save.CorrectColors.push_back(solved ? colors : colors - 2);
  for (int32_t i = 0; i < colors; ++i) save.Tiles.push_back({i, TileSide::Left, level.InitialColorOrder[i], true});
  for (int32_t i = 0; i < colors; ++i) save.Tiles.push_back({i, TileSide::Right, rowOf[i], false});
  return save;
}

class PlayerDataTest : public GameSceneTest {
 protected:
  LevelData Level(int32_t number = 5) { return Game::Level::LevelLoader::Load(resources, LevelType::Normal12, number); }
  fs::path SaveFile() const { return dir.path() / "gamesave-normal12.json"; }
  void WriteSave(const SavedGame& g) {
    ASSERT_FALSE(platform::WriteFileAtomically(SaveFile(), SavedGameSerializer::Serialize(g)));
  }
  Game::Board::Board& TheBoard() { return *runtime.FindComponent<Game::Board::Board>("Board"); }
  Game::Statistics::StatisticsPanel& Panel() {
    return *runtime.FindPath("Game:Canvas/StatisticsPanel")->GetComponent<Game::Statistics::StatisticsPanel>();
  }
  void Tap(const std::string& path) {
    auto* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<platform::Button>()->onClick();
  }
  bool SetAside() const {
    for (auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with("gamesave-normal12.json.unreadable-")) return true;
    return false;
  }
  // Places every offered tile in its own row, as a player who knows the answer, until the
  // statistics open; `onFrame` sees every frame (a dialog to answer, say).
  void PlayToWin(const std::function<void()>& onFrame = [] {}) {
    auto& board = TheBoard();
    for (int i = 0; i < 6000 && !Panel().visible; ++i) {
      const bool inputBlocked = Engine::GameEngine::Get()->GamePlayBlocked;
      if (!board.blocked && !inputBlocked && board.offeredTile())
        board.PlaceAtSlot(*board.slots()[board.offeredTile()->color->colorNumber]);
      Frame();
      onFrame();
    }
  }
  void Leave() {
    sceneController()->ExitToMainMenu();
    Seconds(2);
    ASSERT_FALSE(runtime.IsSceneLoaded("Game"));
  }
};

// A full disk, seen as every write failing: the player is told once, plays on, and the win
// reaches the disk as soon as writing works again, without reopening anything.
TEST_F(PlayerDataTest, AFailedWriteIsToldThePuzzleGoesOnAndTheWinIsStoredOnceWritingWorks) {
  Launch();
  Open(LevelType::Normal12, 5);
  Seconds(0.5f);
  // A directory where each file stands: the rename over it fails, as writes on a full disk do.
  for (const fs::path& p : {dir.path() / "results.txt", SaveFile()}) {
    fs::remove(p);
    fs::create_directory(p);
  }
  int sorryShown = 0;
  bool wasShown = false;
  std::string message;
  PlayToWin([&] {
    const bool shown = Active(kSorry);
    if (shown && !wasShown) {
      ++sorryShown;
      message = TextOf(std::string(kSorry) + "/Message");
      Tap(std::string(kSorry) + "/Button");
    }
    wasShown = shown;
  });
  ASSERT_TRUE(Panel().visible) << "the board went on to the win";
  EXPECT_EQ(sorryShown, 1) << "told once, not at every failed retry";
  EXPECT_NE(message.find("could not be saved"), std::string::npos) << message;
  EXPECT_NE(message.find("keeps trying"), std::string::npos) << message;
  const Result won = *results().GetResult(LevelType::Normal12, 5);
  EXPECT_EQ(won.State, ResultState::Finished);

  for (const fs::path& p : {dir.path() / "results.txt", SaveFile()}) fs::remove(p);
  Seconds(3);
  auto onDisk = Game::Results::ResultsSerializer::Deserialize(platform::ReadWholeFile(dir.path() / "results.txt").value_or(""));
  ASSERT_EQ(onDisk.size(), 1u);
  EXPECT_EQ(onDisk[0], won) << "the win is on disk";
  auto save = SavedGameSerializer::Deserialize(platform::ReadWholeFile(SaveFile()).value_or("{}"));
  EXPECT_EQ(save.CorrectColors.back(), 12) << "the saved game is the won board";
  EXPECT_FALSE(Active(kSorry));
}

// The settings (the consent answer among them) fail on the same card as the results and go
// to the disk once writing works.
TEST_F(PlayerDataTest, AFailedSettingsWriteIsToldOnTheSameCardAndWrittenOnceWritingWorks) {
  Launch();
  Open(LevelType::Normal12, 5);
  Seconds(0.5f);
  const fs::path file = dir.path() / "prefs.json";
  fs::remove(file);
  fs::create_directory(file);
  prefs.SetFloat("volume_sound", 0.25f);
  EXPECT_FALSE(prefs.Save());
  Frame(2);
  ASSERT_TRUE(Active(kSorry));
  const std::string message = TextOf(std::string(kSorry) + "/Message");
  EXPECT_NE(message.find("settings could not be saved"), std::string::npos) << message;
  EXPECT_NE(message.find("keeps trying"), std::string::npos) << message;

  fs::remove(file);
  Seconds(1.5f);
  EXPECT_FALSE(Active(kSorry)) << "the card goes once the write went through";
  EXPECT_FLOAT_EQ(platform::Prefs(file).GetFloat("volume_sound", 1), 0.25f);
}

// The player's files kept beyond this folder too (the page's IndexedDB), by a store that can
// refuse a change after its write returned, as a failing browser store does.
class LateFailingStore : public platform::FileMirror {
 public:
  std::map<fs::path, std::string> trouble;  // path -> why its store refuses it now
  std::map<fs::path, int> writes;
  std::optional<std::string> Replaced(const fs::path& path) override { return Wrote(path); }
  std::optional<std::string> Appended(const fs::path& path, std::string_view) override { return Wrote(path); }
  std::optional<std::string> Moved(const fs::path&, const fs::path& to) override { return Wrote(to); }
  std::optional<std::string> Trouble(const fs::path& path) override {
    auto it = trouble.find(path);
    return it == trouble.end() ? std::nullopt : std::optional<std::string>(it->second);
  }

 private:
  std::optional<std::string> Wrote(const fs::path& path) {
    ++writes[path];
    return Trouble(path);
  }
};

struct LateFailure {
  const char* file;
  const char* told;
};

class LateStoreFailureTest : public PlayerDataTest, public ::testing::WithParamInterface<LateFailure> {
 protected:
  void TearDown() override { platform::SetFileMirror(nullptr); }
  LateFailingStore store;
};

// Each of the player's files: a store that fails after the write returned is told on the card
// at once (not at the file's next write), and the file is written again until the store holds.
TEST_P(LateStoreFailureTest, IsToldAtOnceAndWrittenAgainOnceTheStoreHolds) {
  platform::SetFileMirror(&store);
  Launch();
  Open(LevelType::Normal12, 5);
  Seconds(0.5f);
  auto& board = TheBoard();
  for (int i = 0; i < 600 && (board.blocked || !board.offeredTile()); ++i) Frame();
  ASSERT_NE(board.offeredTile(), nullptr);
  board.PlaceAtSlot(*board.slots()[board.offeredTile()->color->colorNumber]);
  prefs.SetFloat("volume_sound", 0.25f);
  ASSERT_TRUE(prefs.Save());
  Seconds(0.5f);
  const fs::path file = dir.path() / GetParam().file;
  ASSERT_GT(store.writes[file], 0) << "the store was told of the write";
  ASSERT_FALSE(Active(kSorry));

  store.trouble[file] = "the browser refuses to store it: QuotaExceededError";
  Frame(2);
  ASSERT_TRUE(Active(kSorry)) << "told at once";
  const std::string message = TextOf(std::string(kSorry) + "/Message");
  EXPECT_NE(message.find(GetParam().told), std::string::npos) << message;
  EXPECT_NE(message.find("QuotaExceededError"), std::string::npos) << message;

  const int before = store.writes[file];
  store.trouble.erase(file);
  Seconds(1.5f);
  EXPECT_GT(store.writes[file], before) << "written again once due";
  EXPECT_FALSE(Active(kSorry)) << "the card goes once the store holds";
}

INSTANTIATE_TEST_SUITE_P(PlayerFiles, LateStoreFailureTest,
                         ::testing::Values(LateFailure{"results.txt", "Your result could not be saved"},
                                           LateFailure{"gamesave-normal12.json", "Your game could not be saved"},
                                           LateFailure{"prefs.json", "Your settings could not be saved"}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find_first_of(".-"));
                         });

// The app stopped with the result unwritten but the ended board saved: the next start records
// the end before any part of the game reads the results.
class EndSavedResultUnwrittenTest : public PlayerDataTest {
 protected:
  void StartAndExpect(bool solved, int32_t attemptIdx, ResultState expected) {
    const SavedGame save = EndBoard(Level(), solved, attemptIdx);
    WriteSave(save);
    std::ofstream(dir.path() / "results.txt") << "n12,4,f,1000,1,12;n12,5,s,30000," << attemptIdx << ",3";
    Launch();
    const Result want(LevelType::Normal12, 5, expected, 42000, attemptIdx + 1, save.CorrectColors);
    EXPECT_EQ(*results().GetResult(LevelType::Normal12, 5), want);
    // Read as the game reads it: the end is appended, and a later record of a puzzle wins.
    Game::Results::ResultsManager onDisk;
    onDisk.Open(dir.path() / "results.txt", true);
    ASSERT_EQ(onDisk.results().size(), 2u);
    EXPECT_EQ(onDisk.results()[1], want);
  }
};

TEST_F(EndSavedResultUnwrittenTest, AWinIsRecordedAtStart) { StartAndExpect(true, 1, ResultState::Finished); }
TEST_F(EndSavedResultUnwrittenTest, ALossIsRecordedAtStart) { StartAndExpect(false, 3, ResultState::Lost); }

// An ended puzzle whose saved game is gone, damaged or of another day opens in its end state,
// rebuilt from the level and the stored result, which no later report can turn back.
TEST_F(PlayerDataTest, AnEndedPuzzleWithoutItsSavedGameShowsItsEndAndKeepsItsResult) {
  enum class Save { Missing, Damaged, OtherDay };
  struct Case {
    const char* name;
    int32_t level;
    ResultState state;
    Save save;
  };
  const Case cases[] = {
      {"won, no saved game", 5, ResultState::Finished, Save::Missing},
      {"won, saved game damaged", 6, ResultState::Finished, Save::Damaged},
      {"won, saved game of a later day (the clock set back)", 7, ResultState::Finished, Save::OtherDay},
      {"lost, no saved game", 8, ResultState::Lost, Save::Missing},
      {"lost, saved game of a later day", 9, ResultState::Lost, Save::OtherDay},
  };
  Launch();
  float wonScale = 0, lostScale = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(SaveFile());
    if (c.save == Save::Damaged) std::ofstream(SaveFile()) << "{\"level\":" << c.level << ",\"tiles\":[";
    if (c.save == Save::OtherDay) {
      SavedGame other = MidAttempt(Level(c.level + 1), 2);
      other.Level = c.level + 1;
      WriteSave(other);
    }
    const std::vector<int32_t> counts = c.state == ResultState::Finished ? std::vector<int32_t>{5, 12}
                                                                         : std::vector<int32_t>{5, 6, 8, 9};
    const Result stored(LevelType::Normal12, c.level, c.state, 51000, static_cast<int32_t>(counts.size()), counts);
    results().Add(stored);

    Open(LevelType::Normal12, c.level);
    auto& board = TheBoard();
    for (int i = 0; i < 400 && !Panel().visible; ++i) Frame();
    EXPECT_TRUE(Panel().visible) << "the end is shown and the panel follows";
    EXPECT_EQ(board.offeredTile(), nullptr);
    EXPECT_TRUE(board.blocked);
    EXPECT_EQ(TextOf("Canvas/SafeArea/TopHeader/Label2"), std::to_string(counts.size()) + " / 4");
    const auto tiles = board.GetTiles();
    ASSERT_EQ(tiles.size(), 12u) << "one tile per colour";
    for (const auto* t : tiles) {
      EXPECT_EQ(t->side, TileSide::Right);
      EXPECT_EQ(t->row, t->color->colorNumber) << "the colours in their correct order";
      EXPECT_FLOAT_EQ(t->x, 1.0f) << "in the centre column";
    }
    (c.state == ResultState::Finished ? wonScale : lostScale) = tiles[0]->transform().localScale.x;
    Seconds(3);
    EXPECT_EQ(*results().GetResult(LevelType::Normal12, c.level), stored);
    EXPECT_EQ(c.save == Save::Damaged, SetAside());
    Leave();
    for (auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().find(".unreadable-") != std::string::npos) fs::remove(e.path());
  }
  EXPECT_GT(wonScale, 1.5f * lostScale) << "a win shows full-width bands, a loss tiles of normal size";

  // No report of a later opening turns an ended result back into a started one.
  const Result won = *results().GetResult(LevelType::Normal12, 5);
  results().UpdateResult(Result(LevelType::Normal12, 5, ResultState::Started, 0, 1, {3}));
  EXPECT_EQ(*results().GetResult(LevelType::Normal12, 5), won);
}

// A saved game that does not fit the board, or cannot be read at all, is set aside: the puzzle
// opens at once, fresh, with a brief notice, and its started result is stored.
TEST_F(PlayerDataTest, ASavedGameThatCannotBeUsedIsSetAsideAndThePuzzleOpensFresh) {
  const LevelData level = Level();
  const std::vector<int32_t> order = UnlockedRows(level);
  struct Case {
    const char* name;
    std::function<std::string()> file;
    int32_t level = 5;  // the file's own day is opened, unless it cannot tell its day
  };
  auto spoiled = [&](std::function<void(SavedGame&)> spoil) {
    return [&level, spoil] {
      SavedGame g = MidAttempt(level, 3);
      spoil(g);
      return SavedGameSerializer::Serialize(g);
    };
  };
  const Case cases[] = {
      {"not JSON", [] { return std::string("{\"level\":5,\"tiles\":["); }},
      // It cannot concern today's puzzle, and must not block it.
      {"not JSON, of no known day", [] { return std::string("\x01\xff garbage"); }, 10},
      {"placement index past the tiles placed", spoiled([](SavedGame& g) { g.PlacementIdx = 8; })},
      {"the right column already full", spoiled([&](SavedGame& g) {
         std::vector<bool> used(12, false);
         for (const auto& t : g.Tiles)
           if (t.Side == TileSide::Right) used[t.Row] = true;
         int32_t color = 0;
         for (int32_t r = 0; r < 12; ++r)
           if (!used[r]) g.Tiles.push_back({color++ % 12, TileSide::Right, r, false});
       })},
      {"every left tile placed", spoiled([](SavedGame& g) {
         for (auto& t : g.Tiles)
           if (t.Side == TileSide::Left) t.Placed = true;
       })},
      {"twelve copies of one colour", spoiled([](SavedGame& g) {
         for (auto& t : g.Tiles)
           if (t.Side == TileSide::Left) t.ColorNumber = 4;
       })},
      {"a wrong colour in a locked row", spoiled([&](SavedGame& g) {
         for (auto& t : g.Tiles)
           if (t.Side == TileSide::Right && t.Row == level.LockedColors[0]) t.ColorNumber = order.back();
       })},
      {"the locked tiles missing", spoiled([&](SavedGame& g) {
         std::erase_if(g.Tiles, [&](const auto& t) { return t.Side == TileSide::Right && IsLocked(level, t.Row); });
       })},
      {"the last attempt with eight counts", spoiled([](SavedGame& g) {
         g.AttemptIdx = 3;
         g.CorrectColors = {1, 2, 3, 4, 5, 6, 7, 8};
       })},
      {"a negative time", spoiled([](SavedGame& g) { g.TimeMsec = -5; })},
  };
  Launch();
  // The unspoiled game is continued as it stands.
  WriteSave(MidAttempt(level, 3));
  Open(LevelType::Normal12, 5);
  Seconds(0.5f);
  ASSERT_NE(TheBoard().offeredTile(), nullptr);
  EXPECT_EQ(TheBoard().model().placementIdx(), 3);
  EXPECT_FALSE(Active(kNotice));
  Leave();

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t day = c.level;
    const std::string text = c.file();
    std::ofstream(SaveFile(), std::ios::binary | std::ios::trunc) << text;
    Open(LevelType::Normal12, day);
    Seconds(0.5f);
    EXPECT_FALSE(sceneController()->openFailed());
    EXPECT_NE(TheBoard().offeredTile(), nullptr) << "the first tile is on offer";
    EXPECT_EQ(TheBoard().model().attemptIdx(), 0);
    EXPECT_EQ(TheBoard().model().placementIdx(), 0);
    EXPECT_EQ(TextOf("Canvas/SafeArea/TopHeader/Label2"), "1 / 4");
    EXPECT_TRUE(Active(kNotice));
    EXPECT_NE(TextOf(std::string(kNotice) + "/Text").find("could not be read"), std::string::npos);
    EXPECT_EQ(*results().GetResult(LevelType::Normal12, day), Result(LevelType::Normal12, day, ResultState::Started, 0, 0, {0}));
    EXPECT_TRUE(SetAside());
    Seconds(6);
    EXPECT_FALSE(Active(kNotice)) << "the notice is brief";
    Leave();
    for (auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().find(".unreadable-") != std::string::npos) {
        EXPECT_EQ(platform::ReadWholeFile(e.path()), text) << "the set-aside file is the damaged one";
        fs::remove(e.path());
      }
  }
}

}  // namespace
}  // namespace game_scene_test
