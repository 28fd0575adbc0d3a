// GameRoot.h: a container that slides in from the right and out again, 1.1 screen widths.
#pragma once

#include "platform/Component.h"
#include "platform/Tween.h"

namespace Game {

class GameRoot : public platform::Component {
 public:
  static constexpr float kSlideDuration = 0.5f;

  void Show();
  void Hide();
  float slideX() const { return _slideX; }

 protected:
  // Measures the screen and parks the container off its right edge.
  void Awake() override;

 private:
  void MoveBy(float dx, platform::Ease ease);

  float _slideX = 0;
  platform::Tween _move;
};

}  // namespace Game
