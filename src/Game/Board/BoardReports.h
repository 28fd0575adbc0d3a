// BoardReports.h: what the board tells the game flow as a puzzle goes on (the game controller
// implements it).
#pragma once

#include <cstdint>
#include <vector>

#include "Game/GameSaver/SavedGame.h"
#include "Game/Results/ResultState.h"

namespace Game::Board {

class BoardReports {
 public:
  virtual ~BoardReports() = default;
  // Store `game`, the board as it stands (its level number left 0), as the saved game of the
  // level: before every offer, and once more when the puzzle ends, before its final result.
  virtual void SaveGame(const GameSaver::SavedGame& game) = 0;
  // The puzzle's result: Started when a new attempt begins, Finished or Lost at the end.
  // `attempts` counts the attempt just judged; `correctColors` holds one count per judged attempt.
  virtual void UpdateResult(Results::ResultState state, int32_t timeMsec, int32_t attempts,
                            const std::vector<int32_t>& correctColors) = 0;
  // The end-of-game sequence is over (won, lost, or an ended puzzle shown again).
  virtual void GameOver() = 0;
  // A new attempt begins: the header's attempt label must follow.
  virtual void UpdateTopHeaderLabels() = 0;
};

}  // namespace Game::Board
