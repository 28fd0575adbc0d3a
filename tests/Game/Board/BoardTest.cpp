// BoardTest.cpp: whole attempt cycles played through taps at slot centres on a manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "BoardFixture.h"
#include "Engine/Ui/TurnNotice.h"
#include "Game/GameSaver/GameSaver.h"
#include "platform/SpriteRenderer.h"
#include "platform/Ui.h"

namespace board_test {
namespace {

// The counts the board shows, as a vector for comparing.
std::vector<int32_t> Shown(const Game::Board::Board& b) {
  const auto s = b.shownCorrectColors();
  return {s.begin(), s.end()};
}

using Game::Level::LevelType;

// Plays through the same path as a finger: a tap is queued at a slot's centre, the next frame
// hands it to the click input and on to the board, and the recorder keeps what the board reports.
// Since kDt is exact in binary, pauses and slides end on frames that can be counted, and many
// checks depend on that.
class BoardTest : public BoardFixture {
 protected:
  // No frame is stepped after the attempt starts, so a test can count the frames of the opening
  // pause from here.
  void Begin() {
    Frame();
    board->LoadLevel(TestLevel12());
    board->StartFirstAttempt();
  }
  std::vector<int32_t> Rows(TileSide side) const {
    std::vector<int32_t> rows;
    for (Tile* t : Side(side)) rows.push_back(t->row);
    return rows;
  }
  // After a won game: only the right tiles are left, in the centre column, grown to bands.
  void ExpectBands() {
    EXPECT_TRUE(Side(TileSide::Left).empty());
    ASSERT_EQ(Side(TileSide::Right).size(), 12u);
    // x is the column position: 0 is the left column and 1 the centre column where the final order
    // ends up. The scale is checked as a product, because a band has its full size when scale
    // times normal tile size equals the full size.
    for (Tile* t : Side(TileSide::Right)) {
      EXPECT_FLOAT_EQ(t->x, 1);
      EXPECT_FALSE(t->tweening);
      EXPECT_NEAR(t->transform().localScale.x * positioner->tileWidth, positioner->tileFullWidth, 1e-4);
      EXPECT_NEAR(t->transform().localScale.y * positioner->tileHeight, positioner->tileFullHeight, 1e-4);
      EXPECT_NEAR(t->transform().localPosition.x, positioner->GetTilePosition(1, t->row).x, 1e-5);
    }
  }
};

TEST_F(BoardTest, LocksItsColoursAndOffersTheTopUnlockedRowAfterThePause) {
  Begin();
  EXPECT_EQ(Rows(TileSide::Right), (std::vector<int32_t>{0, 6, 11}));
  EXPECT_EQ(CorrectNow(), 3);
  EXPECT_EQ(FreeRows(), (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9, 10}));
  EXPECT_TRUE(board->blocked);

  Frame(19);  // 0.3 s is 19.2 frames of 1/64 s
  EXPECT_EQ(recorder.Count("save"), 0);
  EXPECT_TRUE(board->blocked);
  Frame();
  EXPECT_EQ(recorder.Count("save"), 1);  // saved in the frame of the offer
  EXPECT_FALSE(board->blocked);
  EXPECT_EQ(Offered(), 10);  // the tile in row 1
  EXPECT_TRUE(board->offeredTile()->tweening);

  // A locked row's slot is found under the finger but takes nothing.
  EXPECT_EQ(board->GetSlotAtWorldPosition(board->slots()[6]->transform().position()), board->slots()[6]);
  TapAndStep(6);
  EXPECT_FALSE(board->blocked);
  EXPECT_EQ(board->GetTiles().size(), 15u);
}

// A finger finds a row anywhere in the right half of the board, across the whole row pitch
// (the gaps shared out between neighbours) and out to the safe area's edge: not only on the
// drawn slot. The left half is the waiting tiles', and takes nothing.
TEST_F(BoardTest, ARowIsHitAcrossTheRightHalfAndItsWholePitch) {
  Begin();
  WaitForOffer();
  const float g = positioner->tileWidth, h = positioner->tileHeight, gap = positioner->tileVerticalGap;
  const float pitch = h + gap, col = positioner->tileColumnWidth, d = 0.002f;
  const float safeRight = positioner->worldSafeArea.xMax();
  struct Case {
    const char* what;
    int row;
    float dx, dy;
    int expected;  // -1: none
  } cases[] = {
      {"the centre", 3, 0, 0, 3},
      {"right of the drawn slot", 3, g / 2 + d, 0, 3},
      {"out to the safe area's edge", 3, 0, 0, 3},  // dx set below
      {"left of the drawn slot", 3, -g / 2 - d, 0, 3},
      {"just right of the board's middle", 3, -col + d, 0, 3},
      {"just left of the board's middle", 3, -col - d, 0, -1},
      {"in the gap above, its lower half", 3, 0, pitch / 2 - d / 4, 3},
      {"in the gap above, its upper half", 3, 0, pitch / 2 + d / 4, 2},
      {"in the gap below, its lower half", 3, 0, -pitch / 2 - d / 4, 4},
      {"above the first row by half a gap", 0, 0, pitch / 2 - d / 4, 0},
      {"below the last row by half a gap", 11, 0, -pitch / 2 + d / 4, 11},
      {"above the board", 0, 0, pitch / 2 + d, -1},
      {"below the board", 11, 0, -pitch / 2 - d, -1},
  };
  cases[2].dx = safeRight - board->slots()[3]->transform().position().x - d;
  for (const Case& k : cases) {
    platform::Vec3 c = board->slots()[static_cast<size_t>(k.row)]->transform().position();
    Game::Board::Slot* hit = board->GetSlotAtWorldPosition({c.x + k.dx, c.y + k.dy, 0});
    EXPECT_EQ(hit ? hit->row : -1, k.expected) << k.what;
  }

  // A real press beside the drawn slot, between the columns, places there.
  const platform::Vec2 beside = SlotScreenPoint(3, {-(col + g / 2) / 2, pitch / 2 - d / 4});
  runtime.input().QueuePress(beside);
  runtime.input().QueueRelease(beside);
  Frame();
  EXPECT_TRUE(board->blocked);
  EXPECT_FALSE(board->slots()[3]->slotEnabled);
}

// A phone on its side: the notice stands over the board, taps go nowhere and the offer's time
// stands still; upright again, the same offer goes on from the time it had.
TEST_F(BoardTest, ThePuzzleWaitsWhileThePhoneIsOnItsSide) {
  auto& notice = Create("TurnNotice").AddComponent<Engine::Ui::TurnNotice>();
  board->turnNotice = &notice;
  clickController->turnNotice = &notice;
  runtime.screen().touchScreen = true;
  Begin();
  WaitForOffer();
  Frame(32);  // half a second on offer
  const int32_t before = board->RunningTimeMsec();
  EXPECT_NEAR(before, 500, 20);
  std::swap(runtime.screen().width, runtime.screen().height);  // 1000 x 500: on its side
  Frame(2);
  ASSERT_TRUE(notice.shown());
  const int32_t turned = board->RunningTimeMsec();
  Frame(640);  // ten seconds on its side
  TapAndStep(3);
  EXPECT_TRUE(board->slots()[3]->slotEnabled) << "a tap under the notice was placed";
  EXPECT_EQ(board->RunningTimeMsec(), turned);
  std::swap(runtime.screen().width, runtime.screen().height);
  Frame(2);
  ASSERT_FALSE(notice.shown());
  EXPECT_LT(board->RunningTimeMsec(), before + 100) << "the time on the side was counted";
  TapAndStep(3);
  EXPECT_FALSE(board->slots()[3]->slotEnabled);
}

// A control drawn over a row's band (a panel's button, a hint) keeps its taps: the press is the
// control's, not the board's.
TEST_F(BoardTest, APressOnAControlOverARowIsTheControls) {
  runtime.screen().width = 500;
  auto& root = Create("Canvas");
  root.AddComponent<platform::RectTransform>();
  root.AddComponent<platform::Canvas>().referenceResolution = {500, 1000};
  Create("EventSystem").AddComponent<platform::EventSystem>();
  Begin();
  WaitForOffer();
  // A button over the right edge of row 4's band, clear of its drawn slot.
  const platform::Vec2 p = SlotScreenPoint(4, {positioner->tileWidth / 2 + 0.05f, 0});
  auto& button = root.CreateChild("Button");
  auto& rt = button.AddComponent<platform::RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 1};
  rt.pivot = {0.5f, 0.5f};
  rt.anchoredPosition = {p.x, -p.y};
  rt.sizeDelta = {8, 8};
  button.AddComponent<platform::Image>();
  int clicks = 0;
  button.AddComponent<platform::Button>().onClick = [&] { ++clicks; };
  ASSERT_EQ(board->GetSlotAtWorldPosition(platform::Camera::Main()->ScreenToWorldPoint(p)), board->slots()[4])
      << "the button lies over the row's band";
  runtime.input().QueuePress(p);
  runtime.input().QueueRelease(p);
  Frame(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(board->slots()[4]->slotEnabled) << "the board took the control's tap";
  EXPECT_FALSE(board->blocked);
  // Beside the control the same row still takes a tap.
  TapAndStep(4);
  EXPECT_FALSE(board->slots()[4]->slotEnabled);
}

TEST_F(BoardTest, WinsInTheFirstAttemptAndGrowsTheBands) {
  Begin();
  EXPECT_EQ(PlayAttempt(Correct), 12);
  EXPECT_TRUE(board->shownCorrectColors().empty()) << "judged only after the fill-in and 0.5 s";
  FramesUntil([&] { return recorder.Count("gameover") == 1; });

  EXPECT_EQ(Shown(*board), (std::vector<int32_t>{12}));
  auto results = recorder.Results();
  ASSERT_EQ(results.size(), 1u) << "no Started report in a one-attempt game";
  EXPECT_EQ(results[0].state, ResultState::Finished);
  EXPECT_EQ(results[0].attempts, 1);
  EXPECT_EQ(results[0].correctColors, (std::vector<int32_t>{12}));
  EXPECT_EQ(results[0].timeMsec, board->model().timeMsec());
  EXPECT_EQ(recorder.Count("save"), 10);  // nine offers and the end
  ASSERT_GE(recorder.reports.size(), 4u);
  auto tail = std::vector<Report>(recorder.reports.end() - 4, recorder.reports.end());
  EXPECT_EQ(tail[0].what + "," + tail[1].what + "," + tail[2].what + "," + tail[3].what, "save,result,disable,gameover");
  // Slide to the centre (0.5 s), one frame to see it, grow (1 s), one frame, then 0.25 s.
  EXPECT_EQ(tail[3].frame - tail[1].frame, 33u + 65u + 16u);
  ExpectBands();
  EXPECT_EQ(scene->FindObject("Tile 1 L"), nullptr);
  EXPECT_NE(scene->FindObject("Tile 1 R"), nullptr);
  EXPECT_TRUE(board->blocked);
}

TEST_F(BoardTest, WinsInTheFourthAttemptAfterThreeTurns) {
  Begin();
  int labelCalls = 0;
  recorder.onLabels = [&] {
    ++labelCalls;
    // The header follows only once the placed tiles are back in the left column.
    EXPECT_EQ(board->model().attemptIdx(), labelCalls);
    EXPECT_EQ(board->model().placementIdx(), 0);
    EXPECT_EQ(Side(TileSide::Left).size(), 12u);
    std::set<std::string> names;
    for (Tile* t : Side(TileSide::Left)) {
      EXPECT_FLOAT_EQ(t->x, 0);
      if (t->row % 6 != 0 && t->row != 11) {
        EXPECT_FALSE(t->placed);
      }
      // A driver finds a tile by its name: it follows the tile back to the left column.
      EXPECT_EQ(t->gameObject().name(), "Tile " + std::to_string(t->color->colorNumber) + " L");
      names.insert(t->gameObject().name());
    }
    EXPECT_EQ(names.size(), 12u) << "no two tiles share a name";
    EXPECT_EQ(FreeRows(), (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9, 10}));
  };
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_EQ(PlayAttempt(FirstFree), 4);
    FramesUntil([&] { return !board->blocked; });
    EXPECT_EQ(Shown(*board), std::vector<int32_t>(static_cast<size_t>(attempt + 1), 4));
    auto started = recorder.Results().back();
    EXPECT_EQ(started.state, ResultState::Started);
    EXPECT_EQ(started.attempts, attempt + 1);
    EXPECT_EQ(board->offeredTile()->row, 1) << "each attempt starts with the top unlocked row";
  }
  EXPECT_EQ(labelCalls, 3);
  EXPECT_EQ(PlayAttempt(Correct), 12);
  FramesUntil([&] { return recorder.Count("gameover") == 1; });
  auto results = recorder.Results();
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[3].state, ResultState::Finished);
  EXPECT_EQ(results[3].attempts, 4);
  EXPECT_EQ(results[3].correctColors, (std::vector<int32_t>{4, 4, 4, 12}));
  ExpectBands();
}

TEST_F(BoardTest, LosesAfterFourAttemptsWithFourCounts) {
  Begin();
  std::vector<int32_t> expected;
  for (int attempt = 0; attempt < 4; ++attempt) {
    int placed = 0;
    // Attempt k places its first k tiles correctly, the rest in the first free slot.
    int count = PlayAttempt([&](int color, const std::vector<int>& free) {
      int row = placed++ < attempt ? color : free.front();
      return row;
    });
    ASSERT_LT(count, 12);
    expected.push_back(count);
    if (attempt < 3) FramesUntil([&] { return !board->blocked; });
  }
  FramesUntil([&] { return recorder.Count("gameover") == 1; });
  auto results = recorder.Results();
  ASSERT_EQ(results.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(results[static_cast<size_t>(i)].state, ResultState::Started);
    EXPECT_EQ(results[static_cast<size_t>(i)].correctColors,
              std::vector<int32_t>(expected.begin(), expected.begin() + i + 1));
  }
  EXPECT_EQ(results[3].state, ResultState::Lost);
  EXPECT_EQ(results[3].attempts, 4);
  EXPECT_EQ(results[3].correctColors, expected);
  EXPECT_EQ(Shown(*board), expected);
  // The last order stays in the centre column at normal size.
  EXPECT_TRUE(Side(TileSide::Left).empty());
  for (Tile* t : Side(TileSide::Right)) {
    EXPECT_FLOAT_EQ(t->x, 1);
    EXPECT_FLOAT_EQ(t->transform().localScale.y, 1);
  }
  EXPECT_EQ(recorder.Count("disable"), 1);
}

// The save report carries the model's state; what is drawn must be the same board then.
TEST_F(BoardTest, EverySavedGameIsTheBoardAsDrawn) {
  int saves = 0;
  recorder.onSave = [&](const Game::GameSaver::SavedGame& game) {
    ++saves;
    std::vector<Game::GameSaver::SavedTile> drawn;
    for (Tile* t : board->GetTiles()) drawn.push_back({t->color->colorNumber, t->side, t->row, t->placed});
    EXPECT_EQ(game.Tiles, drawn) << "save " << saves;
    EXPECT_EQ(game.AttemptIdx, board->model().attemptIdx());
    EXPECT_EQ(game.PlacementIdx, board->model().placementIdx());
    EXPECT_EQ(game.CorrectColors, board->model().correctColors());
  };
  Begin();
  for (int attempt = 0; attempt < 4; ++attempt) PlayAttempt(FirstFree);
  FramesUntil([&] { return recorder.Count("gameover") == 1; });
  EXPECT_EQ(saves, 4 * 9 + 1);
}

TEST_F(BoardTest, ElapsedTimeRoundsExactHalvesToEven) {
  Begin();
  // Every offer happens at 0.5 s of the unscaled clock; each tap comes after a set time.
  recorder.onSave = [&](const auto&) { runtime.time().unscaledTime = 0.5; };
  const struct {
    double tapAt;
    int32_t total;
  } taps[] = {{1.7345, 1234}, {1.7355, 1234 + 1236}, {0.5004, 2470}};
  for (auto& tap : taps) {
    WaitForOffer();
    runtime.time().unscaledTime = tap.tapAt - kDt;
    TapAndStep(FreeRows().front());
    EXPECT_EQ(board->model().timeMsec(), tap.total) << "tap at " << tap.tapAt;
  }
}

TEST_F(BoardTest, ATapDuringTheOfferSlideStopsItAndTheTileSlidesBackTwoFramesLater) {
  Begin();
  WaitForOffer();
  Tile* tile = board->offeredTile();
  Frame(3);
  const float stopped = tile->x;
  // The offer slides from 0 to 0.25 in 0.25 s, which is 16 frames. After three of them the eased
  // share is 4 * (3 / 16)^3 = 0.0264, so the tile has only reached about 0.0066.
  EXPECT_NEAR(stopped, 0.25f * platform::Evaluate(platform::Ease::InOutCubic, 3.0f / 16), 1e-6);
  TapAndStep(1);
  EXPECT_FLOAT_EQ(tile->x, stopped);
  EXPECT_FALSE(tile->tweening);
  EXPECT_TRUE(tile->placed);
  EXPECT_TRUE(tile->circleSprite->enabled());
  // A placed tile is added at the end of the list, so the last one is the new right tile.
  auto* placedTile = board->GetTiles().back();
  EXPECT_EQ(placedTile->side, TileSide::Right);
  EXPECT_EQ(placedTile->backgroundSprite->size.y, 0) << "nothing of a new tile shows in its first frame";
  Frame();
  EXPECT_FLOAT_EQ(tile->x, stopped);
  EXPECT_FALSE(tile->tweening);
  // The second frame after the tap starts the slide back. It begins at the place where the tile
  // stopped, so there is no jump.
  Frame();
  EXPECT_TRUE(tile->tweening);
  EXPECT_FLOAT_EQ(tile->x, stopped);
  EXPECT_EQ(FramesUntil([&] { return !tile->tweening; }), 16);  // 0.25 s
  EXPECT_FLOAT_EQ(tile->x, 0);
  EXPECT_NEAR(tile->transform().localPosition.x, positioner->GetTilePosition(0, tile->row).x, 1e-6);
  EXPECT_FLOAT_EQ(placedTile->transform().localScale.y, 1);

  // A tap after the slide has ended sends the tile back at once.
  WaitForOffer();
  Tile* next = board->offeredTile();
  FramesUntil([&] { return !next->tweening; });
  EXPECT_FLOAT_EQ(next->x, 0.25f);
  TapAndStep(FreeRows().front());
  EXPECT_TRUE(next->tweening);
}

TEST_F(BoardTest, TapsDoNothingWhileTheBoardTurns) {
  Begin();
  PlayAttempt(FirstFree);
  const int saves = recorder.Count("save");
  size_t tiles = board->GetTiles().size();
  while (recorder.Count("labels") == 0) {
    QueueTap(1);
    Frame();
    EXPECT_LE(board->GetTiles().size(), tiles);
    tiles = board->GetTiles().size();
    if (recorder.Count("labels") == 0) {
      EXPECT_TRUE(board->blocked);
      EXPECT_EQ(recorder.Count("save"), saves);
      EXPECT_TRUE(FreeRows().empty());
    }
  }
  EXPECT_EQ(recorder.Count("save"), saves + 1);
  EXPECT_FALSE(board->blocked);
  EXPECT_EQ(board->model().placementIdx(), 0);
  EXPECT_EQ(Side(TileSide::Left).size(), 12u);
  EXPECT_EQ(Side(TileSide::Right).size(), 3u);
  Frame(5);
  EXPECT_FALSE(board->blocked) << "no stale tap reached the new attempt";
}

// The player's way back into a puzzle: the saver's checked find, then the board.
bool Restore(Game::GameSaver::GameSaver& saver, Game::Board::Board& board, int level) {
  auto found = saver.Find(LevelType::Normal12, level, TestLevel12());
  if (!found.game) return false;
  board.LoadSavedGame(*found.game);
  return true;
}

TEST_F(BoardTest, ARestoredGameRebuildsTheTilesAndOffersTheSameTileAfterThePause) {
  testing_support::TempDir dir;
  auto& saver = Create("GameSaver").AddComponent<Game::GameSaver::GameSaver>();
  saver.SetDirectory(dir.path());
  recorder.onSave = [&](const auto& game) { saver.Save(LevelType::Normal12, 46, game); };

  Begin();
  PlayAttempt(FirstFree);
  for (int i = 0; i < 2; ++i) {
    WaitForOffer();
    TapAndStep(Offered());
  }
  WaitForOffer();
  const auto before = board->CaptureSavedGame();
  const int offered = Offered();
  EXPECT_EQ(before.AttemptIdx, 1);
  EXPECT_EQ(before.PlacementIdx, 2);
  EXPECT_EQ(before.CorrectColors, (std::vector<int32_t>{4}));

  // The scene goes; a new one opens the same puzzle. (Input and board go together in a scene.)
  clickController->board = nullptr;
  platform::Destroy(board->gameObject());
  Frame();
  board = &NewBoard();
  clickController->board = board;
  board->LoadLevel(TestLevel12());
  EXPECT_FALSE(Restore(saver, *board, 45)) << "an earlier day's game is ignored";
  ASSERT_TRUE(Restore(saver, *board, 46));
  EXPECT_EQ(board->CaptureSavedGame(), before);
  EXPECT_TRUE(board->blocked);
  EXPECT_EQ(FreeRows().size(), 7u);  // the two placed in this attempt and the locked ones are off

  const int saves = recorder.Count("save");
  board->StartNextPlacement(true);
  Frame(19);
  EXPECT_TRUE(board->blocked);
  EXPECT_EQ(recorder.Count("save"), saves);
  Frame();
  EXPECT_FALSE(board->blocked);
  EXPECT_EQ(Offered(), offered);
  EXPECT_EQ(recorder.Count("save"), saves + 1);
}

TEST_F(BoardTest, AWonGameOpenedAgainShowsItsBandsWithoutReporting) {
  testing_support::TempDir dir;
  auto& saver = Create("GameSaver").AddComponent<Game::GameSaver::GameSaver>();
  saver.SetDirectory(dir.path());
  recorder.onSave = [&](const auto& game) { saver.Save(LevelType::Normal12, 46, game); };
  Begin();
  PlayAttempt(Correct);
  FramesUntil([&] { return recorder.Count("gameover") == 1; });

  clickController->board = nullptr;
  platform::Destroy(board->gameObject());
  Frame();
  recorder.reports.clear();
  board = &NewBoard();
  board->LoadLevel(TestLevel12());
  ASSERT_TRUE(Restore(saver, *board, 46));
  board->GameOverAfterLoad(ResultState::Finished);
  for (Tile* t : Side(TileSide::Right)) EXPECT_FLOAT_EQ(t->x, 1);  // at once, no slide
  FramesUntil([&] { return recorder.Count("gameover") == 1; });
  EXPECT_EQ(recorder.Sequence(), "disable,gameover");
  ExpectBands();
}

}  // namespace
}  // namespace board_test
