// ClickController.cpp: which presses reach the board, and where they land.
#include "Game/ClickController.h"

#include "Engine/Dialog/DialogBackdrop.h"
#include "Engine/GameEngine.h"
#include "Engine/Ui/TurnNotice.h"
#include "Game/Board/Board.h"
#include "Game/Board/Slot.h"
#include "StatsClient/StatsSender.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Ui.h"

namespace Game {

bool ClickController::AcceptsInput() const {
  if (!board || board->blocked) return false;
  if (_gameEngine.GamePlayBlocked) return false;
  if (turnNotice && turnNotice->shown()) return false;
  return !(dialogBackdrop && dialogBackdrop->gameObject().activeInHierarchy());
}

void ClickController::Update() {
  if (!AcceptsInput() || !runtime().input().pointerDown()) return;
  // A row's band reaches beyond its drawn slot; a control drawn over it keeps its taps.
  if (const auto* events = platform::EventSystem::Current(); events && events->ControlAt(runtime().input().pointerPosition()))
    return;
  // Every accepted press counts as play, on a slot or beside them.
  _statsSender.Playing();
  Board::Slot* slot = GetTouchedSlot();
  if (slot && slot->slotEnabled) board->PlaceAtSlot(*slot);
}

void ClickController::ChooseSlot(Board::Slot& slot) {
  if (!AcceptsInput()) return;
  _statsSender.Playing();
  if (slot.slotEnabled) board->PlaceAtSlot(slot);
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
