// LockMarkers.h: a lock on both tiles of every locked colour, so that "given" is told apart
// from "placed in this attempt" (the dark dot) in the left column and marked in the right.
#pragma once

#include <cstdint>

#include "platform/Component.h"

namespace Game {
class ScreenPositioner;
}

namespace Game::Board {

class Board;
class Tile;

// Follows the board: a lock appears on a locked tile standing in its column and goes when the
// tile leaves it (an ended game brings every tile to the centre).
class LockMarkers : public platform::Component {
 public:
  static constexpr const char* kMarkName = "Lock";

  // Set in the scene.
  Board* board = nullptr;
  ScreenPositioner* screenPositioner = nullptr;

  // Builds the glyph under `tile`, centred on its left edge like the placed marker, in front of it.
  static void BuildLock(platform::GameObject& mark, float tileWidth, float tileHeight);

 protected:
  void Update() override;

 private:
  uint32_t _layoutVersion = 0;  // the board layout the marks were built for
};

}  // namespace Game::Board
