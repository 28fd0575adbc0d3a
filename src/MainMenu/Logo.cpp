// Logo.cpp: the logo's slides and start-up animation.
#include "MainMenu/Logo.h"

#include "Engine/ViewSettings.h"
#include "Engine/Extensions/RectTransformExtensions.h"
#include "Engine/Extensions/TweenExtensions.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace MainMenu {

using platform::Ease;

// Animates the logo in two separate ways: the slides shift its anchors vertically, while the
// start-up animation moves its anchored position and fades in its text. Awake records the scene's
// colour and position, which are the end state of the start-up animation, so it has to run first.
// FinishStartupAnimation jumps straight to that end state.
void Logo::Awake() {
  _rectTransform = GetComponent<platform::RectTransform>();
  _text = GetComponent<platform::Text>();
  if (!_rectTransform || !_text) {
    platform::Log().error("{}: the logo needs a RectTransform and a Text", gameObject().Path());
    return;
  }
  _colorOpaque = _text->color;
  // Copying the opaque colour keeps red, green and blue equal, so the fade changes only the alpha.
  _colorTransparent = _colorOpaque;
  _colorTransparent.a = 0;
  _anchoredPositionInitial = _rectTransform->anchoredPosition;
}

void Logo::Show() { gameObject().SetActive(true); }
void Logo::Hide() { gameObject().SetActive(false); }

void Logo::SlideFromTop() {
  _move.Kill();  // a start-up move still running would pull the logo back down
  Extensions::RectTransformExtensions::MoveAnchorsBy(*_rectTransform, {0, slideYBy});
  _slide.By(*_rectTransform, -slideYBy, kSlideDuration, Ease::OutCubic);
}

void Logo::SlideToTop() { _slide.By(*_rectTransform, slideYBy, kSlideDuration, Ease::InCubic); }

void Logo::Center() {
  platform::RectTransform* parent = _rectTransform->parentRect();
  const float parentHeight = parent ? parent->rect().height : 0;
  const float ownHeight = _rectTransform->rect().height;
  // For a parent 1000 high and a logo 200 high this gives -(500 - 100) = -400. Without a parent
  // the height counts as 0 and the result is plus half the logo's height.
  _rectTransform->anchoredPosition.y = -(parentHeight / 2 - ownHeight / 2);
}

void Logo::StartupAnimation() {
  Center();
  _text->color = _colorTransparent;
  // Stopping both keeps a repeated start from having two tweens drive the same colour or position.
  _fade.Kill();
  _move.Kill();
  _fade = Extensions::TweenExtensions::DOColor(*_text, _colorOpaque, kFadeInDuration).SetEase(Ease::InCubic);
  platform::RectTransform* rt = _rectTransform;
  // The fade starts at once, while the move to the recorded position waits for kMoveDelay, so the
  // logo first appears at the centre.
  _move = runtime()
              .tweens()
              .To<platform::Vec2>([rt] { return rt->anchoredPosition; },
                                  [rt](const platform::Vec2& v) { rt->anchoredPosition = v; },
                                  _anchoredPositionInitial, Engine::ViewSettings::Slide(runtime(), kMoveDuration), &gameObject())
              .SetEase(Ease::OutCubic)
              .SetDelay(kMoveDelay);
}

void Logo::FinishStartupAnimation() {
  // Stopped before the end values are written, or a running tween would overwrite them on its next
  // step.
  _fade.Kill();
  _move.Kill();
  _text->color = _colorOpaque;
  _rectTransform->anchoredPosition = _anchoredPositionInitial;
}

}  // namespace MainMenu
