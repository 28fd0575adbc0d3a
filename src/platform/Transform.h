// Transform.h: position, scale and parent chain of a game object in world space.
#pragma once

#include "platform/Math.h"

namespace platform {

class GameObject;

// Local position and scale relative to the parent object; no rotation (the game needs none).
class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(owner) {}

  Vec3 localPosition{0, 0, 0};
  Vec3 localScale{1, 1, 1};

  Vec3 position() const;  // world position
  void SetPosition(Vec3 world);
  Vec3 lossyScale() const;  // world scale
  // World point to this transform's local coordinates, and back.
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformPoint(Vec3 local) const;

  GameObject& gameObject() const { return _owner; }

 private:
  GameObject& _owner;
};

}  // namespace platform
