// RectTransformExtensions.cpp: anchor moves and anchor tweens on user-interface rectangles.
#include "Engine/Extensions/RectTransformExtensions.h"

#include "Engine/ViewSettings.h"
#include "platform/Runtime.h"

namespace Extensions {

using platform::RectTransform;
using platform::Tween;
using platform::Vec2;

// Both anchors move by the same amount, so the span between them is kept: 0 to 1 moved by 1
// becomes 1 to 2.
void RectTransformExtensions::MoveAnchorsBy(RectTransform& rectTransform, Vec2 by) {
  rectTransform.anchorMin = rectTransform.anchorMin + by;
  rectTransform.anchorMax = rectTransform.anchorMax + by;
}

void RectTransformExtensions::SetAnchorsX(RectTransform& rectTransform, float minX, float maxX) {
  rectTransform.anchorMin.x = minX;
  rectTransform.anchorMax.x = maxX;
}

void RectTransformExtensions::SetAnchorsAndPivotX(RectTransform& rectTransform, float minX, float maxX, float pivotX) {
  SetAnchorsX(rectTransform, minX, maxX);
  rectTransform.pivot.x = pivotX;
}

void RectTransformExtensions::SetSizeDeltaY(RectTransform& rectTransform, float y) { rectTransform.sizeDelta.y = y; }

// The end is relative to where the anchor stands at the call. BaseDialog::Show puts anchorMin.y at
// -1 for a slideY of 1 and asks for +1, which ends at 0. The lambdas copy the pointer because they
// run after this call has returned.
Tween RectTransformExtensions::DOAnchorMinBy(RectTransform& rectTransform, Vec2 by, float duration) {
  RectTransform* rt = &rectTransform;
  return rectTransform.runtime().tweens().To<Vec2>(
      [rt] { return rt->anchorMin; }, [rt](const Vec2& v) { rt->anchorMin = v; }, rt->anchorMin + by,
      Engine::ViewSettings::Slide(rectTransform.runtime(), duration),
      &rectTransform.gameObject());
}

// Moves only the upper corner. Started together with DOAnchorMinBy, with the same `by`, duration
// and easing, it keeps the rectangle's size during the slide.
Tween RectTransformExtensions::DOAnchorMaxBy(RectTransform& rectTransform, Vec2 by, float duration) {
  RectTransform* rt = &rectTransform;
  return rectTransform.runtime().tweens().To<Vec2>(
      [rt] { return rt->anchorMax; }, [rt](const Vec2& v) { rt->anchorMax = v; }, rt->anchorMax + by,
      Engine::ViewSettings::Slide(rectTransform.runtime(), duration),
      &rectTransform.gameObject());
}

}  // namespace Extensions
