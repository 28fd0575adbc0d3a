// KeyTarget.h: what takes the arrows and Enter away from the buttons while it plays (the board).
#pragma once

namespace Engine::Ui {

class KeyTarget {
 public:
  virtual ~KeyTarget() = default;
  // True while arrows and Enter belong to this target (a tile is on offer, nothing covers it).
  virtual bool WantsKeys() const = 0;
  // step -1 moves the focus up, +1 down.
  virtual void MoveFocus(int step) = 0;
  virtual void Choose() = 0;
};

}  // namespace Engine::Ui
