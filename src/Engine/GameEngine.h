// GameEngine.h: the application root: start-up, the run counter, navigation between scenes.
#pragma once

#include <cstdint>
#include <memory>

#include "Engine/PrefsManager.h"
#include "platform/Component.h"

namespace Game::Level {
enum class LevelType : int32_t;  // Game/Level/LevelType.h
}
namespace MainMenu {
class AskForRateManager;
}
namespace StatsClient {
class StatsSender;
}

namespace Engine {

namespace Scenes {
class ScenesManager;
}

// The one class of the engine layer that knows the layers above it, as the application root
// must: it opens a puzzle in the game scene's controller, asks the results store whether ads
// may show and owns the rating rules. So this header names their types without including
// them, and GameEngine.cpp is built with the main_menu library, which sees all of them.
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

  Scenes::ScenesManager* scenesManager = nullptr;  // set in the scene
  // True while a dialog is open or an interstitial ad is on screen; the board ignores taps.
  // A plain flag, not a counter: the end of any dialog's close clears it.
  bool GamePlayBlocked = false;

  GameEngine();
  ~GameEngine() override;

  // Switches to the game scene and, once it has loaded, starts the puzzle there.
  void StartGame(Game::Level::LevelType levelType, int32_t levelNumber);
  void OpenMainMenu();

  Engine::PrefsManager& prefsManager() const { return *_prefsManager; }
  MainMenu::AskForRateManager& askForRateManager() const { return *_askForRateManager; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void StartTelemetry();
  void PrepareFirstScene();
  // The after-load action of StartGame: runs once the game scene exists.
  static void InitGameInLoadedScene(Game::Level::LevelType levelType, int32_t levelNumber);

  std::unique_ptr<Engine::PrefsManager> _prefsManager;
  std::unique_ptr<MainMenu::AskForRateManager> _askForRateManager;
  StatsClient::StatsSender* _statsSender = nullptr;
  bool _preparedFirstScene = false;
};

}  // namespace Engine
