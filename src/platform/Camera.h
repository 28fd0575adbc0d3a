// Camera.h: the orthographic camera, centred on the world origin, x right and y up.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class Camera : public Component {
 public:
  using RoleClass = Camera;
  static constexpr Role kRole = Role::Camera;
  Camera() : Component(kRole) {}
  float orthographicSize = 5;  // half the visible world height
  Color backgroundColor{0.96f, 0.96f, 0.95f, 1};

  // The scene's camera: the first active one among the loaded scenes, newest scene first.
  static Camera* Main();  // of the current runtime
  static Camera* Main(const Runtime& runtime);

  float aspect() const;  // screen width / height
  float worldHeight() const { return 2 * orthographicSize; }
  float worldWidth() const { return worldHeight() * aspect(); }
  // Screen pixels (origin top-left, y down) to world units and back; z is 0.
  Vec3 ScreenToWorldPoint(Vec2 screenPixels) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  float PixelsPerUnit() const;
};

}  // namespace platform
