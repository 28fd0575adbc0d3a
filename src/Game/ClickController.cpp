// ClickController.cpp: which presses reach the board, and where they land.
#include "Game/ClickController.h"

#if __has_include("Engine/GameEngine.h")  // TEMP until frame lands
#include "Engine/Dialog/DialogBackdrop.h"
#include "Engine/GameEngine.h"
#define HAS_FRAME 1
#endif
#include "Game/Board/Board.h"
#include "Game/Board/Slot.h"
#include "StatsClient/StatsSender.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace Game {

void ClickController::Awake() {
#ifdef HAS_FRAME
  _gameEngine = Engine::GameEngine::Get();
#endif
  _statsSender = StatsClient::StatsSender::Get();
}

void ClickController::Update() {
  if (!board || board->blocked) return;
#ifdef HAS_FRAME
  if (_gameEngine && _gameEngine->GamePlayBlocked) return;
  if (dialogBackdrop && dialogBackdrop->gameObject().activeInHierarchy()) return;
#endif
  if (!runtime().input().pointerDown()) return;
  Click();
}

void ClickController::Click() {
  // Every accepted press counts as play, on a slot or beside them.
  if (_statsSender) _statsSender->Playing();
  Board::Slot* slot = GetTouchedSlot();
  if (slot && slot->slotEnabled) board->PlaceAtSlot(*slot);
}

Board::Slot* ClickController::GetTouchedSlot() const {
  // Without a camera no press can be placed on the board.
  if (!platform::Camera::Main()) return nullptr;
  return board->GetSlotAtWorldPosition(GetMouseWorldPoint());
}

platform::Vec3 ClickController::GetMouseWorldPoint() const {
  return platform::Camera::Main()->ScreenToWorldPoint(runtime().input().pointerPosition());
}

}  // namespace Game
