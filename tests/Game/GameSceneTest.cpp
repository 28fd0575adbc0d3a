// GameSceneTest.cpp: a puzzle opened, played, reported and left through the real game scene.
#include "GameSceneFixture.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "Engine/Colors/Colors.h"
#include "Game/Board/Board.h"
#include "Game/Board/Slot.h"
#include "Game/Board/Tile.h"
#include "Game/TopHeader.h"
#include "platform/Camera.h"
#include "Game/GameSaver/GameSaver.h"
#include "Game/GameSaver/SavedGameSerializer.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTimer.h"
#include "Game/Statistics/GuessDistribution.h"
#include "Game/Statistics/StatisticsPanel.h"
#include "Game/Utils/NumberFormat.h"
#include "platform/AtomicFile.h"
#include "scenes/GameScene.h"

namespace game_scene_test {
namespace {

// The counts the board shows, as a vector for comparing.
std::vector<int32_t> Shown(const Game::Board::Board& b) {
  // The result is held in a local so that both iterators come from the same object, even if the
  // getter returns its list by value.
  const auto s = b.shownCorrectColors();
  return {s.begin(), s.end()};
}

using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultState;

// A free function has no access to the fixture's runtime, so it goes through the current one. The
// panel belongs to the game scene: it is looked up afresh on each call, and the result is
// dereferenced without a check, so call this while "Game" is loaded and don't keep the reference
// across a reopening.
Game::Statistics::StatisticsPanel& Panel() {
  return *platform::Runtime::Current().FindPath("Game:Canvas/StatisticsPanel")->GetComponent<Game::Statistics::StatisticsPanel>();
}

TEST_F(GameSceneTest, FirstOpeningStoresAStartedResultShowsTheHeaderAndReportsStarted) {
  Launch();
  Open(LevelType::Time12, 5);
  auto stored = results().GetResult(LevelType::Time12, 5);
  ASSERT_TRUE(stored);
  // A started puzzle has zero time and zero attempts, but its list of counts holds a single 0
  // rather than being empty.
  EXPECT_EQ(*stored, Result(LevelType::Time12, 5, ResultState::Started, 0, 0, {0}));
  EXPECT_EQ(TextOf("Canvas/SafeArea/TopHeader/Label1"), "12 COLORS TIME");
  EXPECT_EQ(TextOf("Canvas/SafeArea/TopHeader/Label2"), "1 / 4");
  // The application's own "start" event is filtered out by the telemetry server helper, so the
  // puzzle's "started" is the first entry. The level type gives the prefix: Time12 is written t12,
  // Normal12 is n12.
  EXPECT_EQ(EventsWhenSent(1), (std::vector<std::string>{"n=started&p1=level&pv1=t12_5"}));
}

TEST_F(GameSceneTest, AWinIsStoredAndReportedWithCountsAndTenthsOfSeconds) {
  Launch();
  Open(LevelType::Normal12, 5);
  // UpdateResult is called directly, without tiles being placed. The one call both stores the
  // result and sends the event checked below.
  controller()->UpdateResult(ResultState::Finished, 41260, 2, {5, 12});
  EXPECT_EQ(*results().GetResult(LevelType::Normal12, 5), Result(LevelType::Normal12, 5, ResultState::Finished, 41260, 2, {5, 12}));
  auto events = EventsWhenSent(2);
  ASSERT_EQ(events.size(), 2u);
  // 41260 ms is 41.26 s, which rounds to 41.3. The counts travel in one parameter, with the comma
  // between them escaped as %2c. events[0] is the "started" of the opening.
  EXPECT_EQ(events[1], "n=finished&p1=level&pv1=n12_5&p2=correct&pv2=5%2c12&p3=time&pv3=41.3");
}

TEST_F(GameSceneTest, AFinishedPuzzleReopenedShowsItsEndAndThePanelWithoutChangingItsResult) {
  Launch();
  Open(LevelType::Normal12, 5);
  Seconds(0.5f);  // the first offer saves the game
  controller()->SaveGame(controller()->board->CaptureSavedGame());
  // The win is put in behind the board's back, so the files disagree on purpose: the saved game is
  // still in its first attempt while the result says Finished.
  controller()->UpdateResult(ResultState::Finished, 30000, 1, {12});
  // Kept as a copy, to compare with what is stored after the second opening.
  const Result won = *results().GetResult(LevelType::Normal12, 5);
  sceneController()->ExitToMainMenu();
  // Leaving takes many frames. The old scene has to be gone before the next Open, because Open
  // stops at the first scene controller that reports ready, and the old one would still do so.
  Seconds(2);
  ASSERT_FALSE(runtime.IsSceneLoaded("Game"));

  Open(LevelType::Normal12, 5);
  const auto* board = runtime.FindComponent<Game::Board::Board>("Board");
  EXPECT_TRUE(board->blocked) << "no offer: the board shows the end";
  // The save made at the first offer is half a board: the win is rebuilt from the level instead.
  EXPECT_EQ(board->model().Outcome(), ResultState::Finished);
  // The limit of 400 frames is 6.25 s at 1/64 s a frame. The panel comes after the board has shown
  // its end, so it isn't there yet when Open returns.
  for (int i = 0; i < 400 && !Panel().visible; ++i) Frame();
  EXPECT_TRUE(Panel().visible) << "the board showed the end and the panel followed";
  const auto tiles = board->GetTiles();
  EXPECT_EQ(tiles.size(), 12u) << "every colour as a band, nothing left of the half board";
  for (const Game::Board::Tile* t : tiles)
    EXPECT_TRUE(t->side == Game::Board::TileSide::Right && t->row == t->color->colorNumber) << t->gameObject().Path();
  EXPECT_EQ(*results().GetResult(LevelType::Normal12, 5), won);
  EXPECT_EQ(TextOf("Canvas/StatisticsPanel/Content/Title"), "12 COLORS - WIN");
  // Three events mean that the second opening added its "started" and no second "finished".
  auto events = EventsWhenSent(3);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2], "n=started&p1=level&pv1=n12_5") << "started is reported on every opening";
}

TEST_F(GameSceneTest, ASavedGameOfTheSameLevelContinuesAtItsAttemptAfterTheLoadPause) {
  Launch();
  Open(LevelType::Normal12, 5);
  Seconds(0.5f);  // the first offer saves the game
  // The player had reached the third attempt: two judged attempts and 21 s of thinking.
  Game::GameSaver::GameSaver& saver = *controller()->gameSaver;  // of this opening's scene
  // The game's own save is loaded and altered rather than written from nothing, so its level and
  // tiles stay those the game stored.
  auto saved = saver.LoadSavedGameFile(LevelType::Normal12);
  ASSERT_TRUE(saved);
  // The index counts from zero: 2 is the third attempt, shown as "3 / 4" in the header.
  // CorrectColors has one entry for each attempt already judged, so two entries go with it.
  saved->AttemptIdx = 2;
  saved->PlacementIdx = 0;
  saved->CorrectColors = {4, 7};
  saved->TimeMsec = 21000;
  // The write gives a value that is true on an error, hence ASSERT_FALSE.
  ASSERT_FALSE(platform::WriteFileAtomically(saver.GetFilePath(LevelType::Normal12),
                                             Game::GameSaver::SavedGameSerializer::Serialize(*saved)));
  const Result stored = *results().GetResult(LevelType::Normal12, 5);
  sceneController()->ExitToMainMenu();
  Seconds(2);
  ASSERT_FALSE(runtime.IsSceneLoaded("Game"));

  // Open is not used here: it runs until the slide-in has finished, which is later than the 0.3 s
  // pause measured below. The loop stops as soon as the board is active.
  Engine::GameEngine::Get()->StartGame(LevelType::Normal12, 5);
  for (int i = 0; i < 100 && !(sceneController() && Active("Board")); ++i) Frame();
  ASSERT_TRUE(Active("Board"));
  auto* board = runtime.FindComponent<Game::Board::Board>("Board");
  EXPECT_EQ(TextOf("Canvas/SafeArea/TopHeader/Label2"), "3 / 4");
  EXPECT_EQ(board->model().attemptIdx(), 2);
  EXPECT_EQ(Shown(*board), (std::vector<int32_t>{4, 7}));
  EXPECT_EQ(board->model().timeMsec(), 21000);
  // 0.25 s is 16 frames, still inside the pause. The 0.1 s further down adds 6 more, and 22 frames
  // are 0.34 s, just past it.
  Seconds(0.25f);
  EXPECT_TRUE(board->blocked) << "no offer before 0.3 s";
  EXPECT_EQ(board->offeredTile(), nullptr);
  Seconds(0.1f);
  EXPECT_FALSE(board->blocked) << "the saved attempt goes on";
  EXPECT_NE(board->offeredTile(), nullptr);
  EXPECT_EQ(*results().GetResult(LevelType::Normal12, 5), stored) << "no second result";
  // Read through the controller again, since the saver used above belonged to the scene that has
  // been unloaded.
  auto resaved = controller()->gameSaver->LoadSavedGameFile(LevelType::Normal12);
  ASSERT_TRUE(resaved);
  EXPECT_EQ(resaved->AttemptIdx, 2) << "the offer saved the continued attempt";
  EXPECT_EQ(resaved->CorrectColors, (std::vector<int32_t>{4, 7}));
}

// The app stopped between the end's last save and its result: the saved board has no tile left
// to place while the stored result still says started. Reopened, the end is stored and shown
// instead of offering a tile that no slot can take.
class EndSavedWithoutItsResultTest : public GameSceneTest {
 protected:
  // Writes a full board and an older Started result by hand, opens the puzzle and checks what the
  // opening made of them. attemptIdx counts from zero, so the stored result must have attemptIdx +
  // 1 attempts. The event is compared as a prefix, so whatever follows it in the line is not
  // checked.
  void ReopenAndExpect(bool solved, int32_t attemptIdx, ResultState expected, const std::string& event) {
    Launch();
    // The level comes from the same resources the game reads, so the locked colours and the
    // initial order in the save fit the puzzle that is opened.
    const auto level = Game::Level::LevelLoader::Load(resources, LevelType::Normal12, 5);
    const auto colors = static_cast<int32_t>(level.Colors.size());
    // free collects the colours that are not locked. rowOf starts as the solved arrangement, with
    // number i paired with i.
    std::vector<int32_t> free, rowOf(colors);
    for (int32_t i = 0; i < colors; ++i) {
      rowOf[i] = i;
      if (std::find(level.LockedColors.begin(), level.LockedColors.end(), i) == level.LockedColors.end()) free.push_back(i);
    }
    // Swapping two entries puts exactly two colours in the wrong place, so 12 colours give 10
    // correct. The swap is among the free colours, so the locked ones keep their places. The level
    // needs at least two free colours for this.
    if (!solved) std::swap(rowOf[free[free.size() - 1]], rowOf[free[free.size() - 2]]);
    Game::GameSaver::SavedGame save;
    save.Level = 5;
    save.AttemptIdx = attemptIdx;
    // The index of the last free tile: with every tile on the right already, there is nothing left
    // to place after it.
    save.PlacementIdx = static_cast<int32_t>(free.size()) - 1;
    save.TimeMsec = 42000;
    // The earlier attempts get 3 correct each, then the last count is added to match the tiles. A
    // win with attemptIdx 1 gives {3, 12}; a loss with attemptIdx 3 gives {3, 3, 3, 10}.
    save.CorrectColors.assign(attemptIdx, 3);
    save.CorrectColors.push_back(solved ? colors : colors - 2);
    // Each colour is written twice, once for the left side in the level's initial order and once
    // for the right side as arranged in rowOf: 24 entries for 12 colours.
    for (int32_t i = 0; i < colors; ++i) save.Tiles.push_back({i, Game::Board::TileSide::Left, level.InitialColorOrder[i], true});
    for (int32_t i = 0; i < colors; ++i) save.Tiles.push_back({i, Game::Board::TileSide::Right, rowOf[i], false});
    ASSERT_FALSE(platform::WriteFileAtomically(dir / "gamesave-normal12.json",
                                               Game::GameSaver::SavedGameSerializer::Serialize(save)));
    // The stored result is behind the save: 30000 ms against 42000, and without the last count.
    // The values expected after opening can therefore come from the saved game alone.
    results().Add(Result(LevelType::Normal12, 5, ResultState::Started, 30000, attemptIdx,
                         std::vector<int32_t>(attemptIdx, 3)));

    Open(LevelType::Normal12, 5);
    EXPECT_EQ(*results().GetResult(LevelType::Normal12, 5),
              Result(LevelType::Normal12, 5, expected, 42000, attemptIdx + 1, save.CorrectColors));
    EXPECT_TRUE(runtime.FindComponent<Game::Board::Board>("Board")->blocked) << "no tile is offered";
    for (int i = 0; i < 400 && !Panel().visible; ++i) Frame();
    EXPECT_TRUE(Panel().visible) << "the end is shown and the panel follows";
    EXPECT_EQ(TextOf("Canvas/StatisticsPanel/Content/Title"), std::string("12 COLORS - ") + (solved ? "WIN" : "LOST"));
    // The order matters: the end that was missed is reported first, and the "started" of this
    // opening follows it.
    auto events = EventsWhenSent(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].starts_with(event)) << events[0];
    EXPECT_EQ(events[1], "n=started&p1=level&pv1=n12_5");
  }
};

// The second attempt solves the puzzle: counts 3 and 12, and 42000 ms written as 42.0.
TEST_F(EndSavedWithoutItsResultTest, AWinIsStored) {
  ReopenAndExpect(true, 1, ResultState::Finished, "n=finished&p1=level&pv1=n12_5&p2=correct&pv2=3%2c12&p3=time&pv3=42.0");
}

// The fourth and last attempt has two colours swapped, so the counts end with 12 - 2 = 10.
TEST_F(EndSavedWithoutItsResultTest, ALossIsStored) {
  ReopenAndExpect(false, 3, ResultState::Lost, "n=lost&p1=level&pv1=n12_5&p2=correct&pv2=3%2c3%2c3%2c10");
}

// A type has one save file, shared by its levels. Level 5 leaves its game there, and opening level
// 6 of the same type must start at the first attempt instead of taking over that board.
TEST_F(GameSceneTest, AnEarlierDaysSavedGameIsIgnored) {
  Launch();
  Open(LevelType::Normal12, 5);
  Seconds(0.5f);
  controller()->SaveGame(controller()->board->CaptureSavedGame());
  sceneController()->ExitToMainMenu();
  Seconds(2);
  Open(LevelType::Normal12, 6);
  EXPECT_EQ(TextOf("Canvas/SafeArea/TopHeader/Label2"), "1 / 4");
  EXPECT_EQ(*results().GetResult(LevelType::Normal12, 6), Result(LevelType::Normal12, 6, ResultState::Started, 0, 0, {0}));
}

TEST_F(GameSceneTest, APuzzleThatCannotBeOpenedSaysSoStoresNothingAndLeadsBack) {
  Launch();
  // Open would wait out its 200 frames here, because a scene that failed to open does not become
  // ready.
  Engine::GameEngine::Get()->StartGame(LevelType::Normal12, 1000000);  // outside the pack
  Seconds(1);
  ASSERT_NE(sceneController(), nullptr);
  EXPECT_TRUE(sceneController()->openFailed());
  EXPECT_FALSE(sceneController()->sceneIsReady());
  EXPECT_TRUE(Active("Canvas/Front/Sorry"));
  EXPECT_TRUE(TextOf("Canvas/Front/Sorry/Message").starts_with("This puzzle could not be opened."));
  EXPECT_EQ(TextOf("Canvas/Front/Sorry/Button/Content/Label"), "Back to menu");
  EXPECT_FALSE(results().GetResult(LevelType::Normal12, 1000000)) << "nothing is stored";
  EXPECT_FALSE(Active("Board"));
  runtime.input().QueueBack();
  Frame(2);
  EXPECT_TRUE(runtime.IsSceneLoaded("Game")) << "the back key stays off";
  // The button's handler is called directly. With the back key off, this is the way out that the
  // test checks.
  Find("Canvas/Front/Sorry/Button")->GetComponent<platform::Button>()->onClick();
  Seconds(2);
  EXPECT_FALSE(runtime.IsSceneLoaded("Game"));
}

TEST_F(GameSceneTest, BackKeyIsIgnoredDuringTheSlideInThenLeavesWithTheTwoHideTimings) {
  Launch();
  // Open would run past the slide-in, so the puzzle is started by hand and the loop ends on the
  // first frame with an active board, while the scene is still moving.
  Engine::GameEngine::Get()->StartGame(LevelType::Normal12, 5);
  for (int i = 0; i < 100 && !(sceneController() && Active("Board")); ++i) Frame();
  ASSERT_TRUE(Active("Board"));
  runtime.input().QueueBack();
  // One frame consumes the queued press while the scene is not ready. Otherwise the press could be
  // taken later and the test would prove nothing about the slide.
  Frame();
  Seconds(0.2f);
  EXPECT_FALSE(sceneController()->sceneIsReady());
  // 1 + 13 + 26 frames have now passed since the press, about 0.63 s. At 14 frames, or 0.22 s, the
  // scene was still sliding.
  Seconds(0.4f);
  ASSERT_TRUE(sceneController()->sceneIsReady());
  EXPECT_TRUE(runtime.IsSceneLoaded("Game")) << "the press during the slide did nothing";

  runtime.input().QueueBack();
  Frame(2);  // the exit asks for the menu; it loads in the next frame and the game hides
  int framesToShow = 0;
  while (framesToShow < 100 && !(runtime.FindComponent<StandInMenu>("MainMenuController") &&
                                 runtime.FindComponent<StandInMenu>("MainMenuController")->shows == 1)) {
    Frame();
    ++framesToShow;
  }
  // 0.3 s is 19.2 frames of 1/64 s; the menu shows in the frame after the flag is seen.
  EXPECT_NEAR(framesToShow, 20, 2);
  // Counting starts again from the frame in which the menu showed. 0.4 s is 25.6 frames, so about
  // 26 are expected, with 2 either way for the frames in which flags are seen.
  int framesToUnload = 0;
  while (framesToUnload < 100 && runtime.IsSceneLoaded("Game")) {
    Frame();
    ++framesToUnload;
  }
  EXPECT_NEAR(framesToUnload, 26, 2) << "0.4 s later the game scene goes";
}

TEST_F(GameSceneTest, LeavingWithThePanelOpenClosesItFirst) {
  Launch();
  Open(LevelType::Normal12, 5);
  controller()->OnStatisticsClick();
  controller()->OnStatisticsClick();  // within 0.5 s: refused
  // 30 frames are just under half a second, enough for the panel to be on screen before the puzzle
  // is left.
  Frame(30);
  ASSERT_TRUE(Panel().visible);
  EXPECT_EQ(audio.plays(), 1) << "one click for two taps";
  sceneController()->ExitToMainMenu();
  Frame();
  // The exit closes the panel first and waits for it: after one frame the panel is on its way out
  // but still visible, and no scene switch has begun.
  EXPECT_TRUE(Panel().closing);
  EXPECT_TRUE(Panel().visible);
  auto& engine = *Engine::GameEngine::Get();
  EXPECT_FALSE(engine.scenesManager->blocked()) << "no switch before the panel has gone";
  for (int i = 0; i < 60 && Panel().visible; ++i) Frame();
  EXPECT_FALSE(Panel().visible);
  Frame(2);
  // Either sign will do: the manager is busy with the switch, or the switch has already removed
  // the game scene within these two frames.
  EXPECT_TRUE(engine.scenesManager->blocked() || !runtime.IsSceneLoaded("Game")) << "then the switch begins";
}

// Taps the first free slot of the board on offer, as a player's finger would; whether a tile
// went there.
bool TapAFreeSlot(platform::Runtime& runtime) {
  // The lookup is done once, so the caller must not let the scene change while this runs. No board
  // gives false, as does a board with no free slot.
  auto* board = runtime.FindComponent<Game::Board::Board>("Board");
  // The board is blocked until it offers a tile. After 200 frames, about 3.1 s, the wait is given
  // up and the answer is false.
  for (int i = 0; i < 200 && board && board->blocked; ++i) runtime.Step(1.0f / 64);
  if (!board || board->blocked) return false;
  for (Game::Board::Slot* slot : board->slots()) {
    if (!slot->slotEnabled) continue;
    const platform::Vec2 p = platform::Camera::Main()->WorldToScreenPoint(slot->transform().position());
    // The tap goes in as screen input at the slot's projected position, not as a call to the slot,
    // so that something lying over the board can catch it. The callers rely on this.
    runtime.input().QueuePress(p);
    runtime.input().QueueRelease(p);
    for (int i = 0; i < 3; ++i) runtime.Step(1.0f / 64);
    // A slot is disabled once a tile occupies it, so the flag tells whether the tap got through.
    return !slot->slotEnabled;  // taken by the tile on offer
  }
  return false;
}

// The end of a game and the header's statistics button may both ask for the panel while the
// puzzle is being left. A panel opened there would die open with its scene and block every tap
// of the next puzzle; it is not opened, and the next puzzle takes taps.
TEST_F(GameSceneTest, NoPanelOpensInAPuzzleBeingLeftAndTheNextPuzzleTakesTaps) {
  struct Case {
    const char* name;
    int framesAfterExit;  // when the panel is asked for
    bool gameOver;        // by the end of the game, or by the statistics button
  };
  // With 0 frames the end of the game is reported before a single frame has run after the menu
  // click. With 3 frames the exit is already under way when the button is used.
  const Case cases[] = {{"GameOverJustAfterBack", 0, true}, {"StatisticsButtonThreeFramesAfterMenuButton", 3, false}};
  Launch();
  // Counts up with each opening: the cases use levels 5 and 6 and the last check uses 7, so no
  // puzzle here meets the result or save of an earlier one.
  int32_t level = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(LevelType::Normal12, level++);
    // Taken anew in each pass, because the header belongs to the scene opened just above.
    Game::TopHeader& header = *controller()->topHeader;
    header.OnMainMenuClick();
    Frame(c.framesAfterExit);
    if (c.gameOver)
      controller()->GameOver();
    else
      header.OnStatisticsClick();
    bool panelSeen = false;
    for (int i = 0; i < 200 && runtime.IsSceneLoaded("Game"); ++i) {
      Frame();
      // The frame may have unloaded the scene, and Panel() can't be called without it, hence the
      // second check. Looking after each frame also catches a panel that shows for a moment only.
      if (runtime.IsSceneLoaded("Game")) panelSeen |= Panel().visible;
    }
    ASSERT_FALSE(runtime.IsSceneLoaded("Game"));
    EXPECT_FALSE(panelSeen) << "no panel in the leaving scene";
    // The flag belongs to the engine, which outlives the scene. Left raised, it would keep the
    // next puzzle from taking taps.
    EXPECT_FALSE(Engine::GameEngine::Get()->GamePlayBlocked);
  }
  Open(LevelType::Normal12, level);
  EXPECT_TRUE(TapAFreeSlot(runtime)) << "a tap on a free slot places the tile on offer";
}

// A puzzle opened at start-up without a level number (--game n12) is today's by the start
// scene's level clock, whatever its values: here the new day begins at 10:00, not at 06:00.
TEST_F(GameSceneTest, APuzzleOpenedAtStartUpIsTodaysByTheStartScenesLevelClock) {
  platform::LocalTime morning;
  ASSERT_TRUE(platform::ParseLocalTime("2026-12-20T09:00:00", morning));
  // 09:00 lies between the two hours, so the choice of hour decides the level: a day that began at
  // 06:00 would already be the next one.
  clock.Set(morning);
  Launch();
  // Set after Launch, which brings up the start scene and its timer, and before the game scene
  // loads, which asks the timer for today's level.
  Game::Level::LevelTimer::Get()->hourOfNextLevel = 10;
  // As the host registers the scene for --game n12.
  scenes::RegisterGameScene(runtime, host.startObjects(), scenes::GameScenePuzzle{LevelType::Normal12, std::nullopt});
  // The scene is loaded directly instead of through StartGame, which would hand it a level number.
  runtime.LoadSceneAsync(scenes::kGameScene);
  Frame();
  ASSERT_NE(controller(), nullptr);
  EXPECT_EQ(controller()->levelNumber(), 20) << "level 20 lasts until 10:00 on the 20th";
  EXPECT_EQ(controller()->levelNumber(), Game::Level::LevelTimer::Get()->GetCurrentLevel());
}

// The panel for each state of the shown puzzle, normal and timed: title, result line, the
// buttons and the body height.
TEST_F(GameSceneTest, StatisticsPanelFollowsTheResultState) {
  struct Case {
    LevelType type;
    ResultState state;
    std::vector<int32_t> counts;
    const char* title;
    const char* resultLabel;
    const char* resultValue;
    bool share, play;
    float height;
    size_t rows;
  };
  // The expected heights add up: 520 is the normal puzzle in progress, a loss adds 85, a win adds
  // 100, and a timed puzzle adds 100 to each of these. So a lost timed puzzle has 520 + 100 + 85 =
  // 705. Sharing is offered after a win only, playing after either end.
  const Case cases[] = {
      {LevelType::Normal12, ResultState::Started, {4, 9}, "12 COLORS", "Correct colors", "4   9", false, false, 520, 4},
      {LevelType::Normal15, ResultState::Lost, {4, 9, 12, 14}, "15 COLORS - LOST", "Correct colors", "4   9   12   14", false, true, 605, 4},
      {LevelType::Normal18, ResultState::Finished, {4, 18}, "18 COLORS - WIN", "Correct colors", "4   18", true, true, 620, 4},
      {LevelType::Time12, ResultState::Started, {4}, "12 COLORS TIME", "Time", "01:23.4", false, false, 620, 6},
      {LevelType::Time15, ResultState::Lost, {1, 2, 3, 4}, "15 COLORS TIME - LOST", "Time", "01:23.4", false, true, 705, 6},
      {LevelType::Time18, ResultState::Finished, {1, 18}, "18 COLORS TIME - WIN", "Time", "01:23.4", true, true, 720, 6},
  };
  Launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Open(c.type, 5);
    // The panel cuts the time to tenths: 83456 ms is 83.456 s and shows as 01:23.4, where rounding
    // would give 23.5. The telemetry time, in contrast, is rounded.
    controller()->UpdateResult(c.state, 83456, static_cast<int32_t>(c.counts.size()), c.counts);
    Panel().Show(c.type, 5);
    // Rows must be replaced, not added: if they piled up, the second opening would leave 8 rows
    // instead of 4.
    Panel().Show(c.type, 5);  // a second opening in a row
    Frame(30);
    EXPECT_EQ(TextOf("Canvas/StatisticsPanel/Content/Title"), c.title);
    EXPECT_EQ(TextOf("Canvas/StatisticsPanel/Content/ResultLabel"), c.resultLabel);
    EXPECT_EQ(TextOf("Canvas/StatisticsPanel/Content/ResultValue"), c.resultValue);
    EXPECT_EQ(Active("Canvas/StatisticsPanel/Content/ShareButton"), c.share);
    EXPECT_EQ(Active("Canvas/StatisticsPanel/Content/PlayButton"), c.play);
    EXPECT_FLOAT_EQ(Panel().content->sizeDelta.y, c.height);
    EXPECT_EQ(Find("Canvas/StatisticsPanel/Content/GuessDistribution/Rows")->children().size(), c.rows)
        << "one set of rows";
    auto* share = Find("Canvas/StatisticsPanel/Content/ShareButton")->GetComponent<platform::RectTransform>();
    auto* play = Find("Canvas/StatisticsPanel/Content/PlayButton")->GetComponent<platform::RectTransform>();
    // With both buttons, share ends and play begins at the middle of the width. When play stands
    // alone it spans from 0 to 1 and is 70 high instead of 85.
    if (c.share) {
      EXPECT_EQ(share->anchorMax.x, 0.5f);
      EXPECT_EQ(play->anchorMin.x, 0.5f);
      EXPECT_FLOAT_EQ(play->sizeDelta.y, 85);
    } else if (c.play) {
      EXPECT_EQ(play->anchorMin.x, 0.0f);
      EXPECT_EQ(play->anchorMax.x, 1.0f);
      EXPECT_FLOAT_EQ(play->sizeDelta.y, 70);
    }
    // The exit closes the open panel before it switches scenes, and the 2 s cover both, so the
    // next case gets a new scene.
    sceneController()->ExitToMainMenu();
    Seconds(2);
  }
}

TEST_F(GameSceneTest, ChartRowsPlaceTheCountBesideOrInsideTheBar) {
  Launch();
  Open(LevelType::Normal12, 5);
  auto& chart = *Find("Canvas/StatisticsPanel/Content/GuessDistribution")->GetComponent<Game::Statistics::GuessDistribution>();
  // Each entry is a label, the number of games, the percentage and the mark for the highlighted
  // bar. 9 and 10 per cent sit on either side of the limit at which the count moves into the bar.
  chart.ShowDistibution("Guess distribution", {{"1", 0, 0, false}, {"2", 3, 9, false}, {"3", 4, 10, true}, {"4", 30, 81, false}});
  Frame();
  const char* base = "Canvas/StatisticsPanel/Content/GuessDistribution/Rows/";
  struct Expect {
    const char* row;
    const char* games;
    float pivot;
  };
  // Pivot 0 lets the count run on to the right of its anchor, beside a short bar; pivot 1 makes it
  // end there, inside a long one. No games gives an empty text, not "0".
  for (const Expect& e : {Expect{"Row 1", "", 0}, Expect{"Row 2", "3", 0}, Expect{"Row 3", "4", 1}, Expect{"Row 4", "30", 1}}) {
    SCOPED_TRACE(e.row);
    auto* games = Find(std::string(base) + e.row + "/Bar/Games");
    EXPECT_EQ(games->GetComponent<platform::Text>()->text, e.games);
    EXPECT_EQ(games->GetComponent<platform::RectTransform>()->pivot.x, e.pivot);
  }
  EXPECT_EQ(TextOf(std::string(base) + "Row 2/Percent"), "9 %");
  EXPECT_FLOAT_EQ(Find(std::string(base) + "Row 1/Bar/Fill")->GetComponent<platform::RectTransform>()->anchorMax.x, 0);
  // The colours are read from the current scheme, so the test holds when the scheme's values
  // change.
  auto& colors = Engine::Colors::Colors::Get()->Current.statistics;
  EXPECT_EQ(Find(std::string(base) + "Row 3/Bar/Fill")->GetComponent<platform::Image>()->color, colors.barLast);
  EXPECT_EQ(Find(std::string(base) + "Row 4/Bar/Fill")->GetComponent<platform::Image>()->color, colors.bar);
}

TEST_F(GameSceneTest, ShareHandsTheTextOverAndReportsShareOnceOrTwice) {
  Launch();
  Open(LevelType::Normal12, 123);
  controller()->UpdateResult(ResultState::Finished, 50000, 3, {5, 9, 12});
  Panel().Show(LevelType::Normal12, 123);
  Frame(30);
  // The recording share sheet returns this answer: true stands for a share that was completed,
  // false for one that was cancelled. Both hand over a text, so two are recorded.
  share.answer = true;
  Panel().OnShare();
  share.answer = false;
  Panel().OnShare();
  ASSERT_EQ(share.shared().size(), 2u);
  EXPECT_EQ(share.shared()[0].Subject, "Tintorix");
  // 3/4 is the third of four attempts, taken from the result above. The last line is the game
  // address that Launch puts into the settings.
  EXPECT_EQ(share.shared()[0].Text, "#tintorix - day 123 - 12 colors - 3/4:\n\n5  |  9  |  12\n\nhttps://example.org/tintorix");
  auto events = EventsWhenSent(5);
  // started, finished, then share twice for the completed share and once for the cancelled one.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[2], "n=share");
  EXPECT_EQ(events[3], "n=share");
  EXPECT_EQ(events[4], "n=share");
}

TEST(NumberFormat, SecondsWithOneDecimalRoundHalfAwayFromZero) {
  struct Case {
    int32_t msec;
    const char* separator;
    const char* text;
  };
  // 49 and 50 ms are the two sides of the rounding limit, and -40 must not become "-0.0". At the
  // extremes, adding half a tenth in 32 bits would overflow. The smallest number is written as
  // -2147483647 - 1 because its positive digits don't fit an int. The last case has a separator of
  // two bytes; its literal is split before the 5, which would otherwise be read as part of the hex
  // escape.
  for (const Case& c : {Case{41260, ".", "41.3"}, Case{83500, ",", "83,5"}, Case{0, ".", "0.0"}, Case{49, ".", "0.0"},
                        Case{50, ".", "0.1"}, Case{1050, ".", "1.1"}, Case{-1050, ".", "-1.1"}, Case{-40, ".", "0.0"},
                        Case{2147483647, ".", "2147483.6"}, Case{-2147483647 - 1, ".", "-2147483.6"},
                        Case{83500, "\xd9\xab", "83\xd9\xab" "5"}}) {
    EXPECT_EQ(Game::Utils::NumberFormat::SecondsOneDecimal(c.msec, c.separator), c.text) << c.msec;
  }
}

// The player's locale as the environment names it, built into a private folder (LOCPATH) so
// that the test needs no locale installed on the machine; restored afterwards.
class EnvironmentLocaleTest : public GameSceneTest {
 protected:
  // Must run before the code under test asks for the separator. The folder has to exist before
  // localedef writes to it, and the environment is changed only after the build succeeded. The
  // command's messages are discarded, so its exit status is the one sign of failure.
  void UseLocale(const std::string& name, const std::string& source) {
    const std::string command = "localedef -i " + source + " -f UTF-8 " + (locales / name).string() + " 2>/dev/null";
    std::filesystem::create_directories(locales.path());
    ASSERT_EQ(std::system(command.c_str()), 0) << "localedef (package locales) could not build " << name;
    Set("LOCPATH", locales.path().string());
    Set("LC_ALL", name);
  }
  ~EnvironmentLocaleTest() override {
    for (auto& [key, value] : _saved) {
      if (value)
        setenv(key.c_str(), value->c_str(), 1);
      else
        unsetenv(key.c_str());
    }
  }
  void Set(const std::string& key, const std::string& value) {
    const char* old = std::getenv(key.c_str());
    // The old value is copied before setenv, which may invalidate the pointer from getenv. An
    // unset variable is kept apart from an empty one by nullopt.
    _saved.emplace_back(key, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(key.c_str(), value.c_str(), 1);
  }
  testing_support::TempDir locales;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

// A player whose numbers are written with a decimal comma: the telemetry "time" says 41,3; the
// process's own numeric locale stays the C one, so reading numbers is unchanged.
TEST_F(EnvironmentLocaleTest, TheTimeOfAFinishedPuzzleIsWrittenInThePlayersNumberFormat) {
  UseLocale("de_DE.UTF-8", "de_DE");
  EXPECT_EQ(Game::Utils::NumberFormat::DeviceDecimalSeparator(), ",");
  Launch();
  Open(LevelType::Normal12, 5);
  controller()->UpdateResult(ResultState::Finished, 41260, 2, {5, 12});
  auto events = EventsWhenSent(2);
  ASSERT_EQ(events.size(), 2u);
  // The separator is a comma here, so it is escaped like the commas between the counts: 41,3
  // becomes 41%2c3.
  EXPECT_EQ(events[1], "n=finished&p1=level&pv1=n12_5&p2=correct&pv2=5%2c12&p3=time&pv3=41%2c3");
  EXPECT_STREQ(std::localeconv()->decimal_point, ".") << "the process's locale is left alone";
  EXPECT_DOUBLE_EQ(std::strtod("1.5", nullptr), 1.5);

  // The separator is worked out again on each call, so a change of the environment shows at once,
  // without a new launch.
  Set("LC_ALL", "C");
  EXPECT_EQ(Game::Utils::NumberFormat::DeviceDecimalSeparator(), ".");
  Set("LC_ALL", "xx_XX.UTF-8");
  EXPECT_EQ(Game::Utils::NumberFormat::DeviceDecimalSeparator(), ".") << "a locale that is not there";
}

// Whatever covers the board keeps its taps: an interstitial on screen (the engine's flag), and
// an open dialog through its backdrop, also after another dialog's close has cleared that flag
// (it is a flag, not a count).
TEST_F(GameSceneTest, ATapUnderADialogOrAnInterstitialPlacesNoTile) {
  Launch();
  Open(LevelType::Normal12, 5);
  auto& engine = *Engine::GameEngine::Get();
  // Both cases run in the same opened puzzle, one after the other, so uncover must leave the board
  // as free as it was. The successful tap uses up a slot, and the next case takes the next free
  // one.
  const struct Case {
    const char* name;
    std::function<void()> cover, uncover;
  } cases[] = {
      {"an interstitial", [&] { engine.GamePlayBlocked = true; }, [&] { engine.GamePlayBlocked = false; }},
      {"a dialog whose flag another dialog cleared",
       [&] {
         Panel().Show(LevelType::Normal12, 5);
         // The panel gets time to open and raise the flag. Clearing it afterwards leaves the
         // backdrop as the one thing that can stop the tap.
         Seconds(0.5f);
         engine.GamePlayBlocked = false;
       },
       [&] {
         Panel().Close();
         Seconds(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.cover();
    EXPECT_FALSE(TapAFreeSlot(runtime)) << "the tap went through to the board";
    c.uncover();
    // This second tap gives the first its meaning: the same board takes a tile once uncovered, so
    // the refusal came from the cover.
    EXPECT_TRUE(TapAFreeSlot(runtime)) << "the board takes taps again";
  }
}

}  // namespace
}  // namespace game_scene_test
