// RectTransformExtensions.h: anchor moves and anchor tweens on user-interface rectangles.
#pragma once

#include "platform/Math.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace Extensions {

// The slides of dialogs, panels, level buttons and headers are built from these.
class RectTransformExtensions {
 public:
  static void MoveAnchorsBy(platform::RectTransform& rectTransform, platform::Vec2 by);
  static void SetAnchorsX(platform::RectTransform& rectTransform, float minX, float maxX);
  static void SetAnchorsAndPivotX(platform::RectTransform& rectTransform, float minX, float maxX, float pivotX);
  static void SetSizeDeltaY(platform::RectTransform& rectTransform, float y);

  // The end value is fixed now (current anchors + `by`); the tween is linked to the
  // rectangle's object, so it dies with it. The caller sets the easing on the result.
  static platform::Tween DOAnchorMinBy(platform::RectTransform& rectTransform, platform::Vec2 by, float duration);
  static platform::Tween DOAnchorMaxBy(platform::RectTransform& rectTransform, platform::Vec2 by, float duration);
};

}  // namespace Extensions
