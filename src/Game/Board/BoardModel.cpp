// BoardModel.cpp: setting up a level, placing, judging and turning to the next attempt.
#include "Game/Board/BoardModel.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "Game/Level/LevelData.h"
#include "Game/Utils/Rounding.h"

namespace Game::Board {

using Results::ResultState;

// The body may call colorCount() because _colors is already filled by the initializer list.
BoardModel::BoardModel(const Level::LevelData& level)
    : _colors(level.Colors), _lockedColors(level.LockedColors) {
  // Colour i starts in row InitialColorOrder[i]: with the order {2, 0, 1}, colour 0 stands in row
  // 2.
  for (int32_t i = 0; i < colorCount(); ++i)
    _tiles.push_back({i, TileSide::Left, level.InitialColorOrder.at(static_cast<size_t>(i)), false});
  // With five colours and rows 1 and 3 locked, the order becomes 0, 2, 4.
  for (int32_t row = 0; row < colorCount(); ++row)
    if (!IsRowLocked(row)) _placementOrder.push_back(row);
}

// --- moves -------------------------------------------------------------------------------------

void BoardModel::StartFirstAttempt() {
  std::vector<size_t> lockedLeft;  // found before anything changes
  // Indices, not references: the push_back below may reallocate _tiles, but it only appends, so an
  // index keeps its meaning.
  for (int32_t c : _lockedColors) lockedLeft.push_back(LeftTileAtRow(c));
  _attemptIdx = 0;
  _placementIdx = 0;
  for (size_t i = 0; i < lockedLeft.size(); ++i) {
    _tiles[lockedLeft[i]].placed = true;
    // Standing in its own row, the locked colour counts as correct in CorrectColorCount from the
    // start. Existing right tiles are not looked for, so this runs once, on a freshly built model.
    _tiles.push_back({_lockedColors[i], TileSide::Right, _lockedColors[i], false});
  }
}

// The reference points into _tiles, so it must not be kept across a move or Restore.
const BoardTile& BoardModel::Offer() const {
  // Restore copies the placement index unchecked, so its range is tested here, the sign before the
  // cast to an unsigned type.
  if (_placementIdx < 0 || static_cast<size_t>(_placementIdx) >= _placementOrder.size())
    throw std::out_of_range("no tile on offer at placement " + std::to_string(_placementIdx));
  return _tiles[LeftTileAtRow(_placementOrder[static_cast<size_t>(_placementIdx)])];
}

bool BoardModel::CanPlace(int32_t row) const {
  if (Outcome() || row < 0 || row >= colorCount() || IsRowLocked(row) || RightTileAtRow(row)) return false;
  try {
    // Called only for its throw, which also covers a row in the order that has no left tile.
    Offer();
  } catch (const std::out_of_range&) {
    return false;
  }
  return true;
}

int32_t BoardModel::TimeAfter(int32_t timeMsec, double elapsedMsec) {
  // A clock that went backwards adds nothing; the sum, taken in double, stays within 32 bits.
  const double sum = static_cast<double>(timeMsec) + std::max(Utils::Rounding::HalfEven(elapsedMsec), 0.0);
  // Capped before the cast, because converting a double beyond the int32_t range is undefined
  // behaviour.
  return static_cast<int32_t>(std::min(sum, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

std::optional<Judgement> BoardModel::Place(int32_t row, double elapsedMsec) {
  // Must come before the time is added, so that a refused move changes nothing.
  if (!CanPlace(row)) throw std::logic_error("row " + std::to_string(row) + " takes no tile now");
  _timeMsec = TimeAfter(_timeMsec, elapsedMsec);

  BoardTile& offered = _tiles[LeftTileAtRow(_placementOrder[static_cast<size_t>(_placementIdx)])];
  offered.placed = true;
  // The new tile is built from `offered` before the vector can grow; after this line the reference
  // may dangle.
  _tiles.push_back({offered.colorNumber, TileSide::Right, row, false});
  if (LeftNotPlacedCount() > 0) {
    ++_placementIdx;
    return std::nullopt;
  }

  // Counted before the turn, which moves the unlocked right tiles to the left and would lower the
  // count.
  const int32_t correct = CorrectColorCount();
  const Judgement judged{_attemptIdx + 1, correct, Judge(_attemptIdx, correct, colorCount())};
  _correctColors.push_back(judged.correctCount);
  // On a win or loss the tiles and _attemptIdx stay put, and Outcome() works the result out from
  // them again.
  if (judged.outcome == AttemptOutcome::NextAttempt) TurnToNextAttempt();
  return judged;
}

// Locked rows stay as they are. Every other left tile goes; what is left unlocked is exactly
// what the player placed in the attempt just judged, and it becomes the new left column.
void BoardModel::TurnToNextAttempt() {
  ++_attemptIdx;
  _placementIdx = 0;
  // Erasing has to precede the move below, or the player's tiles would be erased along with the
  // old ones.
  std::erase_if(_tiles, [this](const BoardTile& t) { return t.side == TileSide::Left && !IsRowLocked(t.row); });
  // Right tiles are created with placed = false, so they return ready to be offered. A colour 2
  // put in unlocked row 0 is now the left tile of row 0 and is offered when the order reaches that
  // row.
  for (BoardTile& t : _tiles)
    if (!IsRowLocked(t.row)) t.side = TileSide::Left;
}

// With five colours and four correct, attemptIdx 2 goes on and attemptIdx 3 loses.
AttemptOutcome BoardModel::Judge(int32_t attemptIdx, int32_t correctCount, int32_t colorCount) {
  if (correctCount == colorCount) return AttemptOutcome::Won;
  if (attemptIdx >= kAttempts - 1) return AttemptOutcome::Lost;
  return AttemptOutcome::NextAttempt;
}

std::optional<ResultState> BoardModel::EndState(AttemptOutcome outcome) {
  switch (outcome) {
    case AttemptOutcome::Won: return ResultState::Finished;
    case AttemptOutcome::Lost: return ResultState::Lost;
    case AttemptOutcome::NextAttempt: break;
  }
  return std::nullopt;
}

// Every colour placed is the moment an attempt is judged; the model turns at once when it
// goes on, so an all-placed board is one that has ended.
std::optional<ResultState> BoardModel::Outcome() const {
  // Without the empty test a model with no level would count as won, 0 of 0 colours being correct.
  if (_tiles.empty() || LeftNotPlacedCount() > 0) return std::nullopt;
  return EndState(Judge(_attemptIdx, CorrectColorCount(), colorCount()));
}

// --- the saved game ------------------------------------------------------------------------------

GameSaver::SavedGame BoardModel::ToSavedGame(int32_t level) const {
  GameSaver::SavedGame game;
  game.Level = level;
  game.AttemptIdx = _attemptIdx;
  game.PlacementIdx = _placementIdx;
  game.TimeMsec = _timeMsec;
  game.CorrectColors = _correctColors;
  game.Tiles.reserve(_tiles.size());
  // Tile order is kept here and in Restore, since the view draws one tile per entry in the same
  // order.
  for (const BoardTile& t : _tiles) game.Tiles.push_back({t.colorNumber, t.side, t.row, t.placed});
  return game;
}

void BoardModel::Restore(const GameSaver::SavedGame& savedGame) {
  // Checked before anything changes, so that a bad file cannot leave half a board.
  for (const auto& s : savedGame.Tiles) {
    if (s.ColorNumber < 0 || s.ColorNumber >= colorCount())
      throw std::out_of_range("saved tile color number " + std::to_string(s.ColorNumber) + " is not on the board");
    if (s.Row < 0 || s.Row >= colorCount())
      throw std::out_of_range("saved tile row " + std::to_string(s.Row) + " is not on the board");
  }
  _attemptIdx = savedGame.AttemptIdx;
  _placementIdx = savedGame.PlacementIdx;
  _timeMsec = savedGame.TimeMsec;
  _correctColors = savedGame.CorrectColors;
  _tiles.clear();
  for (const auto& s : savedGame.Tiles) _tiles.push_back({s.ColorNumber, s.Side, s.Row, s.Placed});
}

// --- reading -------------------------------------------------------------------------------------

bool BoardModel::IsRowLocked(int32_t row) const {
  // A locked colour's number is also its row, so the colour list answers for rows.
  return std::find(_lockedColors.begin(), _lockedColors.end(), row) != _lockedColors.end();
}

int32_t BoardModel::CorrectColorCount() const {
  return static_cast<int32_t>(std::count_if(_tiles.begin(), _tiles.end(), [](const BoardTile& t) {
    return t.side == TileSide::Right && t.row == t.colorNumber;
  }));
}

int32_t BoardModel::LeftNotPlacedCount() const {
  return static_cast<int32_t>(std::count_if(_tiles.begin(), _tiles.end(), [](const BoardTile& t) {
    return t.side == TileSide::Left && !t.placed;
  }));
}

// Each row holds at most one left tile in play, so the first match is the one.
size_t BoardModel::LeftTileAtRow(int32_t row) const {
  for (size_t i = 0; i < _tiles.size(); ++i)
    if (_tiles[i].side == TileSide::Left && _tiles[i].row == row) return i;
  throw std::out_of_range("no left tile in row " + std::to_string(row));
}

// CanPlace uses this to keep one right tile per row, which in turn gives the next attempt one left
// tile per row.
bool BoardModel::RightTileAtRow(int32_t row) const {
  return std::any_of(_tiles.begin(), _tiles.end(),
                     [row](const BoardTile& t) { return t.side == TileSide::Right && t.row == row; });
}

}  // namespace Game::Board
