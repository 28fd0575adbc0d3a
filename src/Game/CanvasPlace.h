// CanvasPlace.h: where a point of the game's world falls on a canvas, for labels that go with
// the board (the count badge, the answer's numbers, the tutorial's hints).
#pragma once

#include <optional>

#include "platform/Camera.h"
#include "platform/Math.h"
#include "platform/Ui.h"

namespace Game {

// Canvas units from the canvas's lower-left corner; none without a camera.
inline std::optional<platform::Vec2> WorldToCanvasPoint(const platform::Canvas& canvas, platform::Vec3 world) {
  const platform::Camera* camera = platform::Camera::Main();
  const float scale = canvas.scaleFactor();
  if (!camera || scale <= 0) return std::nullopt;
  const platform::Vec2 px = camera->WorldToScreenPoint(world);
  return platform::Vec2{px.x / scale, canvas.size().y - px.y / scale};
}

// World lengths to canvas units (the camera is orthographic: one factor for both axes).
inline float WorldToCanvasLength(const platform::Canvas& canvas, float worldLength) {
  const platform::Camera* camera = platform::Camera::Main();
  const float scale = canvas.scaleFactor();
  return camera && scale > 0 ? worldLength * camera->PixelsPerUnit() / scale : 0;
}

// Puts `rt` (anchored at the canvas's lower-left corner) with its pivot on `world`.
inline void PlaceAtWorld(platform::RectTransform& rt, const platform::Canvas& canvas, platform::Vec3 world) {
  if (auto p = WorldToCanvasPoint(canvas, world)) {
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = *p;
  }
}

}  // namespace Game
