// ClickController.h: turns a press on the screen into the choice of a slot.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine {
class GameEngine;
namespace Dialog {
class DialogBackdrop;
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

// Reached by nobody: it acts on its own every frame.
class ClickController : public platform::Component {
 public:
  // Set in the scene.
  Engine::Dialog::DialogBackdrop* dialogBackdrop = nullptr;
  Board::Board* board = nullptr;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Click();
  Board::Slot* GetTouchedSlot() const;
  platform::Vec3 GetMouseWorldPoint() const;

  Engine::GameEngine* _gameEngine = nullptr;
  StatsClient::StatsSender* _statsSender = nullptr;
};

}  // namespace Game
