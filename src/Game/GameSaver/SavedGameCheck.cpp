// SavedGameCheck.cpp: the saved game checked as a whole against its level.
#include "Game/GameSaver/SavedGameCheck.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "Game/Board/BoardModel.h"

namespace Game::GameSaver {
using Board::TileSide;
using Results::ResultState;

namespace {
// Decides whether a saved board is one that play could have reached, and builds or reads the board
// of an ended puzzle. Check first has Sort place the tiles in two columns indexed by row, then
// tests colors, locked rows, placing order, placement index and counts against each other. Later
// tests lean on earlier ones, so the order matters: rows are dereferenced only after each is known
// to hold a left tile. The functions keep no state; a failed test returns its reason, and nullopt
// means the board passed.
constexpr int32_t kAttempts = Board::BoardModel::kAttempts;

// The tiles by side and row, once each; the reason when a tile falls outside the board.
struct Columns {
  // The pointers lead into the Tiles of the game being checked, so that vector must outlive this
  // struct unchanged. A null entry is a row without a tile on that side.
  std::vector<const SavedTile*> left, right;  // index = row
};

std::optional<std::string> Sort(const SavedGame& g, int32_t colors, Columns& out) {
  out.left.assign(static_cast<size_t>(colors), nullptr);
  out.right.assign(static_cast<size_t>(colors), nullptr);
  for (size_t i = 0; i < g.Tiles.size(); ++i) {
    const SavedTile& t = g.Tiles[i];
    // Color and row are bounded here because both serve as unchecked vector indices from now on.
    // With 6 colors, 0..5 pass and 6 is refused.
    if (t.ColorNumber < 0 || t.ColorNumber >= colors)
      return fmt::format("tile {}: colorNumber {} is outside 0..{}", i, t.ColorNumber, colors - 1);
    if (t.Row < 0 || t.Row >= colors) return fmt::format("tile {}: row {} is outside 0..{}", i, t.Row, colors - 1);
    if (t.Side != TileSide::Left && t.Side != TileSide::Right) return fmt::format("tile {}: side is out of range", i);
    auto& slot = (t.Side == TileSide::Left ? out.left : out.right)[static_cast<size_t>(t.Row)];
    if (slot) return fmt::format("tile {}: a second {} tile in row {}", i, t.Side == TileSide::Left ? "left" : "right", t.Row);
    slot = &t;
  }
  return std::nullopt;
}

// A right tile is correct when its color number equals its row: colors 0, 2, 1 in rows 0, 1, 2
// count as 1. Empty rows count as wrong.
int32_t CorrectCount(const Columns& c) {
  int32_t n = 0;
  for (size_t row = 0; row < c.right.size(); ++row)
    if (c.right[row] && c.right[row]->ColorNumber == static_cast<int32_t>(row)) ++n;
  return n;
}
}  // namespace

std::optional<std::string> SavedGameCheck::Check(const SavedGame& g, int32_t colors, std::span<const int32_t> locked) {
  if (colors <= 0) return "the level has no colors";
  if (g.AttemptIdx < 0 || g.AttemptIdx >= kAttempts)
    return fmt::format("attemptIdx {} is outside 0..{}", g.AttemptIdx, kAttempts - 1);
  if (g.TimeMsec < 0) return fmt::format("timeMsec {} is negative", g.TimeMsec);
  Columns c;
  if (auto why = Sort(g, colors, c)) return why;

  std::vector<bool> isLocked(static_cast<size_t>(colors), false);
  for (int32_t row : locked) {
    if (row < 0 || row >= colors) return fmt::format("locked color {} is not on the board", row);
    isLocked[static_cast<size_t>(row)] = true;
  }
  std::vector<int> leftOfColor(static_cast<size_t>(colors), 0), rightOfColor(static_cast<size_t>(colors), 0);
  for (int32_t row = 0; row < colors; ++row) {
    const SavedTile* left = c.left[static_cast<size_t>(row)];
    if (!left) return fmt::format("row {} has no left tile", row);
    // Each row has a left tile and no color repeats, so the left column holds every color exactly
    // once. The checks of unlocked rows below rely on this.
    if (++leftOfColor[static_cast<size_t>(left->ColorNumber)] > 1)
      return fmt::format("color {} stands twice in the left column", left->ColorNumber);
    if (const SavedTile* right = c.right[static_cast<size_t>(row)])
      if (++rightOfColor[static_cast<size_t>(right->ColorNumber)] > 1)
        return fmt::format("color {} stands twice in the right column", right->ColorNumber);
  }

  // The unlocked rows are offered from the top: those placed so far come first.
  int32_t placed = 0, unlocked = 0;
  // Set at the first unlocked row whose left tile is not placed; a placed one further down is then
  // refused. Locked rows are skipped and neither set nor trip it.
  bool gap = false;
  for (int32_t row = 0; row < colors; ++row) {
    const SavedTile& left = *c.left[static_cast<size_t>(row)];
    const SavedTile* right = c.right[static_cast<size_t>(row)];
    if (isLocked[static_cast<size_t>(row)]) {
      if (left.ColorNumber != row || !left.Placed)
        return fmt::format("the locked row {} has no placed left tile of its color", row);
      if (!right || right->ColorNumber != row) return fmt::format("the locked row {} has not its color on the right", row);
      continue;
    }
    ++unlocked;
    // Placed on the left must agree with the color's presence anywhere on the right; its row there
    // is free, since a wrong guess is still a valid board.
    if (left.Placed != (rightOfColor[static_cast<size_t>(left.ColorNumber)] == 1))
      return fmt::format("color {} is {} on the left but {} on the right", left.ColorNumber,
                         left.Placed ? "placed" : "not placed", left.Placed ? "missing" : "present");
    if (left.Placed && gap) return fmt::format("row {} is placed after an unplaced row", row);
    if (left.Placed) ++placed;
    gap = gap || !left.Placed;
  }
  // Right tiles of unlocked colours are counted through their left tiles; any other right tile
  // is a locked colour outside its row or a colour not placed this attempt.
  const auto rightTiles = std::count_if(c.right.begin(), c.right.end(), [](const SavedTile* t) { return t != nullptr; });
  // With one locked color and two placed tiles, the right column must hold 3.
  if (rightTiles != placed + static_cast<int32_t>(locked.size()))
    return fmt::format("the right column holds {} tiles, {} expected", rightTiles, placed + locked.size());

  if (unlocked == 0) return "the level has nothing to place";
  const bool ended = placed == unlocked;
  // The index names the next tile to offer, but stays on the last one when none is left. With 5
  // unlocked rows, 2 placed gives 2, while all 5 placed gives 4.
  const int32_t wantIdx = ended ? unlocked - 1 : placed;
  if (g.PlacementIdx != wantIdx)
    return fmt::format("placementIdx {} with {} of {} tiles placed", g.PlacementIdx, placed, unlocked);

  // The current attempt has a count only once it has ended: AttemptIdx 1 needs one count while
  // tiles remain and two at its end. This also makes back() valid in the ended branch below.
  const size_t judged = static_cast<size_t>(g.AttemptIdx) + (ended ? 1 : 0);
  if (g.CorrectColors.size() != judged)
    return fmt::format("{} counts for attempt {}{}", g.CorrectColors.size(), g.AttemptIdx + 1, ended ? " at its end" : "");
  const auto lockedCount = static_cast<int32_t>(locked.size());
  // Every attempt before the current one must have led to another, so its count has to be one that
  // Judge answers with NextAttempt.
  for (size_t i = 0; i < static_cast<size_t>(g.AttemptIdx); ++i)
    if (g.CorrectColors[i] < lockedCount || g.CorrectColors[i] > colors ||
        Board::BoardModel::Judge(static_cast<int32_t>(i), g.CorrectColors[i], colors) != Board::AttemptOutcome::NextAttempt)
      return fmt::format("count {} of an unsolved attempt is outside {}..{}", g.CorrectColors[i], lockedCount, colors - 1);
  if (ended) {
    const int32_t correct = CorrectCount(c);
    if (g.CorrectColors.back() != correct)
      return fmt::format("the last count {} is not the board's {}", g.CorrectColors.back(), correct);
    if (Board::BoardModel::Judge(g.AttemptIdx, correct, colors) == Board::AttemptOutcome::NextAttempt)
      return fmt::format("attempt {} ended unsolved before the last", g.AttemptIdx + 1);
  }
  return std::nullopt;
}

std::optional<std::string> SavedGameCheck::Check(const SavedGame& game, const Level::LevelData& level) {
  return Check(game, static_cast<int32_t>(level.Colors.size()), level.LockedColors);
}

std::optional<ResultState> SavedGameCheck::EndedOutcome(const SavedGame& g, int32_t colors) {
  // Only left tiles are looked at, because right tiles can carry Placed as false, as those from
  // EndBoard do.
  const bool allPlaced = std::none_of(g.Tiles.begin(), g.Tiles.end(),
                                      [](const SavedTile& t) { return t.Side == TileSide::Left && !t.Placed; });
  if (!allPlaced || g.CorrectColors.empty()) return std::nullopt;
  return Board::BoardModel::EndState(Board::BoardModel::Judge(g.AttemptIdx, g.CorrectColors.back(), colors));
}

SavedGame SavedGameCheck::EndBoard(const Level::LevelData& level, const Results::Result& result) {
  const auto colors = static_cast<int32_t>(level.Colors.size());
  SavedGame g;
  // Attempts counts from 1 and the index from 0, so 3 attempts give 2; the clamp also turns 0
  // attempts into index 0.
  g.AttemptIdx = std::clamp(result.Attempts - 1, 0, kAttempts - 1);
  // This is the index Check wants at the end: 6 colors with 1 locked give 4.
  g.PlacementIdx = std::max(0, colors - static_cast<int32_t>(level.LockedColors.size()) - 1);
  g.TimeMsec = std::max(0, result.TimeMsec);
  g.CorrectColors = result.CorrectColors;
  // InitialColorOrder is read here as the row of each color, and must have an entry for every
  // color of the level.
  for (int32_t i = 0; i < colors; ++i) g.Tiles.push_back({i, TileSide::Left, level.InitialColorOrder[static_cast<size_t>(i)], true});
  for (int32_t i = 0; i < colors; ++i) g.Tiles.push_back({i, TileSide::Right, i, false});
  return g;
}

}  // namespace Game::GameSaver
