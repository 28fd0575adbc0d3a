// SavedTile.h: one tile of a saved board.
#pragma once

#include <cstdint>

#include "Game/Board/TileSide.h"

namespace Game::GameSaver {

struct SavedTile {
  int32_t ColorNumber = 0;  // index in the level's colour list, also its correct row
  Board::TileSide Side = Board::TileSide::Left;
  int32_t Row = 0;
  bool Placed = false;

  bool operator==(const SavedTile&) const = default;
};

}  // namespace Game::GameSaver
