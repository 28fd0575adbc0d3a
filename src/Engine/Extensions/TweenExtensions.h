// TweenExtensions.h: queries on tweens and the colour tween of graphics.
#pragma once

#include "platform/Math.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace Extensions {

class TweenExtensions {
 public:
  // True while the tween is alive (not killed or finished) and playing. Waits on tweens
  // test this once per frame.
  static bool IsActiveAndPlaying(const platform::Tween& tween);

  // Drives the graphic's colour to `end` with the default easing; linked to its object.
  static platform::Tween DOColor(platform::Graphic& graphic, platform::Color end, float duration);
};

}  // namespace Extensions
