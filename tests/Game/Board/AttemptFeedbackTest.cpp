// AttemptFeedbackTest.cpp: what a player sees of the rules while playing: the running time,
// the count badge and checks of a judged attempt, the locks, and the answer after a loss.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "Game/AnswerView.h"
#include "Game/Board/AttemptFeedback.h"
#include "Game/Board/LockMarkers.h"
#include "Game/Results/ResultsManager.h"
#include "platform/DataDirectory.h"
#include "platform/Ui.h"

namespace board_test {
namespace {

using Game::Board::AttemptFeedback;
using Game::Board::LockMarkers;

// Adds the player-facing feedback to the board fixture: a canvas with the count badge, the lock
// markers and the answer view, all wired by hand to the fixture's one board and positioner. A test
// calls Begin, plays attempts through taps on the manual clock, and then reads the active flags,
// the texts and the named children of the tiles. The views are checked frames after the board
// changes, so the number of frames stepped is part of what is tested.
class AttemptFeedbackTest : public BoardFixture {
 protected:
  // The base constructor has already run, so board, positioner and engine are set and can be
  // handed on here.
  AttemptFeedbackTest() {
    auto& canvasObject = Create("Canvas");
    canvasObject.AddComponent<platform::RectTransform>();
    canvas = &canvasObject.AddComponent<platform::Canvas>();

    auto& holder = canvasObject.CreateChild("AttemptFeedback");
    holder.AddComponent<platform::RectTransform>().Stretch();
    auto& badgeObject = holder.CreateChild("CountBadge");
    feedback = &holder.AddComponent<AttemptFeedback>();
    feedback->badge = &badgeObject.AddComponent<platform::RectTransform>();
    feedback->badgeImage = &badgeObject.AddComponent<platform::Image>();
    feedback->badgeText = &badgeObject.CreateChild("Text").AddComponent<platform::Text>();
    feedback->canvas = canvas;
    feedback->board = board;
    feedback->screenPositioner = positioner;

    auto& locks = Create("LockMarkers").AddComponent<LockMarkers>();
    locks.board = board;
    locks.screenPositioner = positioner;

    auto& answerHolder = canvasObject.CreateChild("AnswerView");
    answerHolder.AddComponent<platform::RectTransform>().Stretch();
    // Registered before the results manager is created, so the manager finds a data directory,
    // here a temporary one made for this test alone.
    runtime.SetService(&dataDir);
    auto& results = Create(Game::Results::ResultsManager::kObjectName).AddComponent<Game::Results::ResultsManager>();
    answer = &answerHolder.AddComponent<Game::AnswerView>(*engine, results);
    answer->board = board;
    answer->screenPositioner = positioner;
    answer->canvas = canvas;
    answer->showButton = &answerHolder.CreateChild("ShowAnswerButton");
    answer->showButton->AddComponent<platform::RectTransform>();
    answer->answer = &answerHolder.CreateChild("Answer");
    answer->answer->AddComponent<platform::RectTransform>().Stretch();
  }
  // Ends with the board still blocked: one frame is far short of the 0.3 s pause before the first
  // offer, so tests that need a tile on offer wait for it themselves.
  void Begin() {
    Frame();
    board->LoadLevel(TestLevel12());
    board->StartFirstAttempt();
    Frame();
  }
  bool BadgeShown() const { return feedback->badge->gameObject().activeSelf(); }
  // Counts tiles, left and right, that have a child called `name`. The list is fetched anew on
  // each call because tiles come and go between attempts.
  int Marked(const char* name) const {
    const std::vector<Tile*> tiles = board->GetTiles();
    return static_cast<int>(
        std::count_if(tiles.begin(), tiles.end(), [&](Tile* t) { return t->gameObject().Find(name) != nullptr; }));
  }
  // `attempts` must be exactly what finishes the game: with too few, gameover never comes and
  // FramesUntil gives up; with too many, PlayAttempt waits for an offer that does not come.
  void PlayToTheEnd(const std::function<int(int, const std::vector<int>&)>& choose, int attempts) {
    for (int a = 0; a < attempts; ++a) PlayAttempt(choose);
    FramesUntil([&] { return recorder.Count("gameover") == 1; });
  }

  platform::Canvas* canvas = nullptr;
  AttemptFeedback* feedback = nullptr;
  Game::AnswerView* answer = nullptr;
  // Must stay above dataDir, whose initializer reads dir.path(): members are built in the order of
  // declaration.
  testing_support::TempDir dir;
  platform::DataDirectory dataDir{dir.path()};
};

TEST_F(AttemptFeedbackTest, TheRunningTimeCountsOnlyWhileATileWaitsOnOffer) {
  Begin();
  recorder.onSave = [&](const Game::GameSaver::SavedGame&) { runtime.time().unscaledTime = 10.0; };  // every offer at 10 s
  WaitForOffer();
  runtime.time().unscaledTime = 10.75;
  EXPECT_EQ(board->RunningTimeMsec(), 750) << "on offer: the time since the offer counts";
  // TapAndStep advances one frame before the tap is handled, so the clock is set one kDt early:
  // the tap lands at 11.25 s, 1250 ms after the offer.
  runtime.time().unscaledTime = 11.25 - kDt;
  TapAndStep(FreeRows().front());
  EXPECT_EQ(board->model().timeMsec(), 1250);
  runtime.time().unscaledTime += 30;  // the fill-in, the pause, a turn: none of it counts
  EXPECT_EQ(board->RunningTimeMsec(), 1250) << "blocked: the clock stands at the board's time";
}

TEST_F(AttemptFeedbackTest, AJudgedAttemptShowsItsCountAndChecksTheUnlockedTilesThatStoodRight) {
  Begin();
  // Colour 5 starts in its row and the first free row takes it back there; so does every
  // colour placed into its own row below.
  const int expected = PlayAttempt([](int color, const std::vector<int>& free) {
    // Colours come as 10, 9, 8, 7, 5, 4, 3, 2, 1. Here 10, 8 and 4 reach their own rows, while 2
    // finds row 2 already taken by 7; with the three locked colours the count is 6.
    return color % 2 == 0 && std::find(free.begin(), free.end(), color) != free.end() ? color : free.front();
  });
  ASSERT_GT(expected, 3) << "the attempt must have unlocked colours in place for this test";
  // Stops in the very frame the count appears, which lets the next lines show that the badge
  // follows one frame later.
  FramesUntil([&] { return board->shownCorrectColors().size() == 1; });
  EXPECT_FALSE(BadgeShown()) << "the count comes with the judgement, not before";
  Frame();
  ASSERT_TRUE(BadgeShown());
  EXPECT_EQ(feedback->badgeText->text, std::to_string(expected) + " of 12 right");
  EXPECT_EQ(recorder.Results().back().correctColors, std::vector<int32_t>{expected}) << "the count reported is shown";
  // With a count of 6, three tiles carry a check.
  EXPECT_EQ(Marked("Right"), expected - 3) << "the locked colours carry their lock instead";

  // The extra 0.1 s is about six frames, which covers the fraction lost in the cast to int.
  Step(static_cast<int>((AttemptFeedback::kCheckSeconds + 0.1f) / kDt), kDt);
  EXPECT_EQ(Marked("Right"), 0) << "the checks are brief";
  FramesUntil([&] { return !board->blocked; });
  EXPECT_TRUE(BadgeShown()) << "the badge lasts into the next offer";
  // No margin is needed: the badge has already been up for the frames stepped since the judgement.
  Step(static_cast<int>(AttemptFeedback::kBadgeSeconds / kDt), kDt);
  EXPECT_FALSE(BadgeShown());
}

TEST_F(AttemptFeedbackTest, LocksMarkBothTilesOfTheLockedColoursUntilTheGameEnds) {
  Begin();
  Frame();
  for (Tile* t : board->GetTiles()) {
    // Locked colours sit in their own rows on both sides, so the row alone tells a locked tile:
    // three colours with two tiles each make the six marks below.
    const bool locked = t->row == 0 || t->row == 6 || t->row == 11;
    EXPECT_EQ(t->gameObject().Find(LockMarkers::kMarkName) != nullptr, locked)
        << "colour " << t->color->colorNumber << (t->side == TileSide::Left ? " left" : " right");
  }
  EXPECT_EQ(Marked(LockMarkers::kMarkName), 6);
  PlayToTheEnd(Correct, 1);
  Frame();
  EXPECT_EQ(Marked(LockMarkers::kMarkName), 0) << "the bands of a won game carry no locks";
}

TEST_F(AttemptFeedbackTest, ALossOffersTheAnswerInTheNumberedOrder) {
  Begin();
  PlayAttempt(FirstFree);
  EXPECT_FALSE(answer->offered()) << "nothing to show while attempts are left";
  // FirstFree puts every colour back in the row it came from, so each attempt counts 4 (the locked
  // three and colour 5). With the attempt above, these three make the four that lose.
  PlayToTheEnd(FirstFree, 3);
  Frame();
  ASSERT_TRUE(answer->offered());
  EXPECT_TRUE(answer->showButton->activeSelf());
  answer->OnShowAnswerClick();
  Frame();
  EXPECT_FALSE(answer->showButton->activeSelf());
  // Colour n in row n: lower on the canvas as n grows, each numbered n + 1.
  float lastY = 1e9f;
  // A smaller y is lower on the canvas; lastY starts huge so that colour 0 passes the first
  // comparison.
  for (int n = 0; n < 12; ++n) {
    auto* o = answer->answer->Find("Color " + std::to_string(n));
    ASSERT_NE(o, nullptr) << n;
    const float y = o->GetComponent<platform::RectTransform>()->anchoredPosition.y;
    EXPECT_LT(y, lastY) << "colour " << n;
    lastY = y;
    EXPECT_EQ(o->Find("Number")->GetComponent<platform::Text>()->text, std::to_string(n + 1));
  }
}

TEST_F(AttemptFeedbackTest, AWinOffersNoAnswer) {
  Begin();
  PlayToTheEnd(Correct, 1);
  // Nearly half a second of further frames, so that an answer offered late would also be caught.
  Frame(30);
  EXPECT_FALSE(answer->offered());
}

}  // namespace
}  // namespace board_test
