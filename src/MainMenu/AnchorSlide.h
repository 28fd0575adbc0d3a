// AnchorSlide.h: tweens of one axis of a rectangle's anchors, for the menu's slides.
#pragma once

#include "platform/Tween.h"
#include "platform/Ui.h"

namespace MainMenu {

// The menu slides a group horizontally and vertically, sometimes both at once (the button bar
// can leave to the left while it still rises from the bottom). A tween of a whole anchor vector
// would overwrite the other axis, so each slide drives only its own axis of both anchors.
// Starting a slide kills the earlier slide on the same axis, so a slide always starts from
// where the group stands and never fights a leftover one.
class AnchorSlide {
 public:
  enum class Axis { X, Y };

  explicit AnchorSlide(Axis axis) : _axis(axis) {}

  // Both anchors of `axis` to (current + by) over `duration`; the end is fixed now.
  void By(platform::RectTransform& rectTransform, float by, float duration, platform::Ease ease);
  // Sets the anchors of the axis at once (stopping a running slide).
  void Set(platform::RectTransform& rectTransform, float min, float max);
  void Kill();

  const platform::Tween& minTween() const { return _min; }
  const platform::Tween& maxTween() const { return _max; }
  bool IsRunning() const { return platform::IsActiveAndPlaying(_min) || platform::IsActiveAndPlaying(_max); }

 private:
  Axis _axis;
  platform::Tween _min, _max;
};

}  // namespace MainMenu
