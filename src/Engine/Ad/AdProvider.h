// AdProvider.h: the game's only gateway to the ad network.
#pragma once

#include <memory>

#include "Engine/Ad/InterstitialAdStatus.h"
#include "platform/Component.h"

namespace Engine {
class AudioController;
class GameEngine;
class MainThreadExecutor;
}  // namespace Engine
namespace Engine::Gdpr {
class Gdpr;
}
namespace Engine::Ad::Admob {
class AdmobAppProvider;
class AdmobInterstitialAdProvider;
}  // namespace Engine::Ad::Admob

namespace Engine::Ad {

// Initialises the network once consent allows ads, loads and shows interstitials for the
// interstitial policy, spaces out loads after failures (60, 300, then 600 s) and blocks play
// and mutes the sounds while an ad is on screen. Sits on the start-scene object "AdProvider".
class AdProvider : public platform::Component {
 public:
  static constexpr const char* kObjectName = "AdProvider";
  static constexpr float kLoadDelayAfterInit = 0.5f;  // seconds
  static AdProvider* Get();

  // The start scene's objects it works with; each outlives it.
  AdProvider(GameEngine& gameEngine, Engine::Gdpr::Gdpr& gdpr, AudioController& audioController,
             MainThreadExecutor& mainThreadExecutor);
  ~AdProvider() override;

  bool InterstitialAdIsLoaded() const;
  bool InterstitialAdIsLoading() const;

  void LoadInterstitialAd();
  std::shared_ptr<InterstitialAdStatus> ShowInterstitialAd();
  void OnInterstitialAdClosed();
  void OnInterstitialAdFailedToLoad();

  // Read-outs for checks and the automation dump.
  bool sdkInitialized() const;
  float timeSinceStart() const { return _timeSinceStart; }
  float delayLoadingUntil() const { return _delayLoadingUntil; }
  int interstitialRetryCount() const { return _interstitialRetryCount; }
  float interstitialRetryAfter() const { return _interstitialRetryAfter; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  GameEngine* _gameEngine;
  Engine::Gdpr::Gdpr* _gdpr;
  AudioController* _audioController;
  MainThreadExecutor* _mainThreadExecutor;
  std::unique_ptr<Admob::AdmobAppProvider> _admobAppProvider;
  std::unique_ptr<Admob::AdmobInterstitialAdProvider> _admobInterstitialAdProvider;
  float _timeSinceStart = 0;  // real seconds since start-up, refreshed every frame
  float _delayLoadingUntil = 0;
  int _interstitialRetryCount = 0;  // failed loads since the last show
  float _interstitialRetryAfter = 0;
};

}  // namespace Engine::Ad
