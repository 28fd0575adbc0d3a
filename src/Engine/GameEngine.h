// GameEngine.h: the application root: start-up, the run counter, navigation between scenes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Engine/PrefsManager.h"
#include "platform/Component.h"

namespace Game::Level {
enum class LevelType : int32_t;  // Game/Level/LevelType.h
}
namespace StatsClient {
class StatsSender;
}

namespace Engine {

class AskForRateManager;
namespace Ad {
class InterstitialAdDisplayer;
}
namespace Scenes {
class ScenesManager;
}

// The application root. What it needs of the layers above it (the results store's say on ads,
// the game scene's controller) reaches it as two hooks set in the start scene, so that its
// arrows, like every other, run down.
//
// Lives on the start scene's object "GameEngine" for the whole run. When created it sets the
// frame rate, counts the run and opens telemetry; on the first frame it brings up the first
// content scene.
class GameEngine : public platform::Component {
 public:
  static constexpr const char* kObjectName = "GameEngine";
  static constexpr const char* kTelemetryGame = "tintorixandroid";
  static constexpr int kTargetFrameRate = 60;

  static GameEngine* Get();

  // Set in the scene.
  Scenes::ScenesManager* scenesManager = nullptr;
  Ad::InterstitialAdDisplayer* interstitialAdDisplayer = nullptr;  // told at start when ads may show
  std::function<bool()> enoughLevelsForAds;  // the results store's answer; none: no ads at start
  // Hands a puzzle to the game scene's controller once that scene has loaded.
  std::function<void(Game::Level::LevelType, int32_t)> openPuzzle;
  // True while a dialog is open or an interstitial ad is on screen; the board ignores taps.
  // A plain flag, not a counter: the end of any dialog's close clears it.
  bool GamePlayBlocked = false;

  explicit GameEngine(StatsClient::StatsSender& statsSender);  // the start scene's client; it outlives this
  ~GameEngine() override;

  // Switches to the game scene and, once it has loaded, starts the puzzle there.
  void StartGame(Game::Level::LevelType levelType, int32_t levelNumber);
  void OpenMainMenu();

  Engine::PrefsManager& prefsManager() const { return *_prefsManager; }
  AskForRateManager& askForRateManager() const { return *_askForRateManager; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void StartTelemetry();
  void PrepareFirstScene();

  std::unique_ptr<Engine::PrefsManager> _prefsManager;
  std::unique_ptr<AskForRateManager> _askForRateManager;
  StatsClient::StatsSender* _statsSender;
  bool _preparedFirstScene = false;
};

}  // namespace Engine
