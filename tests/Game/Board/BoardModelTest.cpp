// BoardModelTest.cpp: the puzzle's rules on the pure model: placements in, counts and outcomes out.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Game/Board/BoardModel.h"
#include "Game/Level/LevelData.h"

namespace {

using Game::Board::AttemptOutcome;
using Game::Board::BoardModel;
using Game::Board::BoardTile;
using Game::Board::Judgement;
using Game::Board::TileSide;
using Game::Level::LevelData;
using Game::Level::LevelType;
using Game::Results::ResultState;

// 8 colours, 0 and 7 locked, the others upside down: the rows 1..6 offer colours 6, 5, .., 1.
LevelData Tutorial() {
  // The model works on colour numbers, so the colours themselves stay default. The order list
  // reads the same both ways: row 1 goes with colour 6 and row 6 with colour 1.
  return {LevelType::Tutorial8, std::vector<platform::Color>(8), {0, 7}, {0, 6, 5, 4, 3, 2, 1, 7}};
}

// Gives the colour first and its row second. It needs a started attempt that is not over, since
// Offer has a tile to return only then.
std::vector<int32_t> Offered(const BoardModel& m) { return {m.Offer().colorNumber, m.Offer().row}; }

// Plays `attempts` (the row chosen for each offered tile, in offer order) and checks each
// judgement as it comes.
void Play(BoardModel& m, const std::vector<std::vector<int32_t>>& attempts, const std::vector<Judgement>& expected) {
  // A failed ASSERT leaves only this helper, so the caller's own checks still run afterwards. The
  // model must come in freshly started, because the indices are compared from 0.
  ASSERT_EQ(attempts.size(), expected.size());
  for (size_t a = 0; a < attempts.size(); ++a) {
    for (size_t p = 0; p < attempts[a].size(); ++p) {
      ASSERT_EQ(m.attemptIdx(), static_cast<int32_t>(a));
      ASSERT_EQ(m.placementIdx(), static_cast<int32_t>(p));
      ASSERT_FALSE(m.Outcome());
      // Only the placement that completes an attempt returns a judgement. Unless the game is over,
      // that same call also prepares the next attempt, so both indices already fit when the loop
      // goes on.
      const std::optional<Judgement> judged = m.Place(attempts[a][p], 0);
      if (p + 1 < attempts[a].size()) {
        ASSERT_FALSE(judged) << "attempt " << a << " placement " << p;
      } else {
        ASSERT_TRUE(judged) << "attempt " << a << " is complete";
        EXPECT_EQ(*judged, expected[a]) << "attempt " << a;
      }
    }
  }
}

// A judgement holds the attempts played so far, the right colours with the locked ones included,
// and what follows. In the last case colours 2 and 1 are swapped, which gives 6 of 8; 7 cannot
// occur, since a single misplaced colour would have only its own row left.
TEST(BoardModel, AttemptsAreJudgedAsTheTableSays) {
  const std::vector<int32_t> reversed = {6, 5, 4, 3, 2, 1};  // every offered colour to its row
  // Putting every tile back leaves the order as it was, so this list can be repeated, and
  // `reversed` still solves the board after it. Only the two locked colours count.
  const std::vector<int32_t> asOffered = {1, 2, 3, 4, 5, 6};  // each back to the row it came from
  const struct Case {
    const char* name;
    std::vector<std::vector<int32_t>> attempts;
    std::vector<Judgement> judged;
    std::optional<ResultState> outcome;
  } cases[] = {
      {"solved at once", {reversed}, {{1, 8, AttemptOutcome::Won}}, ResultState::Finished},
      {"only the locked colours right, three times, then solved: a fourth-attempt win",
       {asOffered, asOffered, asOffered, reversed},
       {{1, 2, AttemptOutcome::NextAttempt},
        {2, 2, AttemptOutcome::NextAttempt},
        {3, 2, AttemptOutcome::NextAttempt},
        {4, 8, AttemptOutcome::Won}},
       ResultState::Finished},
      {"four unsolved attempts lose",
       {asOffered, asOffered, asOffered, asOffered},
       {{1, 2, AttemptOutcome::NextAttempt},
        {2, 2, AttemptOutcome::NextAttempt},
        {3, 2, AttemptOutcome::NextAttempt},
        {4, 2, AttemptOutcome::Lost}},
       ResultState::Lost},
      // Colours 6 and 3 land right; both go back and the next attempt offers the left column
      // in the order the player left it: rows 1..6 hold 5, 4, 3, 2, 1, 6.
      {"right colours are placed again, from the order the player gave",
       {{6, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 6}},
       {{1, 4, AttemptOutcome::NextAttempt}, {2, 8, AttemptOutcome::Won}},
       ResultState::Finished},
      {"one short in the last attempt is still a loss",
       {asOffered, asOffered, asOffered, {6, 5, 4, 3, 1, 2}},
       {{1, 2, AttemptOutcome::NextAttempt},
        {2, 2, AttemptOutcome::NextAttempt},
        {3, 2, AttemptOutcome::NextAttempt},
        {4, 6, AttemptOutcome::Lost}},
       ResultState::Lost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardModel m(Tutorial());
    m.StartFirstAttempt();
    Play(m, c.attempts, c.judged);
    EXPECT_EQ(m.Outcome(), c.outcome);
    // The model keeps one count for each judged attempt, the final one included.
    std::vector<int32_t> counts;
    for (const Judgement& j : c.judged) counts.push_back(j.correctCount);
    EXPECT_EQ(m.correctColors(), counts);
    for (int32_t row = 0; row < 8; ++row) EXPECT_FALSE(m.CanPlace(row)) << "nothing is placed after the end";
    EXPECT_THROW(m.Place(1, 0), std::logic_error);
  }
}

// The end rule, the one place every other part asks: the board's judging, its outcome, the
// saved-game check and the tutorial's and badge's "over".
TEST(BoardModel, TheEndRuleAsTheTableSays) {
  const struct {
    int32_t attemptIdx, correct, colors;
    AttemptOutcome outcome;
    std::optional<ResultState> state;
  } cases[] = {
      {0, 8, 8, AttemptOutcome::Won, ResultState::Finished},      // solved at once
      {3, 8, 8, AttemptOutcome::Won, ResultState::Finished},      // solved in the last attempt: a win, not a loss
      {3, 7, 8, AttemptOutcome::Lost, ResultState::Lost},         // the last attempt unsolved
      {3, 2, 8, AttemptOutcome::Lost, ResultState::Lost},         // only the locked colours
      {2, 7, 8, AttemptOutcome::NextAttempt, std::nullopt},       // one short, an attempt left
      {0, 2, 8, AttemptOutcome::NextAttempt, std::nullopt},
      {1, 18, 18, AttemptOutcome::Won, ResultState::Finished},
      {2, 17, 18, AttemptOutcome::NextAttempt, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.attemptIdx) + ":" + std::to_string(c.correct) + "/" + std::to_string(c.colors);
    EXPECT_EQ(BoardModel::Judge(c.attemptIdx, c.correct, c.colors), c.outcome) << name;
    EXPECT_EQ(BoardModel::EndState(c.outcome), c.state) << name;
  }
}

TEST(BoardModel, TheFirstAttemptLocksItsColoursAndOffersTheTopUnlockedRow) {
  BoardModel m(LevelData{LevelType::Normal12,
                         std::vector<platform::Color>(12),
                         {0, 6, 11},
                         {0, 10, 9, 8, 7, 5, 6, 4, 3, 2, 1, 11}});
  EXPECT_FALSE(m.Outcome()) << "a board before its first attempt is not over";
  for (int32_t locked : {0, 6, 11}) EXPECT_FALSE(m.CanPlace(locked)) << "locked row " << locked << ", even with its slot empty";
  m.StartFirstAttempt();
  EXPECT_EQ(m.placementOrder(), (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 8, 9, 10}));
  EXPECT_EQ(m.CorrectColorCount(), 3);
  ASSERT_EQ(m.tiles().size(), 15u);
  EXPECT_EQ(m.tiles()[12], (BoardTile{0, TileSide::Right, 0, false}));
  EXPECT_EQ(m.tiles()[13], (BoardTile{6, TileSide::Right, 6, false}));
  EXPECT_TRUE(m.tiles()[6].placed) << "the locked colour's left tile";
  EXPECT_EQ(Offered(m), (std::vector<int32_t>{10, 1}));  // colour 10 waits in row 1
  EXPECT_FALSE(m.CanPlace(6)) << "locked";
  EXPECT_FALSE(m.CanPlace(12)) << "not on the board";
  EXPECT_FALSE(m.CanPlace(-1));
  EXPECT_TRUE(m.CanPlace(5));
  EXPECT_FALSE(m.Place(5, 0));
  EXPECT_FALSE(m.CanPlace(5)) << "filled in this attempt";
  EXPECT_THROW(m.Place(5, 0), std::logic_error);
  EXPECT_EQ(m.tiles().size(), 16u) << "a refused placement changes nothing";
  EXPECT_EQ(Offered(m), (std::vector<int32_t>{9, 2}));
}

TEST(BoardModel, ThinkingTimeRoundsHalvesToEvenAndNeverGoesBackOrOverflows) {
  const struct {
    double elapsedMsec;
    int32_t total;
  } placements[] = {{1234.5, 1234}, {1235.5, 1234 + 1236}, {0.4, 2470}, {-800, 2470}, {1e300, 2147483647}, {5, 2147483647}};
  // The six placements make up exactly one attempt. 1234.5 goes to 1234 and 1235.5 to 1236,
  // together 2470; 0.4 and -800 add nothing; 1e300 takes the total to the int32 maximum, where the
  // last 5 leaves it.
  BoardModel m(Tutorial());
  m.StartFirstAttempt();
  for (const auto& p : placements) {
    m.Place(m.Offer().row, p.elapsedMsec);
    EXPECT_EQ(m.timeMsec(), p.total) << p.elapsedMsec;
  }
}

// Saved times reach the model only after the saved-game check, which refuses negative ones;
// should one come anyway the sum stays a plain sum, with no signed overflow on the way.
TEST(BoardModel, AStartingTimeAtEitherLimitAddsWithoutOverflow) {
  for (int32_t start : {-5, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max() - 10}) {
    SCOPED_TRACE(start);
    BoardModel m(Tutorial());
    m.StartFirstAttempt();
    // A real save with only its time replaced, so Restore has nothing else to object to.
    auto saved = m.ToSavedGame(1);
    saved.TimeMsec = start;
    m.Restore(saved);
    m.Place(m.Offer().row, 2000);
    // The expected sum is taken in 64 bits and capped only at the top: -5 gives 1995, the minimum
    // gives -2147481648, and the maximum less 10 stops at 2147483647.
    EXPECT_EQ(m.timeMsec(), std::min<int64_t>(int64_t{start} + 2000, std::numeric_limits<int32_t>::max()));
  }
}

TEST(BoardModel, ASavedGameRestoresTheSamePlayAndABadOneChangesNothing) {
  BoardModel played(Tutorial());
  played.StartFirstAttempt();
  for (int32_t row : {1, 2, 3, 4, 5, 6, 6, 5}) played.Place(row, 100);  // into attempt 2
  const auto saved = played.ToSavedGame(46);
  EXPECT_EQ(saved.Level, 46);
  EXPECT_EQ(saved.AttemptIdx, 1);
  EXPECT_EQ(saved.PlacementIdx, 2);
  EXPECT_EQ(saved.TimeMsec, 800);
  EXPECT_EQ(saved.CorrectColors, (std::vector<int32_t>{2}));

  BoardModel restored(Tutorial());
  restored.Restore(saved);
  EXPECT_EQ(restored.ToSavedGame(46), saved);
  EXPECT_EQ(Offered(restored), Offered(played));
  for (BoardModel* m : {&played, &restored}) {
    for (int32_t row : {4, 3, 2}) m->Place(row, 0);
    EXPECT_EQ(m->Place(1, 0), (Judgement{2, 8, AttemptOutcome::Won}));
  }
  EXPECT_EQ(restored.ToSavedGame(0), played.ToSavedGame(0));

  // Each index one step outside the 8-colour board, on both sides of it.
  for (auto spoil : {+[](Game::GameSaver::SavedGame& g) { g.Tiles.back().ColorNumber = 8; },
                     +[](Game::GameSaver::SavedGame& g) { g.Tiles.back().ColorNumber = -1; },
                     +[](Game::GameSaver::SavedGame& g) { g.Tiles.front().Row = 8; },
                     +[](Game::GameSaver::SavedGame& g) { g.Tiles.front().Row = -1; }}) {
    BoardModel m(Tutorial());
    m.StartFirstAttempt();
    const auto before = m.ToSavedGame(0);
    auto bad = saved;
    spoil(bad);
    EXPECT_THROW(m.Restore(bad), std::out_of_range);
    EXPECT_EQ(m.ToSavedGame(0), before);
  }
}

TEST(BoardModel, AnEndSaveRestoresAsEnded) {
  BoardModel won(Tutorial());
  won.StartFirstAttempt();
  for (int32_t row : {6, 5, 4, 3, 2, 1}) won.Place(row, 0);
  BoardModel lost(Tutorial());
  lost.StartFirstAttempt();
  for (int a = 0; a < 4; ++a)
    for (int32_t row : {1, 2, 3, 4, 5, 6}) lost.Place(row, 0);
  for (const BoardModel* ended : {&won, &lost}) {
    // Restored into a model that never started an attempt, so the outcome can come only from the
    // save.
    BoardModel restored(Tutorial());
    restored.Restore(ended->ToSavedGame(3));
    EXPECT_EQ(restored.Outcome(), ended->Outcome());
  }
  EXPECT_THROW(BoardModel().Offer(), std::out_of_range);
  EXPECT_FALSE(BoardModel().Outcome());
}

}  // namespace
