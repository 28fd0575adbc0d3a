// Slot.cpp: slot outline, position and hit test.
#include "Game/Board/Slot.h"

#include <algorithm>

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
  const ScreenPositioner& sp = _screenPositioner;
  platform::Vec3 p = transform().InverseTransformPoint(worldSpacePosition);
  // A finger's target, not the drawn slot: the row's whole pitch (neighbours share the gap
  // between them), from the board's middle (the centre column's line, the waiting tiles stay
  // left of it) out to the safe area's edge.
  const float halfPitch = (sp.tileHeight + sp.tileVerticalGap) / 2;
  const float right = std::max(sp.tileWidth / 2, sp.worldSafeArea.xMax() - transform().position().x);
  return -sp.tileColumnWidth <= p.x && p.x <= right && -halfPitch <= p.y && p.y < halfPitch;
}

}  // namespace Game::Board
