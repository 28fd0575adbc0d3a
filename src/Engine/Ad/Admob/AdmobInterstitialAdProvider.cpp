// AdmobInterstitialAdProvider.cpp: load, show and the hand-over of the network's events.
#include "Engine/Ad/Admob/AdmobInterstitialAdProvider.h"

#include "Engine/Ad/AdProvider.h"
#include "Engine/Gdpr/Gdpr.h"
#include "Engine/MainThreadExecutor.h"
#include "platform/AdNetwork.h"
#include "platform/Log.h"

namespace Engine::Ad::Admob {

AdmobInterstitialAdProvider::AdmobInterstitialAdProvider(AdProvider& adProvider, Engine::Gdpr::Gdpr& gdpr,
                                                         MainThreadExecutor& mainThreadExecutor,
                                                         platform::AdNetwork* network, std::string unitId)
    : _adProvider(adProvider),
      _gdpr(gdpr),
      _mainThreadExecutor(mainThreadExecutor),
      _adRequestBuilder(gdpr),
      _network(network),
      _unitId(std::move(unitId)),
      _relay(std::make_shared<Relay>()) {
  _relay->executor = &_mainThreadExecutor;
}

AdmobInterstitialAdProvider::~AdmobInterstitialAdProvider() { Shutdown(); }

void AdmobInterstitialAdProvider::Shutdown() {
  {
    // Waits for a handler that is handing an action over right now.
    std::lock_guard guard(_relay->lock);
    _relay->executor = nullptr;
    _relay->alive = false;
  }
  if (_unit) _unit->Destroy();
  _unit.reset();
}

void AdmobInterstitialAdProvider::Relay::Post(std::function<void()> action) {
  std::lock_guard guard(lock);
  if (!executor) return;
  executor->RunLater([relay = weak_from_this(), action = std::move(action)] {
    auto r = relay.lock();
    if (r && r->alive) action();
  });
}

void AdmobInterstitialAdProvider::Load() {
  if (!_gdpr.CanLoadAd || IsLoading || IsLoaded) return;
  if (_unit) _unit->Destroy();
  _unit.reset();
  IsLoading = true;
  const uint64_t load = ++_load;
  _personalized = _gdpr.CanLoadPersonalizedAd;
  if (!_network) {
    HandleAdFailedToLoad();  // as a network without fill: the back-off spaces the retries
    return;
  }
  _unit = _network->CreateInterstitial(_unitId);
  // The handlers hold the relay, never this object: they may outlive it on the network's thread.
  std::weak_ptr<Relay> relay = _relay;
  auto post = [relay](void (AdmobInterstitialAdProvider::*handler)(), AdmobInterstitialAdProvider* self) {
    if (auto r = relay.lock()) r->Post([self, handler] { (self->*handler)(); });
  };
  // The load's own answers: dropped on the main loop when a later load has begun meanwhile.
  auto postForThisLoad = [relay, load](void (AdmobInterstitialAdProvider::*handler)(), AdmobInterstitialAdProvider* self) {
    if (auto r = relay.lock())
      r->Post([self, handler, load] {
        if (self->_load == load) (self->*handler)();
      });
  };
  _unit->onAdLoaded = [postForThisLoad, this] { postForThisLoad(&AdmobInterstitialAdProvider::HandleAdLoaded, this); };
  _unit->onAdFailedToLoad = [postForThisLoad, this](const std::string& error) {
    platform::Log().info("interstitial failed to load: {}", error);
    postForThisLoad(&AdmobInterstitialAdProvider::HandleAdFailedToLoad, this);
  };
  _unit->onAdClosed = [post, this] { post(&AdmobInterstitialAdProvider::HandleAdClosed, this); };
  _unit->Load(_adRequestBuilder.Build());
}

std::shared_ptr<InterstitialAdStatus> AdmobInterstitialAdProvider::Show() {
  _currentAdStatus = std::make_shared<InterstitialAdStatus>();
  _currentAdStatus->Status = InterstitialAdStatusEnum::SHOWING;
  if (_unit && _unit->IsLoaded()) {
    _unit->Show();
  } else {
    // Nothing to show: reported closed at the next drain, as after a real ad.
    _relay->Post([this] { HandleAdClosed(); });
  }
  IsLoaded = false;
  return _currentAdStatus;
}

void AdmobInterstitialAdProvider::DropIfConsentChanged() {
  if (!(IsLoaded || IsLoading) || _personalized == _gdpr.CanLoadPersonalizedAd) return;
  platform::Log().info("the consent answer changed: the interstitial asked for under the old one is dropped");
  if (_unit) _unit->Destroy();
  _unit.reset();
  ++_load;
  IsLoaded = false;
  IsLoading = false;
}

// --- the actions, run on the main loop ---------------------------------------------------

void AdmobInterstitialAdProvider::HandleAdLoaded() {
  IsLoaded = true;
  IsLoading = false;
}

void AdmobInterstitialAdProvider::HandleAdFailedToLoad() {
  IsLoading = false;
  _adProvider.OnInterstitialAdFailedToLoad();
}

void AdmobInterstitialAdProvider::HandleAdClosed() {
  if (_currentAdStatus) _currentAdStatus->Status = InterstitialAdStatusEnum::CLOSED;
  _adProvider.OnInterstitialAdClosed();
}

}  // namespace Engine::Ad::Admob
