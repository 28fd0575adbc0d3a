// TileSide.h: which column of the board a tile belongs to.
#pragma once

#include <cstdint>

namespace Game::Board {

enum class TileSide : int32_t { Left = 0, Right = 1 };

}  // namespace Game::Board
