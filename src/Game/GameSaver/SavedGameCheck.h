// SavedGameCheck.h: whether a saved game is a board the game itself could have saved for a
// level, what an ended one came to, and the end board of an ended result.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Game/GameSaver/SavedGame.h"
#include "Game/Level/LevelData.h"
#include "Game/Results/Result.h"

namespace Game::GameSaver {

// Pure functions. The board trusts what passes Check: it offers the tile of the next unlocked
// row and the slots still free take it, or, when every colour is placed, it shows the end.
class SavedGameCheck {
 public:
  // Why a board of `colorCount` colours with these locked colours cannot go on from `game`, or
  // nullopt when it can. A board is saved before each offer and once at its end, so a good
  // game has: the attempt within the four; every colour once in the left column (one tile per
  // row); each locked colour in its own row on both sides, its left tile placed; on the right,
  // besides the locked colours, exactly the colours of the unlocked rows placed so far, which
  // are the first rows in order; the placement index at the next of them (the last one at the
  // end); one count per judged attempt, each between the locked count and the colour count,
  // only the last one of a win reaching it; no negative time. At the end the board is solved
  // or in its fourth attempt, and its last count is the board's.
  static std::optional<std::string> Check(const SavedGame& game, int32_t colorCount,
                                          std::span<const int32_t> lockedColors);
  static std::optional<std::string> Check(const SavedGame& game, const Level::LevelData& level);

  // For a game that passed Check: Finished or Lost when every colour is placed (the save made as
  // the game ended), nullopt while a tile is still to place.
  static std::optional<Results::ResultState> EndedOutcome(const SavedGame& game, int32_t colorCount);

  // The board of an ended result rebuilt from its level, for when its saved game is gone: every
  // colour in its own row on the right (the solved order; a loss shows it too), the left tiles
  // placed, the result's attempts, counts and time.
  static SavedGame EndBoard(const Level::LevelData& level, const Results::Result& result);
};

}  // namespace Game::GameSaver
