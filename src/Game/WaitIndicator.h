// WaitIndicator.h: a spinner that grows in, turns while shown and shrinks away.
#pragma once

#include "platform/Component.h"
#include "platform/Sequence.h"
#include "platform/SpriteRenderer.h"
#include "platform/Tween.h"

namespace Game {

// The platform's transforms carry no rotation, so the turn is kept as an angle and shown by
// the sprite's child "Dot", which circles the centre.
class WaitIndicator : public platform::Component {
 public:
  static constexpr float kScaleDuration = 0.25f;
  static constexpr float kDegreesPerFrame = 1;  // clockwise; tied to the frame rate
  static constexpr float kDotRadius = 0.35f;    // world units before the indicator's scale

  void Show();
  // Ends when the indicator has shrunk away and is inactive.
  platform::Sequence Hide();
  float angle() const { return _angle; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void PlaceDot();
  platform::Tween ScaleTo(float scale);

  platform::SpriteRenderer* _spriteRenderer = nullptr;
  platform::Transform* _dot = nullptr;
  float _angle = 0;  // degrees, clockwise from the top
  platform::Tween _scale;
};

}  // namespace Game
