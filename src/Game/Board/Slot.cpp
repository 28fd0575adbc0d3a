// Slot.cpp: slot outline, position and hit test.
#include "Game/Board/Slot.h"

#include "Game/ScreenPositioner.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

namespace Game::Board {

void Slot::Start() {
  SetLinePositions();
  SetPosition();
}

void Slot::SetSlotEnabled(bool newEnabled) {
  slotEnabled = newEnabled;
  // Only the drawing goes: the object stays active so that it still has its place.
  if (outline) outline->SetEnabled(newEnabled);
}

void Slot::SetLinePositions() {
  if (!outline) return;
  const float a = _screenPositioner.tileWidth - 0.04f;
  const float b = _screenPositioner.tileHeight - 0.04f;
  outline->points = {{-a / 2, -b / 2, 0}, {a / 2, -b / 2, 0}, {a / 2, b / 2, 0}, {-a / 2, b / 2, 0}};
}

void Slot::SetPosition() {
  platform::Vec2 p = _screenPositioner.GetSlotPosition(*this);
  transform().localPosition = {p.x, p.y, 0};
}

bool Slot::ContainsWorldSpacePosition(platform::Vec3 worldSpacePosition) const {
  platform::Vec3 p = transform().InverseTransformPoint(worldSpacePosition);
  const float hw = _screenPositioner.tileWidth / 2;
  const float hh = _screenPositioner.tileHeight / 2;
  return -hw <= p.x && p.x <= hw && -hh <= p.y && p.y <= hh;
}

}  // namespace Game::Board
