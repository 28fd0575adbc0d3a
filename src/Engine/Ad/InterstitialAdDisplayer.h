// InterstitialAdDisplayer.h: when an interstitial may load and show, and the showing itself.
#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Sequence.h"

namespace Engine {
class GameEngine;
}
namespace StatsClient {
class StatsSender;
}

namespace Engine::Ad {

class AdProvider;
class InterstitialBackground;

// Nothing loads in a run before enough puzzles are solved. After an ad closes, the next may
// show only once RequiredSecondsBetweenAds of frame time have passed, and loading begins when
// at most 10 s of that pause are left. The first ad of a run may show as soon as it has loaded.
// Sits on the start-scene object "InterstitialAdDisplayer".
class InterstitialAdDisplayer : public platform::Component {
 public:
  static constexpr const char* kObjectName = "InterstitialAdDisplayer";
  static constexpr float kLoadAheadSeconds = 10;
  static constexpr float kShowTolerance = 0.01f;  // seconds of pause left that still count as none
  static InterstitialAdDisplayer* Get();

  InterstitialAdDisplayer(GameEngine& gameEngine, StatsClient::StatsSender& statsSender);

  // Set in the scene.
  Engine::Ad::AdProvider* AdProvider = nullptr;
  Engine::Ad::InterstitialBackground* InterstitialBackground = nullptr;
  int32_t RequiredSecondsBetweenAds = 120;

  bool Showing = false;  // a show sequence is running

  void EnoughSolvedLevels();
  bool ShownInPreviousSession() const { return _shownInPreviousSession; }
  bool ShownInThisSession() const { return _showCount == 1; }
  bool ShouldBeShown() const;
  // Callers call it only after ShouldBeShown() was true, then wait until Showing is false.
  void Show(const std::optional<std::string>& place);

  bool enoughSolvedLevels() const { return _enoughSolvedLevels; }
  float timeToAd() const { return _timeToAd; }
  int showCount() const { return _showCount; }

 protected:
  void Start() override;
  void Update() override;

 private:
  platform::Sequence ShowSequence();

  bool _enoughSolvedLevels = false;  // never cleared within a run
  float _timeToAd = 0;               // pause left before the next ad may show
  int32_t _showCount = 0;
  bool _shownInPreviousSession = false;
  GameEngine* _gameEngine;  // the start scene's, as the client is; each outlives it
  StatsClient::StatsSender* _statsSender;
};

}  // namespace Engine::Ad
