// BoardKeys.h: the keyboard's focus over the free slots of the right column.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Ui/KeyTarget.h"
#include "platform/Component.h"

namespace platform {
class LineRenderer;
}
namespace Engine::Ui {
class KeyboardFocus;
}

namespace Game {

class ClickController;
class ScreenPositioner;
namespace Board {
class Board;
}

// Up and down move the focus from free slot to free slot; Enter places the offered tile there
// through the same path as a tap. The mark is drawn inside the empty slot, so it never covers
// a colour, and only while the keyboard is in use.
class BoardKeys : public platform::Component, public Engine::Ui::KeyTarget {
 public:
  // The start scene's focus and the board's layout; both outlive this.
  BoardKeys(Engine::Ui::KeyboardFocus& focus, const ScreenPositioner& screenPositioner)
      : _focus(focus), _screenPositioner(screenPositioner) {}

  // Set in the scene.
  Board::Board* board = nullptr;
  ClickController* clickController = nullptr;
  platform::LineRenderer* mark = nullptr;  // a closed line on a child of the board
  float markWidth = 0.07f;                 // world units

  bool WantsKeys() const override;
  void MoveFocus(int step) override;
  void Choose() override;

  int32_t focusedRow() const { return _row; }  // -1 before the first key

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::vector<int32_t> FreeRows() const;
  // Keeps the focus on a free row: the nearest one, below first, once its row is taken.
  void Settle();

  Engine::Ui::KeyboardFocus& _focus;
  const ScreenPositioner& _screenPositioner;
  int32_t _row = -1;
};

}  // namespace Game
