// Camera.cpp: screen and world conversions of the orthographic camera.
#include "platform/Camera.h"

#include "platform/Runtime.h"

namespace platform {

// Finds a camera by searching the scenes from the last to the first, and maps between pixels and
// world units using the current screen size and the camera's position.
Camera* Camera::Main() { return Main(Runtime::Current()); }

Camera* Camera::Main(const Runtime& runtime) {
  auto& scenes = runtime.scenes();
  for (auto it = scenes.rbegin(); it != scenes.rend(); ++it)
    for (auto& r : (*it)->roots())
      if (auto* c = r->GetComponentInChildren<Camera>()) return c;
  return nullptr;
}

float Camera::aspect() const {
  const Screen& s = runtime().screen();
  // A screen without height yet counts as square, avoiding a division by zero.
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

float Camera::PixelsPerUnit() const { return runtime().screen().height / worldHeight(); }

Vec3 Camera::ScreenToWorldPoint(Vec2 p) const {
  const Screen& s = runtime().screen();
  Vec3 origin = transform().position();
  float wx = (p.x / s.width - 0.5f) * worldWidth();
  // Subtracting from one half flips the axis: with height 600 and size 5, pixel row 150 gives (0.5
  // - 0.25) * 10 = 2.5 units above the camera.
  float wy = (0.5f - p.y / s.height) * worldHeight();
  return {origin.x + wx, origin.y + wy, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 w) const {
  const Screen& s = runtime().screen();
  Vec3 origin = transform().position();
  return {((w.x - origin.x) / worldWidth() + 0.5f) * s.width, (0.5f - (w.y - origin.y) / worldHeight()) * s.height};
}

}  // namespace platform
