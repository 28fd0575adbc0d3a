// ClickController.h: turns a press on the screen into the choice of a slot.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine {
class GameEngine;
namespace Dialog {
class DialogBackdrop;
}
namespace Ui {
class TurnNotice;
}
}  // namespace Engine
namespace StatsClient {
class StatsSender;
}

namespace Game {

namespace Board {
class Board;
class Slot;
}  // namespace Board

// Acts on its own every frame for the pointer; the keyboard's board focus chooses through it.
class ClickController : public platform::Component {
 public:
  // The start scene's root (a dialog or an ad blocks play) and telemetry; both outlive this.
  ClickController(const Engine::GameEngine& gameEngine, StatsClient::StatsSender& statsSender)
      : _gameEngine(gameEngine), _statsSender(statsSender) {}

  // Set in the scene.
  Engine::Dialog::DialogBackdrop* dialogBackdrop = nullptr;
  Board::Board* board = nullptr;
  const Engine::Ui::TurnNotice* turnNotice = nullptr;  // while it stands, the board takes nothing

  // A tile is on offer and nothing covers the board.
  bool AcceptsInput() const;
  // The path of a tap on that slot: it counts as play and places when the slot is free.
  void ChooseSlot(Board::Slot& slot);

 protected:
  void Update() override;

 private:
  Board::Slot* GetTouchedSlot() const;
  platform::Vec3 GetMouseWorldPoint() const;

  const Engine::GameEngine& _gameEngine;
  StatsClient::StatsSender& _statsSender;
};

}  // namespace Game
