// InterstitialBackground.h: the screen cover behind an interstitial ad.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sequence.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace Engine::Ad {

// Inactive -> fading in (active, !displayed) -> covering (displayed) -> fading out (!displayed)
// -> inactive. The component stays on an active object; `image` is the cover that comes and
// goes, so the fades never stop with their own object.
class InterstitialBackground : public platform::Component {
 public:
  static constexpr const char* kObjectName = "InterstitialBackground";

  // Set in the scene.
  platform::Image* image = nullptr;  // full-screen
  platform::Color colorInvisible{0, 0, 0, 0};
  platform::Color colorVisible{0, 0, 0, 0.85f};
  float duration = 0.25f;  // seconds, each fade

  bool displayed = false;  // true once fully faded in, false from the start of the fade out

  void Show();
  void Hide();

 private:
  platform::Sequence FadeIn();
  platform::Sequence FadeOut();

  platform::Tween _fade;
  platform::SequenceHandle _sequence;
};

}  // namespace Engine::Ad
