// SafeAreaAdjuster.cpp: clamps the rectangle's anchors to the safe area.
#include "Engine/Ui/SafeAreaAdjuster.h"

#include <algorithm>

#include "Engine/Ui/ScreenSafeArea.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace Engine::Ui {

// Shrinks the rectangle's anchors once, at Awake, to fit the screen's safe area; without a valid
// area they keep their designed values.
void SafeAreaAdjuster::Awake() {
  _rectTransform = GetComponent<platform::RectTransform>();
  if (!_rectTransform) {
    platform::Log().warn("{}: safe-area adjuster without a RectTransform", gameObject().Path());
    return;
  }
  if (!_screenSafeArea.Valid) return;
  const platform::Vec2 lo = _screenSafeArea.Min, hi = _screenSafeArea.Max;
  platform::RectTransform& rt = *_rectTransform;
  // Edges only move inward: for a safe area from 0.1 to 0.9, anchors 0 and 1 become 0.1 and 0.9.
  rt.anchorMin = {std::max(rt.anchorMin.x, lo.x), std::max(rt.anchorMin.y, lo.y)};
  rt.anchorMax = {std::min(rt.anchorMax.x, hi.x), std::min(rt.anchorMax.y, hi.y)};
}

}  // namespace Engine::Ui
