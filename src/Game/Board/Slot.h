// Slot.h: one place of the right column, outlined while a tile may go there.
#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {
class LineRenderer;
}

namespace Game {
class ScreenPositioner;
}

namespace Game::Board {

class Slot : public platform::Component {
 public:
  explicit Slot(const ScreenPositioner& screenPositioner) : _screenPositioner(screenPositioner) {}  // its board's layout

  platform::LineRenderer* outline = nullptr;  // closed line around the free slot; set by the template
  float x = 2;       // always the right column
  int32_t row = 0;
  bool slotEnabled = true;

  // Shows the outline exactly when enabled. A hidden slot keeps its place and hit area.
  void SetSlotEnabled(bool newEnabled);
  // Where a finger finds the slot, enabled or not: the row's band across the right half of the
  // board, wider and taller than the drawn slot (rows meet: a point is in one row only).
  bool ContainsWorldSpacePosition(platform::Vec3 worldSpacePosition) const;
  // The board was laid out again (a turned screen): the new size and place.
  void FollowLayout() {
    SetLinePositions();
    SetPosition();
  }

 protected:
  void Start() override;

 private:
  void SetLinePositions();
  void SetPosition();

  const ScreenPositioner& _screenPositioner;
};

}  // namespace Game::Board
