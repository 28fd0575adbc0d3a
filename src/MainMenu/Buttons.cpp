// Buttons.cpp: the button bar's slides.
#include "MainMenu/Buttons.h"

#include "Engine/Extensions/RectTransformExtensions.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace MainMenu {

using platform::Ease;

// Slides the button bar in and out by moving its anchors. Each axis has its own AnchorSlide, so a
// vertical and a horizontal slide can overlap. The slides work on the RectTransform that Awake
// looks up, so they may run only after it.
void Buttons::Awake() {
  _rectTransform = GetComponent<platform::RectTransform>();
  if (!_rectTransform) platform::Log().error("{}: the button bar needs a RectTransform", gameObject().Path());
}

void Buttons::Show() { gameObject().SetActive(true); }
void Buttons::Hide() { gameObject().SetActive(false); }

void Buttons::SlideFromBottom() {
  // A rise still running would overwrite the jump made on the next line.
  _vertical.Kill();
  // The bar drops by slideYBy and then rises by the same amount, so it ends where it stood: with
  // 0.2, a lower anchor at 0 goes to -0.2 and back to 0.
  Extensions::RectTransformExtensions::MoveAnchorsBy(*_rectTransform, {0, -slideYBy});
  _vertical.By(*_rectTransform, slideYBy, kSlideDuration, Ease::OutCubic);
}

void Buttons::SlideToBottom() { _vertical.By(*_rectTransform, -slideYBy, kSlideDuration, Ease::InCubic); }

void Buttons::SlideFromLeft(Ease ease) {
  _horizontal.Set(*_rectTransform, -2, -1);
  _horizontal.By(*_rectTransform, 2, kSlideDuration, ease);
}

void Buttons::SlideToLeft(Ease ease) { _horizontal.By(*_rectTransform, -2, kSlideDuration, ease); }

}  // namespace MainMenu
