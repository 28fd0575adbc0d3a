// InterstitialBackground.cpp: the two fades.
#include "Engine/Ad/InterstitialBackground.h"

#include "Engine/Extensions/TweenExtensions.h"
#include "platform/GameObject.h"

namespace Engine::Ad {

using Extensions::TweenExtensions;

// Fades the full-screen cover; Show and Hide each stop the running sequence and tween first, so
// two fades never compete for the colour.
void InterstitialBackground::Show() {
  // A fade still running from the other direction stops where it stands.
  _sequence.Stop();
  _fade.Kill();
  image->gameObject().SetActive(true);
  _sequence = StartSequence(FadeIn());
}

void InterstitialBackground::Hide() {
  _sequence.Stop();
  _fade.Kill();
  displayed = false;
  _sequence = StartSequence(FadeOut());
}

platform::Sequence InterstitialBackground::FadeIn() {
  // Restarts from invisible even after interrupting a fade out.
  image->color = colorInvisible;
  _fade = TweenExtensions::DOColor(*image, colorVisible, duration);
  co_await platform::WaitForTween{_fade};
  displayed = true;
}

platform::Sequence InterstitialBackground::FadeOut() {
  _fade = TweenExtensions::DOColor(*image, colorInvisible, duration);
  co_await platform::WaitForTween{_fade};
  // Show() stops this sequence, so an interrupted fade out cannot deactivate the reappearing
  // cover.
  image->gameObject().SetActive(false);
}

}  // namespace Engine::Ad
