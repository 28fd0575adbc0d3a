// AdProvider.cpp: initialisation, the load gates, the back-off and the cover of play and sound.
#include "Engine/Ad/AdProvider.h"

#include <stdexcept>

#include "Engine/Ad/Admob/AdmobAppProvider.h"
#include "Engine/Ad/Admob/AdmobInterstitialAdProvider.h"
#include "Engine/AudioController.h"
#include "Engine/GameEngine.h"
#include "Engine/Gdpr/Gdpr.h"
#include "Engine/MainThreadExecutor.h"
#include "platform/AdNetwork.h"
#include "platform/BuildSettings.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Engine::Ad {

// Gates interstitial loading and covers the game while an ad is up. Awake must run first, because
// Update and the load, show and query methods dereference the two providers it creates. Update
// refreshes the clock that both load gates compare against, so the gates are as fresh as the last
// frame. Showing an ad blocks play and mutes sound; the close callback undoes both.
AdProvider* AdProvider::Get() { return platform::Runtime::Current().FindComponent<AdProvider>(kObjectName); }

AdProvider::AdProvider(GameEngine& gameEngine, Engine::Gdpr::Gdpr& gdpr, AudioController& audioController,
                       MainThreadExecutor& mainThreadExecutor)
    : _gameEngine(&gameEngine), _gdpr(&gdpr), _audioController(&audioController), _mainThreadExecutor(&mainThreadExecutor) {}
AdProvider::~AdProvider() = default;

void AdProvider::Awake() {
  auto* network = runtime().TryService<platform::AdNetwork>();
  if (!network) platform::Log().warn("no ad network on this platform: no ad will load");
  const auto* settings = runtime().TryService<platform::BuildSettings>();
  const std::string unitId = settings ? settings->AdUnitId : platform::BuildSettings{}.AdUnitId;
  _admobAppProvider = std::make_unique<Admob::AdmobAppProvider>(network);
  _admobInterstitialAdProvider =
      std::make_unique<Admob::AdmobInterstitialAdProvider>(*this, *_gdpr, *_mainThreadExecutor, network, unitId);
}

void AdProvider::OnDestroy() {
  if (_admobInterstitialAdProvider) _admobInterstitialAdProvider->Shutdown();
}

void AdProvider::Update() {
  _timeSinceStart = static_cast<float>(runtime().time().realtimeSinceStartup);
  if (!_admobAppProvider->Initialized && _gdpr->CanLoadAd) {
    _admobAppProvider->Init();
    // Init only starts the network, so loads are held back briefly: initialised at 3.0 s, the
    // first load passes at 3.5 s.
    _delayLoadingUntil = _timeSinceStart + kLoadDelayAfterInit;
  }
  // The player may have changed the answer in the settings since the ad was asked for.
  _admobInterstitialAdProvider->DropIfConsentChanged();
}

bool AdProvider::InterstitialAdIsLoaded() const { return _admobInterstitialAdProvider->IsLoaded; }
bool AdProvider::InterstitialAdIsLoading() const { return _admobInterstitialAdProvider->IsLoading; }
bool AdProvider::sdkInitialized() const { return _admobAppProvider->Initialized; }

void AdProvider::LoadInterstitialAd() {
  if (!_admobAppProvider->Initialized) return;
  if (_timeSinceStart < _delayLoadingUntil) return;
  if (_timeSinceStart < _interstitialRetryAfter) return;
  _admobInterstitialAdProvider->Load();
}

std::shared_ptr<InterstitialAdStatus> AdProvider::ShowInterstitialAd() {
  // A show puts the back-off at its first step again, so the next failed load waits 60 s. A
  // successful load alone does not.
  _interstitialRetryCount = 0;
  // The cover goes up before Show(), so the close that follows has something to undo, even when no
  // ad was ready.
  _gameEngine->GamePlayBlocked = true;
  _audioController->SetMuteVolume(0);
  return _admobInterstitialAdProvider->Show();
}

void AdProvider::OnInterstitialAdClosed() {
  _gameEngine->GamePlayBlocked = false;
  _audioController->SetMuteVolume(1);
}

void AdProvider::OnInterstitialAdFailedToLoad() {
  const int n = _interstitialRetryCount;
  _interstitialRetryCount = n + 1;
  // With no show in between, failures at 100 s, 160 s and 460 s allow retries from 160 s, 460 s
  // and 1060 s; each further failure adds 600 s.
  const float wait = n == 0 ? 60.0f : n == 1 ? 300.0f : 600.0f;
  _interstitialRetryAfter = _timeSinceStart + wait;
}

}  // namespace Engine::Ad
