// InterstitialAdDisplayer.cpp: the pause, the load requests and the show sequence.
#include "Engine/Ad/InterstitialAdDisplayer.h"

#include <algorithm>

#include "Engine/Ad/AdProvider.h"
#include "Engine/Ad/InterstitialBackground.h"
#include "Engine/GameEngine.h"
#include "StatsClient/StatsSender.h"
#include "platform/Runtime.h"

namespace Engine::Ad {

// Times interstitials and runs the show. Update counts the pause down and requests loads through
// AdProvider; once ShouldBeShown() is true, a caller starts ShowSequence through Show(). The
// sequence fades the cover in, shows the ad, polls its status until it closes, then restarts the
// pause.
InterstitialAdDisplayer* InterstitialAdDisplayer::Get() {
  return platform::Runtime::Current().FindComponent<InterstitialAdDisplayer>(kObjectName);
}

InterstitialAdDisplayer::InterstitialAdDisplayer(GameEngine& gameEngine, StatsClient::StatsSender& statsSender)
    : _gameEngine(&gameEngine), _statsSender(&statsSender) {}

void InterstitialAdDisplayer::Start() {
  _timeToAd = 0;
  _showCount = 0;
  // Read before the next line clears the flag for this run; in the other order the previous run's
  // answer would be lost.
  _shownInPreviousSession = _gameEngine->prefsManager().GetInterstitialShown();
  _gameEngine->prefsManager().SetInterstitialShown(false);
}

void InterstitialAdDisplayer::Update() {
  _timeToAd = std::max(0.0f, _timeToAd - runtime().time().deltaTime);
  // Asked again each frame while no ad is there; AdProvider turns the call away during its start
  // delay and back-off.
  if (!AdProvider->InterstitialAdIsLoaded() && !AdProvider->InterstitialAdIsLoading() && !Showing &&
      _timeToAd <= kLoadAheadSeconds && _enoughSolvedLevels) {
    AdProvider->LoadInterstitialAd();
  }
}

void InterstitialAdDisplayer::EnoughSolvedLevels() { _enoughSolvedLevels = true; }

bool InterstitialAdDisplayer::ShouldBeShown() const {
  return _timeToAd <= kShowTolerance && AdProvider->InterstitialAdIsLoaded();
}

void InterstitialAdDisplayer::Show(const std::optional<std::string>& place) {
  if (_showCount++ == 0) _gameEngine->prefsManager().SetInterstitialShown(true);
  if (place) {
    _statsSender->Event("ad_interstitial", {{"place", *place}});
  } else {
    _statsSender->Event("ad_interstitial");
  }
  StartSequence(ShowSequence());
}

platform::Sequence InterstitialAdDisplayer::ShowSequence() {
  Showing = true;
  InterstitialBackground->Show();
  co_await platform::WaitUntil{[this] { return InterstitialBackground->displayed; }};
  auto status = AdProvider->ShowInterstitialAd();
  const InterstitialAdStatus* shown = status.get();  // kept alive by `status`
  // A changed consent answer can drop the ad during the fade in. AdProvider then still reports a
  // close from the main-thread queue, so this wait ends.
  co_await platform::WaitWhile{[shown] { return shown->Status == InterstitialAdStatusEnum::SHOWING; }};
  InterstitialBackground->Hide();
  Showing = false;
  _timeToAd = static_cast<float>(RequiredSecondsBetweenAds);
}

}  // namespace Engine::Ad
