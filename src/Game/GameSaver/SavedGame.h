// SavedGame.h: the board of an unfinished (or just finished) puzzle, as stored on disk.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/GameSaver/SavedTile.h"

namespace Game::GameSaver {

struct SavedGame {
  int32_t Level = 0;         // level number the board belongs to
  int32_t AttemptIdx = 0;    // from 0
  int32_t PlacementIdx = 0;  // within the attempt, from 0
  int32_t TimeMsec = 0;
  std::vector<int32_t> CorrectColors;  // one per evaluated attempt; empty in the first
  std::vector<SavedTile> Tiles;         // the board's tile order

  bool operator==(const SavedGame&) const = default;
};

}  // namespace Game::GameSaver
