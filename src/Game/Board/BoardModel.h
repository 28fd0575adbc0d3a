// BoardModel.h: the rules of one puzzle as a value: what is on the board, placing, judging.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Game/Board/TileSide.h"
#include "Game/GameSaver/SavedGame.h"
#include "Game/Results/ResultState.h"
#include "platform/Math.h"

namespace Game::Level {
struct LevelData;
}

namespace Game::Board {

// One tile as the rules see it. The board's view draws one Tile per entry, in the same order.
struct BoardTile {
  int32_t colorNumber = 0;  // also the row it belongs in
  TileSide side = TileSide::Left;
  int32_t row = 0;
  bool placed = false;  // a left tile placed in this attempt, or standing in a locked row

  bool operator==(const BoardTile&) const = default;
};

enum class AttemptOutcome { NextAttempt, Won, Lost };

// The judging of a completed attempt.
struct Judgement {
  int32_t attempts = 0;      // the attempt just judged, counted from 1
  int32_t correctCount = 0;  // colours in their own row, locked ones included
  AttemptOutcome outcome = AttemptOutcome::NextAttempt;

  bool operator==(const Judgement&) const = default;
};

// Rows count from 0 at the top; a colour's number is the row it belongs in. No clock, no
// drawing: a move changes the value at once and says what happened, and the board's view
// animates it afterwards. Every operation leaves the value as it was when it throws.
class BoardModel {
 public:
  static constexpr int32_t kAttempts = 4;  // per puzzle

  BoardModel() = default;  // no level: no tiles, no outcome
  // Every colour in its start row of the left column, nothing placed yet. Throws
  // std::out_of_range when the start order is shorter than the colours.
  explicit BoardModel(const Level::LevelData& level);

  // --- moves
  // Attempt 0: the locked colours appear in their right-column rows, their left tiles placed.
  void StartFirstAttempt();
  // The left tile on offer: the one in row placementOrder()[placementIdx()]. Throws
  // std::out_of_range when there is none (no level, or a placement index beyond the order).
  const BoardTile& Offer() const;
  // Whether the tile on offer may go to `row`: in play, on the board, not locked, not filled.
  bool CanPlace(int32_t row) const;
  // Places the tile on offer into `row` and adds the thinking time (rounded half to even,
  // never negative, the sum capped at the 32-bit limit). None while tiles are left to place in
  // this attempt; otherwise the judged attempt, after which the model already stands at the
  // next attempt's first offer (every unlocked placed colour back on the left, unplaced, in
  // the row the player gave it) or at the end. Throws std::logic_error unless CanPlace(row).
  std::optional<Judgement> Place(int32_t row, double elapsedMsec);

  // `timeMsec` with `elapsedMsec` of thinking added as Place adds it: rounded half to even,
  // never negative, capped at the 32-bit limit.
  static int32_t TimeAfter(int32_t timeMsec, double elapsedMsec);

  // The end rule, written here alone: what an attempt (counted from 0) judged with
  // `correctCount` colours in their rows comes to. Solved comes first: a last attempt that
  // solves the puzzle is a win; an unsolved last attempt loses; any other goes on.
  static AttemptOutcome Judge(int32_t attemptIdx, int32_t correctCount, int32_t colorCount);
  // The result state an outcome ends in: Finished, Lost, or none while the puzzle goes on.
  static std::optional<Results::ResultState> EndState(AttemptOutcome outcome);

  // Finished once solved, Lost once the last attempt is judged unsolved; none while in play.
  std::optional<Results::ResultState> Outcome() const;

  // --- the saved game
  GameSaver::SavedGame ToSavedGame(int32_t level) const;
  // Takes counters, time and tiles from `savedGame`; the level's colours, locked rows and
  // placement order stay. Throws std::out_of_range when a tile names a colour or row the
  // level does not have.
  void Restore(const GameSaver::SavedGame& savedGame);

  // --- reading
  int32_t attemptIdx() const { return _attemptIdx; }      // 0..3
  int32_t placementIdx() const { return _placementIdx; }  // index into placementOrder()
  int32_t timeMsec() const { return _timeMsec; }           // thinking time: offer to slot choice
  const std::vector<int32_t>& correctColors() const { return _correctColors; }  // per judged attempt
  const std::vector<BoardTile>& tiles() const { return _tiles; }  // creation order, left and right
  const std::vector<platform::Color>& colors() const { return _colors; }  // index = colour number
  const std::vector<int32_t>& lockedColors() const { return _lockedColors; }
  const std::vector<int32_t>& placementOrder() const { return _placementOrder; }
  int32_t colorCount() const { return static_cast<int32_t>(_colors.size()); }
  bool IsRowLocked(int32_t row) const;
  int32_t CorrectColorCount() const;
  int32_t LeftNotPlacedCount() const;
  bool IsSolved() const { return CorrectColorCount() == colorCount(); }

 private:
  void TurnToNextAttempt();
  size_t LeftTileAtRow(int32_t row) const;  // index into _tiles; throws std::out_of_range
  bool RightTileAtRow(int32_t row) const;

  std::vector<platform::Color> _colors;
  std::vector<int32_t> _lockedColors;    // also the locked rows
  std::vector<int32_t> _placementOrder;  // the unlocked rows, top first: offered in every attempt
  std::vector<BoardTile> _tiles;
  int32_t _attemptIdx = 0;
  int32_t _placementIdx = 0;
  int32_t _timeMsec = 0;
  std::vector<int32_t> _correctColors;
};

}  // namespace Game::Board
