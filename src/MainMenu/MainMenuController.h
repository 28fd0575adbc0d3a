// MainMenuController.h: the controller of the main-menu scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Scenes/SceneController.h"
#include "Game/Level/LevelType.h"
#include "Game/StartObjects.h"
#include "platform/Component.h"
#include "platform/Sequence.h"

namespace Engine {
class AudioController;
class GameEngine;
class TimedLocks;
}  // namespace Engine
namespace Engine::Gdpr {
class AdConsentDialog;
class Gdpr;
}  // namespace Engine::Gdpr
namespace Game {
class Notice;
}
namespace platform {
class GameObject;
}  // namespace platform
namespace StatsClient {
class StatsSender;
}

namespace Game {
class HelpPanel;
}

namespace MainMenu {

class AboutPanel;
class Buttons;
class LevelButtons;
class Logo;
namespace Dialogs {
class AskForRateDialog;
class SettingsDialog;
}  // namespace Dialogs

// Shows and hides the menu for the scene manager, reacts to the menu's buttons and the back
// key, and brings up the consent dialog whenever it is due and the rating request at most once
// per run. Sits on the object "MainMenuController".
class MainMenuController : public platform::Component, public Engine::Scenes::SceneController {
 public:
  static constexpr const char* kButtonClickLock = "button_click";  // shared by about, settings, levels
  static constexpr const char* kAboutCloseLock = "about_close";
  static constexpr const char* kBackLock = "back";
  static constexpr float kLockSeconds = 0.5f;
  static constexpr float kStartupButtonsDelay = 1.5f;  // the logo's start-up animation comes first
  static constexpr float kCanShowNextSceneDelay = 0.3f;
  static constexpr float kCanUnloadSceneDelay = 0.5f;

  explicit MainMenuController(const Game::StartObjects& start);

  // Set in the scene.
  AboutPanel* aboutPanel = nullptr;
  Dialogs::SettingsDialog* settingsDialog = nullptr;
  Engine::Gdpr::AdConsentDialog* adConsentDialog = nullptr;
  Dialogs::AskForRateDialog* askForRateDialog = nullptr;
  Game::HelpPanel* helpPanel = nullptr;  // optional: the back key closes it too
  Logo* logo = nullptr;
  // The "?": away while the menu comes or goes, so that it never takes a tap meant for the
  // puzzle sliding under it; back once the menu stands.
  platform::GameObject* helpArea = nullptr;
  LevelButtons* levelButtons = nullptr;
  Buttons* buttons = nullptr;
  // Tells once that the history could not be read, and once while a write keeps failing.
  Game::Notice* notice = nullptr;

  void HideScene(Engine::Scenes::SceneName nextScene, std::shared_ptr<Engine::Scenes::HideSceneContext> context) override;
  void ShowScene(Engine::Scenes::SceneName prevScene) override;

  void PlayButtonClicked(Game::Level::LevelType levelType, int32_t levelNumber);
  void OnAboutClick();
  void OnAboutCloseClick();
  void OnSettingsClick();
  void OnBackClick();
  // The once-per-menu rating decision, taken on the first frame in which ads may load.
  void AskForRateAndroid();

 protected:
  void Start() override;
  void Update() override;

 private:
  void TellUnreadableHistory();
  // A preference or result that cannot be written, told once until writing works again; the
  // notice goes when the write lands.
  void FollowWriteFailures();
  platform::Sequence ShowSequence(Engine::Scenes::SceneName prevScene);
  platform::Sequence HideSequence(std::shared_ptr<Engine::Scenes::HideSceneContext> context);
  bool CanLock(const char* name);
  // 1 to 7 open the level types in the menu's order, as a tap on their button does.
  void OpenLevelByNumberKey();
  bool ConsentAsked() const;  // the consent dialog is up or about to be
  void PlayClick();

  // The start scene's, given when the scene is built; never null.
  Engine::GameEngine* _gameEngine;
  Engine::AudioController* _audioController;
  Engine::Gdpr::Gdpr* _gdpr;
  StatsClient::StatsSender* _statsSender;
  Engine::TimedLocks* _timedLocks;
  Game::Results::ResultsManager* _resultsManager;
  bool _handledRateAsking = false;
  bool _showRequested = false;  // ShowScene came before the first frame: the groups stay shown
  bool _writeFailureTold = false;  // since writes last worked
  std::string _writeFailureMessage;  // as told
};

}  // namespace MainMenu
