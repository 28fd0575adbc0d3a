// AdmobInterstitialAdProvider.h: one interstitial ad unit of the ad network.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Engine/Ad/Admob/AdRequestBuilder.h"
#include "Engine/Ad/InterstitialAdStatus.h"

namespace platform {
class AdNetwork;
class InterstitialAd;
}  // namespace platform
namespace Engine {
class MainThreadExecutor;
}
namespace Engine::Gdpr {
class Gdpr;
}
namespace Engine::Ad {
class AdProvider;
}

namespace Engine::Ad::Admob {

// The network's events may arrive on its own thread. Their handlers touch no game state: each
// one hands an action to the main-thread queue, and the flags change when the queue is drained.
class AdmobInterstitialAdProvider {
 public:
  AdmobInterstitialAdProvider(AdProvider& adProvider, Engine::Gdpr::Gdpr& gdpr, MainThreadExecutor& mainThreadExecutor,
                              platform::AdNetwork* network, std::string unitId);
  ~AdmobInterstitialAdProvider();
  AdmobInterstitialAdProvider(const AdmobInterstitialAdProvider&) = delete;
  AdmobInterstitialAdProvider& operator=(const AdmobInterstitialAdProvider&) = delete;

  bool IsLoaded = false;   // an ad has been loaded and not yet shown
  bool IsLoading = false;  // a load request is out

  void Load();
  std::shared_ptr<InterstitialAdStatus> Show();
  // An ad loaded (or loading) under another consent answer than the one now in force is
  // released, so that the next load asks under the new answer; its late events count for nothing.
  void DropIfConsentChanged();
  // Stops every further event and queued action from reaching this object.
  void Shutdown();

 private:
  // What the network's thread may reach: the queue, until Shutdown cuts it off.
  // Queued actions check `alive` on the main loop, so one queued before Shutdown does nothing.
  struct Relay : std::enable_shared_from_this<Relay> {
    std::mutex lock;                         // held while an action is handed over
    MainThreadExecutor* executor = nullptr;  // nullptr once shut down
    std::atomic<bool> alive{true};
    void Post(std::function<void()> action);
  };
  void HandleAdLoaded();
  void HandleAdFailedToLoad();
  void HandleAdClosed();

  AdProvider& _adProvider;
  Engine::Gdpr::Gdpr& _gdpr;
  MainThreadExecutor& _mainThreadExecutor;
  AdRequestBuilder _adRequestBuilder;
  platform::AdNetwork* _network;  // nullptr: no ad network on this platform, every load fails
  std::shared_ptr<platform::InterstitialAd> _unit;
  std::shared_ptr<InterstitialAdStatus> _currentAdStatus;
  std::string _unitId;
  std::shared_ptr<Relay> _relay;
  uint64_t _load = 0;          // counts loads; a load's events are ignored once another began
  bool _personalized = false;  // the answer the latest load was asked for under
};

}  // namespace Engine::Ad::Admob
