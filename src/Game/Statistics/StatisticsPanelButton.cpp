// StatisticsPanelButton.cpp: anchors and sizes of a statistics panel button.
#include "Game/Statistics/StatisticsPanelButton.h"

#include "Engine/Extensions/RectTransformExtensions.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace Game::Statistics {

// Finds the button's own RectTransform on waking and later sets its horizontal anchors, its height
// and its content's width; placing works through that transform, so Awake must have found it
// first.
void StatisticsPanelButton::Awake() {
  _transform = GetComponent<platform::RectTransform>();
  if (!_transform) platform::Log().error("{}: a panel button needs its own RectTransform", gameObject().Path());
}

void StatisticsPanelButton::SetPositionAndSize(float minX, float maxX, float contentWidth, float height) {
  Extensions::RectTransformExtensions::SetAnchorsX(*_transform, minX, maxX);
  Extensions::RectTransformExtensions::SetSizeDeltaY(*_transform, height);
  // The inner content is optional; without it only the outer rectangle changes.
  if (content) content->sizeDelta.x = contentWidth;
}

}  // namespace Game::Statistics
