// SpriteRenderer.h: a filled rectangle or circle in world space, centred on its object.
#pragma once

#include "platform/Component.h"
#include <vector>

#include "platform/Math.h"

namespace platform {

class SpriteRenderer : public Component {
 public:
  using RoleClass = SpriteRenderer;
  static constexpr Role kRole = Role::Sprite;
  SpriteRenderer() : Component(kRole) {}
  enum class Shape { Rectangle, Circle };
  Shape shape = Shape::Rectangle;
  Color color{1, 1, 1, 1};
  Vec2 size{1, 1};       // world units before the object's scale
  int sortingOrder = 0;  // higher draws later (in front) among equal z
  bool contentColor = false;  // shows content (a puzzle's colour): a theme never recolours it
};

// A line through points in the object's local space (or world space), open or closed.
class LineRenderer : public Component {
 public:
  using RoleClass = LineRenderer;
  static constexpr Role kRole = Role::Line;
  LineRenderer() : Component(kRole) {}
  std::vector<Vec3> points;
  float width = 0.02f;  // world units
  bool loop = false;
  bool useWorldSpace = false;
  Color color{0, 0, 0, 1};
  int sortingOrder = 0;
};

}  // namespace platform
