// AboutPanel.cpp: the about panel's slides.
#include "MainMenu/AboutPanel.h"

#include "Engine/Extensions/RectTransformExtensions.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace MainMenu {

void AboutPanel::Awake() {
  _rectTransform = GetComponent<platform::RectTransform>();
  if (!_rectTransform) {
    platform::Log().error("{}: the about panel needs a RectTransform", gameObject().Path());
    return;
  }
  Extensions::RectTransformExtensions::MoveAnchorsBy(*_rectTransform, {slideX, 0});
}

void AboutPanel::Show() { gameObject().SetActive(true); }
void AboutPanel::Hide() { gameObject().SetActive(false); }
bool AboutPanel::IsVisible() const { return gameObject().activeSelf(); }

void AboutPanel::SlideFromRight(platform::Ease ease) {
  // Setting the anchors kills a slide-out still running, and with it its hiding at the end.
  _slide.Set(*_rectTransform, 2, 3);
  _slidingOut = false;
  _slide.By(*_rectTransform, -2, kSlideDuration, ease);
}

void AboutPanel::SlideToRight(platform::Ease ease) {
  _slide.By(*_rectTransform, 2, kSlideDuration, ease);
  _slidingOut = true;
  platform::Tween leftAnchor = _slide.minTween();
  leftAnchor.OnComplete([this] {
    _slidingOut = false;
    Hide();
  });
}

}  // namespace MainMenu
