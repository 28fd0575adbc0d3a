// WaitIndicator.cpp: the spinner's scale tweens and its turn.
#include "Game/WaitIndicator.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace Game {

using platform::Vec3;

void WaitIndicator::Awake() {
  _spriteRenderer = GetComponent<platform::SpriteRenderer>();
  if (auto* dot = gameObject().Find("Dot")) _dot = &dot->transform();
  PlaceDot();
}

// Starts from the scale reached so far, so a Hide during the growth shrinks from that size. The
// old tween is killed first, or both would write the scale.
platform::Tween WaitIndicator::ScaleTo(float scale) {
  _scale.Kill();
  platform::Transform* t = &transform();
  _scale = runtime()
               .tweens()
               .To<Vec3>([t] { return t->localScale; }, [t](const Vec3& v) { t->localScale = v; },
                         Vec3{scale, scale, 1}, kScaleDuration, &gameObject())
               .SetEase(platform::Ease::InQuad);
  return _scale;
}

void WaitIndicator::Show() {
  gameObject().SetActive(true);
  transform().localScale = {0, 0, 1};
  _angle = 0;
  PlaceDot();
  ScaleTo(1);
}

platform::Sequence WaitIndicator::Hide() {
  platform::WaitForTween shrunk{ScaleTo(0)};
  // The object stays active until the shrinking ends; deactivating it earlier would cut the
  // animation short.
  co_await shrunk;
  gameObject().SetActive(false);
}

void WaitIndicator::Update() {
  // Wraps 359 + 1 to 0; at 60 frames a second, one turn takes six seconds.
  _angle = std::fmod(_angle + kDegreesPerFrame, 360.0f);
  PlaceDot();
}

void WaitIndicator::PlaceDot() {
  if (!_dot) return;
  const float radians = _angle * 3.14159265f / 180;
  // Sine on x and cosine on y put 0 degrees at the top and 90 at the right.
  _dot->localPosition = {kDotRadius * std::sin(radians), kDotRadius * std::cos(radians), 0};
}

}  // namespace Game
