// SavedGameTest.cpp: the saved-game JSON, its checks, and GameSaver against a stand-in board.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <stdexcept>

#include "Game/Board/BoardModel.h"
#include "Game/GameSaver/GameSaver.h"
#include "Game/GameSaver/SavedGameCheck.h"
#include "Game/GameSaver/SavedGameFiles.h"
#include "Game/GameSaver/SavedGameSerializer.h"
#include "platform/AtomicFile.h"
#include "platform/DataDirectory.h"
#include "Game/Board/BoardFixture.h"
#include "support/Fixtures.h"

using Game::Board::TileSide;
using Game::GameSaver::GameSaver;
using Game::GameSaver::SavedGame;
using Game::GameSaver::SavedGameCheck;
using Game::GameSaver::SavedGameFiles;
using Game::GameSaver::SavedGameSerializer;
using Game::GameSaver::SavedTile;
using Game::Level::LevelType;
using board_test::TestLevel12;
namespace fs = std::filesystem;

namespace {

// A board of `colors` colours in the first attempt: left tiles in shuffled rows, locked
// colours 0 and the last one placed on the right, `placed` more colours placed by the player.
SavedGame FirstAttemptBoard(int level, int colors, int placed) {
  // Built by hand, so it satisfies the serializer and Validate without a level behind it;
  // PlayedBoard is the one for tests that need the full check to pass. `placed` may be at most
  // colors - 2: one more would give the last, locked colour a second right tile, in row 0, where
  // colour 0 already stands.
  SavedGame g;
  g.Level = level;
  g.PlacementIdx = placed;
  // With one tile placed this is 1234, the text that the reader test looks for when it swaps in a
  // time out of range.
  g.TimeMsec = 1234 * placed;
  for (int c = 0; c < colors; ++c) {
    bool locked = c == 0 || c == colors - 1;
    // With 12 colours, colour 1 starts in row 10 and colour 10 in row 1, while 0 and 11 keep their
    // own rows, so each row gets exactly one left tile.
    int row = locked ? c : colors - 1 - c;  // the others start in reverse order
    // Left tiles are pushed in colour order, so Tiles[c] is the left tile of colour c. The
    // validation cases below index by that.
    g.Tiles.push_back({c, TileSide::Left, row, locked || c <= placed});
  }
  // The placed flag is set on left tiles only; a right tile carries false even though it lies on
  // the board.
  g.Tiles.push_back({0, TileSide::Right, 0, false});
  g.Tiles.push_back({colors - 1, TileSide::Right, colors - 1, false});
  // Each placed colour goes on the right in the row of its left tile: with 12 colours and 4
  // placed, rows 10, 9, 8 and 7. The right tile of colour `placed` is therefore the last in the
  // list, which the cases using Tiles.back() rely on.
  for (int c = 1; c <= placed; ++c) g.Tiles.push_back({c, TileSide::Right, colors - 1 - c, false});
  return g;
}

// The whole text is compared, so member order, spelling and the absence of spaces are all fixed.
// Other tests here splice fragments of this exact wording and depend on it.
TEST(SavedGameSerializer, WritesCompactJsonWithMembersInOrder) {
  SavedGame g;
  g.Level = 46;
  g.AttemptIdx = 1;
  g.PlacementIdx = 3;
  g.TimeMsec = 5120;
  g.CorrectColors = {5};
  g.Tiles = {{0, TileSide::Left, 4, true}, {7, TileSide::Right, 2, false}};
  EXPECT_EQ(SavedGameSerializer::Serialize(g),
            R"({"level":46,"attemptIdx":1,"placementIdx":3,"timeMsec":5120,"correctColors":[5],)"
            R"("tiles":[{"colorNumber":0,"side":"l","row":4,"placed":true},)"
            R"({"colorNumber":7,"side":"r","row":2,"placed":false}]})");
  // An empty list is still written as a member, because the reader refuses a file in which
  // correctColors is null.
  g.CorrectColors.clear();
  EXPECT_NE(SavedGameSerializer::Serialize(g).find(R"("correctColors":[],)"), std::string::npos);
}

// Checks both directions: the struct survives a trip through text, and the text survives a trip
// through the struct. The last board puts level and time at INT32_MAX, the largest values the
// reader has to accept.
TEST(SavedGameSerializer, EveryBoardReadsBackEqual) {
  const SavedGame games[] = {
      FirstAttemptBoard(1, 8, 0), FirstAttemptBoard(46, 12, 5), FirstAttemptBoard(300, 18, 14),
      [] {
        SavedGame g = FirstAttemptBoard(INT32_MAX, 15, 11);
        g.AttemptIdx = 3;
        g.CorrectColors = {3, 7, 11, 15};
        g.TimeMsec = INT32_MAX;
        return g;
      }(),
  };
  for (const SavedGame& g : games) {
    std::string text = SavedGameSerializer::Serialize(g);
    EXPECT_EQ(SavedGameSerializer::Deserialize(text), g) << text;
    EXPECT_EQ(SavedGameSerializer::Serialize(SavedGameSerializer::Deserialize(text)), text);
  }
}

TEST(SavedGameSerializer, ReaderRefusesWhatItCannotMapExactly) {
  const std::string good = SavedGameSerializer::Serialize(FirstAttemptBoard(5, 8, 1));
  // Replaces the first occurrence only, so each case differs from a good file in one place. If the
  // writer's wording changes, the expectation names the fragment that is gone before replace
  // throws on npos.
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  // The numeric cases sit just outside what 32 bits hold: 4294967301 is 2^32 + 5 and would wrap to
  // the valid level 5, and -2147483649 is one below the smallest int32. Dropping the last
  // character removes only the closing brace.
  const std::string cases[] = {
      "",
      "not json",
      "[1,2]",
      good.substr(0, good.size() - 1),
      with(R"("level":5,)", ""),                          // member missing
      with(R"("level":5)", R"("level":"5")"),
      with(R"("level":5)", R"("level":5.5)"),
      with(R"("level":5)", R"("level":4294967301)"),       // would truncate to 5
      with(R"("timeMsec":1234)", R"("timeMsec":-2147483649)"),
      with(R"("correctColors":[])", R"("correctColors":null)"),
      with(R"("correctColors":[])", R"("correctColors":[true])"),
      with(R"("tiles":[)", R"("tiles":[3,)"),
      with(R"("placed":true)", R"("placed":1)"),
      with(R"("side":"l")", R"("side":"L")"),
      with(R"("side":"l")", R"("side":0)"),
  };
  for (const std::string& text : cases) EXPECT_ANY_THROW(SavedGameSerializer::Deserialize(text)) << text;

  // For an unknown side the exception type matters as well, and the message must name both the
  // member and the value found.
  try {
    SavedGameSerializer::Deserialize(with(R"("side":"r")", R"("side":"x")"));
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("side"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("x"), std::string::npos);
  }
  // The writer is as strict as the reader: a side outside the enum throws instead of being written
  // as some letter.
  EXPECT_THROW(SavedGameSerializer::SerializeSide(static_cast<TileSide>(2)), std::out_of_range);
}

// Validate returns the reason as an optional, empty when the board is acceptable. The unspoiled
// boards are asserted first, since otherwise a case could be refused for something other than its
// own damage.
TEST(SavedGameSerializer, ValidationKeepsEveryIndexOfTheBoardInRange) {
  ASSERT_EQ(SavedGameSerializer::Validate(FirstAttemptBoard(5, 12, 4), LevelType::Normal12), std::nullopt);
  ASSERT_EQ(SavedGameSerializer::Validate(FirstAttemptBoard(5, 8, 5), LevelType::Tutorial8), std::nullopt);
  // In the board used here Tiles[4] is the left tile of colour 4 in row 7, and Tiles.back() its
  // right tile in the same row. Erasing the first leaves row 7 without a left tile; moving the
  // second to row 0 makes it collide with locked colour 0. The cases with an empty spoil function
  // are wrong through their level type alone.
  struct Case {
    const char* name;
    LevelType type;
    std::function<void(SavedGame&)> spoil;
  } cases[] = {
      {"colour of a bigger level", LevelType::Normal12, [](SavedGame& g) { g.Tiles[3].ColorNumber = 12; }},
      {"negative colour", LevelType::Normal12, [](SavedGame& g) { g.Tiles[3].ColorNumber = -1; }},
      {"row below the board", LevelType::Normal12, [](SavedGame& g) { g.Tiles.back().Row = 12; }},
      {"negative row", LevelType::Normal12, [](SavedGame& g) { g.Tiles.back().Row = -1; }},
      {"two left tiles in a row", LevelType::Normal12, [](SavedGame& g) { g.Tiles[1].Row = g.Tiles[2].Row; }},
      {"a row without a left tile", LevelType::Normal12, [](SavedGame& g) { g.Tiles.erase(g.Tiles.begin() + 4); }},
      {"two right tiles in a row", LevelType::Normal12, [](SavedGame& g) { g.Tiles.back().Row = 0; }},
      {"a 12-colour board for 15 colours", LevelType::Normal15, [](SavedGame&) {}},
      {"a 12-colour board for 8 colours", LevelType::Tutorial8, [](SavedGame&) {}},
      {"fifth attempt", LevelType::Normal12, [](SavedGame& g) { g.AttemptIdx = 4; }},
      {"negative attempt", LevelType::Normal12, [](SavedGame& g) { g.AttemptIdx = -1; }},
      {"placement past the attempt", LevelType::Normal12, [](SavedGame& g) { g.PlacementIdx = 9; }},
      {"negative placement", LevelType::Normal12, [](SavedGame& g) { g.PlacementIdx = -1; }},
      {"unknown side", LevelType::Normal12, [](SavedGame& g) { g.Tiles[0].Side = static_cast<TileSide>(7); }},
      {"unknown level type", static_cast<LevelType>(7), [](SavedGame&) {}},
  };
  for (const Case& c : cases) {
    SavedGame g = FirstAttemptBoard(5, 12, 4);
    c.spoil(g);
    auto why = SavedGameSerializer::Validate(g, c.type);
    EXPECT_TRUE(why) << c.name;
  }
  // The last placement of the last attempt is still a board the game can show.
  SavedGame last = FirstAttemptBoard(5, 12, 8);
  // Attempt 3 and placement 8 are the highest indices Validate takes for Normal12; the cases above
  // show 4 and 9 refused. It passes with no counts stored, so Validate does not demand one for
  // each earlier attempt.
  last.AttemptIdx = 3;
  EXPECT_EQ(SavedGameSerializer::Validate(last, LevelType::Normal12), std::nullopt);
}

// The whole check against a level with locked colours 0, 6 and 11: the boards the game saves
// pass (the fuzz corpus holds one of each kind), and each way a board can be out of joint fails.
TEST(SavedGameCheck, BoardsTheGameSavesPassAndNothingElse) {
  const std::vector<int32_t> locked{0, 6, 11};
  const fs::path corpus = fs::path(TINTORIX_ASSETS_DIR) / ".." / "tests" / "fuzz" / "corpus" / "savedgame";
  auto load = [&](const char* name) { return SavedGameSerializer::Deserialize(*platform::ReadWholeFile(corpus / name)); };
  for (const char* name : {"n12-third-placement.json", "n12-second-attempt.json", "n12-won.json", "n12-lost.json"})
    EXPECT_EQ(SavedGameCheck::Check(load(name), 12, locked), std::nullopt) << name;
  EXPECT_EQ(SavedGameCheck::Check(load("tut8-last-placement.json"), 8, std::vector<int32_t>{0, 7}), std::nullopt);
  // An ended board passes Check like one still in play, so EndedOutcome is what tells them apart:
  // a result for a won or lost board, nothing while attempts remain.
  EXPECT_EQ(SavedGameCheck::EndedOutcome(load("n12-won.json"), 12), Game::Results::ResultState::Finished);
  EXPECT_EQ(SavedGameCheck::EndedOutcome(load("n12-lost.json"), 12), Game::Results::ResultState::Lost);
  EXPECT_EQ(SavedGameCheck::EndedOutcome(load("n12-second-attempt.json"), 12), std::nullopt);

  const SavedGame good = load("n12-third-placement.json");
  // Returns a reference so that a case can edit the tile in place. If the corpus board has no such
  // tile it throws, rather than letting the case run on an undamaged board.
  auto rightAt = [](SavedGame& g, int32_t row) -> SavedTile& {
    for (auto& t : g.Tiles)
      if (t.Side == TileSide::Right && t.Row == row) return t;
    throw std::logic_error("no right tile there");
  };
  struct Case {
    const char* name;
    std::function<void(SavedGame&)> spoil;
  } cases[] = {
      {"placement index ahead of the tiles placed", [](SavedGame& g) { g.PlacementIdx = 8; }},
      {"placement index behind", [](SavedGame& g) { g.PlacementIdx = 2; }},
      {"a count for an attempt not judged", [](SavedGame& g) { g.CorrectColors = {5}; }},
      {"eight counts in the last attempt", [](SavedGame& g) { g.AttemptIdx = 3; g.CorrectColors = {1, 2, 3, 4, 5, 6, 7, 8}; }},
      {"negative time", [](SavedGame& g) { g.TimeMsec = -1; }},
      {"a locked colour out of its row", [&](SavedGame& g) { rightAt(g, 6).ColorNumber = 5; }},
      {"a locked tile missing", [](SavedGame& g) {
         std::erase_if(g.Tiles, [](const SavedTile& t) { return t.Side == TileSide::Right && t.Row == 11; });
       }},
      {"one colour twice on the left", [](SavedGame& g) { g.Tiles[2].ColorNumber = g.Tiles[3].ColorNumber; }},
      {"a placed flag without its right tile", [](SavedGame& g) {
         for (auto& t : g.Tiles)
           if (t.Side == TileSide::Left && !t.Placed) {
             // Only the first unplaced tile is flagged; stopping there keeps the board one step
             // away from a good one.
             t.Placed = true;
             break;
           }
       }},
      {"a right tile without its placed flag", [](SavedGame& g) { g.Tiles[1].Placed = false; }},
      {"an extra right tile", [](SavedGame& g) { g.Tiles.push_back({g.Tiles[5].ColorNumber, TileSide::Right, 5, false}); }},
      {"a placed row below an unplaced one", [](SavedGame& g) {
         std::swap(g.Tiles[3].Row, g.Tiles[4].Row);  // rows 3 (placed) and 4 (not) change places
         // Swapping the elements too puts the list back in row order. The net effect is that rows
         // 3 and 4 exchange colour and flag, and nothing else about the board changes.
         std::swap(g.Tiles[3], g.Tiles[4]);
       }},
      {"a fifth attempt", [](SavedGame& g) { g.AttemptIdx = 4; }},
  };
  // If the unspoiled board failed, every case below would pass without testing its own damage.
  ASSERT_EQ(SavedGameCheck::Check(good, 12, locked), std::nullopt);
  for (const Case& c : cases) {
    SavedGame g = good;
    c.spoil(g);
    EXPECT_TRUE(SavedGameCheck::Check(g, 12, locked)) << c.name;
  }
  // The count of an earlier attempt: at least the locked colours, which are always right, and
  // short of all of them, which would have ended the puzzle.
  const SavedGame second = load("n12-second-attempt.json");
  // The values straddle both limits: with three locked colours 2 fails and 3 passes, and with 12
  // colours 11 passes and 12 fails.
  const struct {
    int32_t count;
    bool passes;
  } counts[] = {{2, false}, {3, true}, {5, true}, {11, true}, {12, false}, {13, false}, {-1, false}};
  for (const auto& c : counts) {
    SavedGame g = second;
    g.CorrectColors = {c.count};
    // Check returns a reason on refusal, so its negation is true exactly when the board passes.
    EXPECT_EQ(!SavedGameCheck::Check(g, 12, locked), c.passes) << "a first attempt's count of " << c.count;
  }

  // An ended board that is neither solved nor in its last attempt was never saved.
  SavedGame lost = load("n12-lost.json");
  lost.AttemptIdx = 2;
  // The list of counts shrinks together with the attempt index, so that the two stay in step and
  // the early end is what is left to object to.
  lost.CorrectColors.erase(lost.CorrectColors.begin());
  EXPECT_TRUE(SavedGameCheck::Check(lost, 12, locked));
}

TEST(SavedGameFiles, OneFilePerLevelType) {
  // The position in this list is the numeric value of the level type, so reordering the enum would
  // point players' existing files at another type.
  const char* names[] = {"gamesave-tutorial8.json", "gamesave-normal12.json", "gamesave-normal15.json",
                         "gamesave-normal18.json",  "gamesave-time12.json",   "gamesave-time15.json",
                         "gamesave-time18.json"};
  for (int t = 0; t < 7; ++t)
    EXPECT_EQ(SavedGameFiles::GetFilePath("data", static_cast<LevelType>(t)), fs::path("data") / names[t]);
}

// A board the game itself saves: the test level's first attempt with `placed` tiles placed,
// each in the top free row.
SavedGame PlayedBoard(int placed) {
  // Goes through the real BoardModel, so the result agrees with TestLevel12 and passes the check
  // that Find makes. The level is stored as 0 because the saver writes its own level number on
  // saving.
  Game::Board::BoardModel m(TestLevel12());
  m.StartFirstAttempt();
  for (int i = 0; i < placed; ++i) m.Place(m.placementOrder()[static_cast<size_t>(i)], 1234);
  return m.ToSavedGame(0);
}

// The saver on the player's path: what Find returns is all the board is ever given.
class GameSaverTest : public testing_support::RuntimeFixture {
 protected:
  GameSaverTest() {
    // The data directory is registered before the saver is added, so that it is already there when
    // the component comes to life.
    runtime.SetService(&dataDir);
    saver = &Create("GameSaver").AddComponent<GameSaver>();
  }
  fs::path FileOf(LevelType t) { return dir / SavedGameFiles::GetFilePath("", t).filename().string(); }
  // The same level data is passed whatever the type, so a lookup for a type other than Normal12 is
  // only meaningful where no file exists for it.
  Game::GameSaver::SavedGameLookup Find(LevelType t, int level) { return saver->Find(t, level, TestLevel12()); }
  // The files the saver left beside the store's files.
  size_t SetAside() {
    size_t n = 0;
    // The comparison adds 1 for each name containing the marker and 0 for the others.
    for (auto& e : fs::directory_iterator(dir.path())) n += e.path().filename().string().find(".unreadable-") != std::string::npos;
    return n;
  }

  // Must stay above dataDir, whose initializer reads dir.path(): members are initialised in the
  // order of their declaration.
  testing_support::TempDir dir;
  platform::DataDirectory dataDir{dir.path()};
  GameSaver* saver = nullptr;
};

TEST_F(GameSaverTest, RestoresOnlyTheSameLevelOfTheSameType) {
  EXPECT_FALSE(Find(LevelType::Normal12, 45).game);  // no file
  SavedGame state = PlayedBoard(3);
  state.Level = 999;  // the saver decides the level, not the board
  saver->Save(LevelType::Normal12, 45, state);
  // The expected file is the same board with 45 in place of 999, which shows that Save replaces
  // the level and leaves the rest alone.
  state.Level = 45;
  EXPECT_EQ(platform::ReadWholeFile(FileOf(LevelType::Normal12)), SavedGameSerializer::Serialize(state));
  EXPECT_FALSE(fs::exists(FileOf(LevelType::Normal15)));

  // An earlier day's game is left for the next save to replace, not set aside.
  const auto otherDay = Find(LevelType::Normal12, 46);
  EXPECT_FALSE(otherDay.game);
  EXPECT_FALSE(otherDay.setAside);
  EXPECT_TRUE(fs::exists(FileOf(LevelType::Normal12)));
  EXPECT_FALSE(Find(LevelType::Normal15, 45).game);
  const auto found = Find(LevelType::Normal12, 45);
  ASSERT_TRUE(found.game);
  EXPECT_EQ(*found.game, state);
  EXPECT_EQ(SetAside(), 0u);
}

// A board that reads well but is not one the game saves for this level goes no further than
// the check: it is set aside, so the puzzle's next save cannot overwrite it.
TEST_F(GameSaverTest, ABoardTheCheckRefusesIsSetAsideAndNeverReturned) {
  SavedGame g = PlayedBoard(3);
  // Three tiles are placed but the index says five. Save writes this without objecting; the
  // refusal comes when Find reads it back.
  g.PlacementIdx = 5;
  saver->Save(LevelType::Normal12, 45, g);
  testing_support::LogCapture log;
  const auto found = Find(LevelType::Normal12, 45);
  EXPECT_FALSE(found.game);
  EXPECT_TRUE(found.setAside);
  EXPECT_FALSE(fs::exists(FileOf(LevelType::Normal12)));
  EXPECT_EQ(SetAside(), 1u);
  EXPECT_TRUE(log.Contains("placementIdx 5")) << log.text();
}

TEST_F(GameSaverTest, ABadFileIsLoggedAndMeansNoSavedGame) {
  SavedGame wrongSize = FirstAttemptBoard(45, 15, 2);
  // One file for each stage that can refuse: text that is not complete JSON, a well-formed board
  // of 15 colours under a 12-colour type, and a side letter the reader does not know.
  const std::string files[] = {
      "{\"level\":45",
      SavedGameSerializer::Serialize(wrongSize),
      [] {
        std::string s = SavedGameSerializer::Serialize(FirstAttemptBoard(45, 12, 2));
        // The quotes are part of the search, so it finds the value "r" and not the start of the
        // key "row".
        return s.replace(s.find("\"r\""), 3, "\"q\"");
      }(),
  };
  for (const std::string& text : files) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Find opens the file.
    std::ofstream(FileOf(LevelType::Normal12), std::ios::binary | std::ios::trunc) << text;
    testing_support::LogCapture log;
    const auto found = Find(LevelType::Normal12, 45);
    EXPECT_FALSE(found.game) << text;
    EXPECT_TRUE(found.setAside) << text;
    EXPECT_TRUE(log.Contains("not used")) << log.text();
  }
  // Every file was set aside from the same path, so finding all of them shows that a later one
  // does not overwrite an earlier one.
  EXPECT_EQ(SetAside(), std::size(files));
}

TEST_F(GameSaverTest, AFailedWriteKeepsTheOldFileAndTheNewestSaveIsRetried) {
  saver->Save(LevelType::Normal12, 7, PlayedBoard(1));
  const auto before = platform::ReadWholeFile(FileOf(LevelType::Normal12));
  // A regular file stands where the new save directory needs a parent, so the directory cannot be
  // created and each save fails until the file is removed.
  const fs::path blocked = dir / "missing-file-as-dir";
  std::ofstream(blocked) << "a file where a directory should be";
  saver->SetDirectory(blocked / "x");
  EXPECT_FALSE(saver->Save(LevelType::Normal12, 8, PlayedBoard(1)));
  EXPECT_TRUE(saver->writePending());
  // False means not written yet, not dropped: the board waits in memory, and there is room for
  // just the newest one.
  EXPECT_FALSE(saver->Save(LevelType::Normal12, 8, PlayedBoard(2))) << "a newer board replaces the waiting one";
  EXPECT_EQ(platform::ReadWholeFile(FileOf(LevelType::Normal12)), before);

  fs::remove(blocked);
  // No further Save is called; the waiting board is written by the saver's own retry while frames
  // run.
  Step(70);
  EXPECT_FALSE(saver->writePending());
  auto written = SavedGameFiles::Read(blocked / "x" / "gamesave-normal12.json", LevelType::Normal12);
  ASSERT_TRUE(written.game) << written.problem;
  // Index 2 belongs to the second board, which proves that the first failed save was replaced and
  // not written after it.
  EXPECT_EQ(written.game->PlacementIdx, 2);
}

// A saved game's text reaches the log escaped and cut: terminal escapes cannot recolour the
// terminal, and a long value does not become a long line.
TEST_F(GameSaverTest, FileTextIsLoggedEscapedAndCut) {
  std::string s = SavedGameSerializer::Serialize(FirstAttemptBoard(45, 12, 2));
  // The control characters are spelled as JSON escapes, so they become real ones only when the
  // text is parsed. The value then fails as a side, and the error that quotes it is what could
  // carry them into the log.
  s.replace(s.find("\"r\""), 3, "\"\\u001b[31mred\\u001b]0;title\\u0007" + std::string(5000, 'x') + "\"");
  std::ofstream(FileOf(LevelType::Normal12), std::ios::binary | std::ios::trunc) << s;
  testing_support::LogCapture log;
  EXPECT_FALSE(Find(LevelType::Normal12, 45).game);
  const std::string text = log.text();
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
  // The escape character must show up as visible text, not just vanish, so that the log still
  // tells what the file held.
  EXPECT_NE(text.find("\\x1b[31mred"), std::string::npos) << text;
  EXPECT_LT(text.size(), 1000u);
}

}  // namespace
