// SceneLayer.cpp: showing, hiding and fading in a full-screen layer.
#include "Game/SceneLayer.h"

#include "Engine/Extensions/TweenExtensions.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace Game {

// Fades a full-screen image in. Awake keeps the scene's colour as the fade's target before a fade
// can change it, and ShowAnimation starts from that colour at zero alpha.
void SceneLayer::Awake() {
  _image = GetComponent<platform::Image>();
  if (!_image) {
    platform::Log().error("{}: a scene layer needs an Image", gameObject().Path());
    return;
  }
  _color = _image->color;
  _colorTransparent = _color;
  _colorTransparent.a = 0;
}

void SceneLayer::Show() { gameObject().SetActive(true); }
void SceneLayer::Hide() { gameObject().SetActive(false); }

void SceneLayer::ShowAnimation() {
  Show();
  if (!_image) return;
  // Stops an unfinished fade first, so two never drive the same colour.
  _fade.Kill();
  _image->color = _colorTransparent;
  _fade = Extensions::TweenExtensions::DOColor(*_image, _color, kFadeDuration).SetEase(platform::Ease::OutCubic);
}

}  // namespace Game
