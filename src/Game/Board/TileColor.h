// TileColor.h: one colour of the level, shared by its left and right tiles.
#pragma once

#include <cstdint>

#include "platform/Math.h"

namespace Game::Board {

struct TileColor {
  TileColor(int32_t colorNumber_, platform::Color color_) : colorNumber(colorNumber_), color(color_), shown(color_) {}
  TileColor(int32_t colorNumber_, platform::Color color_, platform::Color shown_)
      : colorNumber(colorNumber_), color(color_), shown(shown_) {}

  int32_t colorNumber;    // index in the level's colours, which is also the row it belongs in
  platform::Color color;  // the level's colour
  platform::Color shown;  // what the tile's background shows: the colour through the player's colour-vision help
};

}  // namespace Game::Board
