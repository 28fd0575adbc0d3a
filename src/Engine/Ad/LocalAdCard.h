// LocalAdCard.h: draws the local ad network's interstitial: a full-screen card.
#pragma once

#include <memory>

#include "platform/AdNetwork.h"
#include "platform/Component.h"
#include "platform/Sequence.h"
#include "platform/Ui.h"

namespace Engine::Ad {

// The local network has no screens of its own, so the game presents its ads: "Advertisement",
// a house message for the game, a note when the ad is non-personalised, and a close button
// that appears after closeButtonDelay. Closing hands the dismissal back to the network, which
// reports the closed event from its own thread. Sits on the start-scene object "LocalAdCard".
class LocalAdCard : public platform::Component, public platform::AdPresenter {
 public:
  static constexpr const char* kObjectName = "LocalAdCard";

  // Set in the scene.
  platform::GameObject* card = nullptr;          // shown while an ad is on screen
  platform::Text* personalisationLabel = nullptr;
  platform::Button* closeButton = nullptr;
  float closeButtonDelay = 2;  // seconds of frame time

  void Present(const std::shared_ptr<platform::InterstitialAd>& ad) override;
  void CloseAd();
  bool presenting() const { return static_cast<bool>(_ad); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  platform::Sequence RevealCloseButton();

  std::shared_ptr<platform::InterstitialAd> _ad;
  platform::AdNetwork* _network = nullptr;
};

}  // namespace Engine::Ad
