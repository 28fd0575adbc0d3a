// AnchorSlide.cpp: one-axis anchor tweens.
#include "MainMenu/AnchorSlide.h"

#include "Engine/ViewSettings.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace MainMenu {

namespace {
// Moves a rectangle's lower and upper anchors along one axis, at once with Set or over time with
// By. Both kill the running tweens first, so one slide at a time writes the anchors. Component
// returns the chosen coordinate by reference, so the same code reads and writes x or y.
float& Component(platform::Vec2& v, AnchorSlide::Axis axis) { return axis == AnchorSlide::Axis::X ? v.x : v.y; }
}  // namespace

void AnchorSlide::Kill() {
  _min.Kill();
  _max.Kill();
}

void AnchorSlide::Set(platform::RectTransform& rectTransform, float min, float max) {
  Kill();
  Component(rectTransform.anchorMin, _axis) = min;
  Component(rectTransform.anchorMax, _axis) = max;
}

void AnchorSlide::By(platform::RectTransform& rectTransform, float by, float duration, platform::Ease ease) {
  Kill();
  duration = Engine::ViewSettings::Slide(rectTransform.runtime(), duration);
  // The tweens' lambdas outlive this call, so they capture a pointer and the axis by value.
  platform::RectTransform* rt = &rectTransform;
  const Axis axis = _axis;
  auto& tweens = rectTransform.runtime().tweens();
  // The end is counted from where the anchor stands now: 0.5 moved by 2 ends at 2.5, even after an
  // interrupted slide.
  _min = tweens
             .To<float>([rt, axis] { return Component(rt->anchorMin, axis); },
                        [rt, axis](const float& v) { Component(rt->anchorMin, axis) = v; },
                        Component(rt->anchorMin, axis) + by, duration, &rectTransform.gameObject())
             .SetEase(ease);
  _max = tweens
             .To<float>([rt, axis] { return Component(rt->anchorMax, axis); },
                        [rt, axis](const float& v) { Component(rt->anchorMax, axis) = v; },
                        Component(rt->anchorMax, axis) + by, duration, &rectTransform.gameObject())
             .SetEase(ease);
}

}  // namespace MainMenu
