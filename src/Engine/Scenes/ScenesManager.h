// ScenesManager.h: loads the content scenes and switches between them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Engine/Scenes/SceneController.h"
#include "Engine/Scenes/SceneName.h"
#include "platform/Component.h"
#include "platform/Sequence.h"

namespace Engine::Scenes {

// One switch at a time: while a load or a switch runs, further Transition requests are
// dropped, so a second tap on a level button never starts a second puzzle. There is no
// time-out: a leaving controller that never raises its flags holds the switch for ever.
class ScenesManager : public platform::Component {
 public:
  static constexpr const char* kObjectName = "ScenesManager";
  static constexpr const char* kMainMenuControllerObject = "MainMenuController";
  static constexpr const char* kGameControllerObject = "SceneController";
  // The longest a scene may take to load, hide or unload in a switch (game seconds): a switch
  // waiting longer is logged as an error and goes on without it rather than hang.
  static constexpr double kLongestSwitchSeconds = 10;

  // Runs right after the entering scene has loaded, one frame before the leaving one hides.
  using AfterLoadAction = std::function<void()>;

  // Game if "Game" is loaded, else MainMenu if "MainMenu" is, else None.
  SceneName FindInitialScene() const;
  // Makes `scene` current and shows it; loads nothing. Start-up only.
  void Show(SceneName scene);
  // Loads `scene` as the first content scene and shows it. Start-up only.
  void Load(SceneName scene, AfterLoadAction afterLoadAction);
  // Switches from the current scene to `scene`; dropped while busy.
  void Transition(SceneName scene, AfterLoadAction afterLoadAction);
  // Loads "MainMenu", then "Game", each unless already loaded; shows nothing.
  platform::Sequence LoadScenes();

  bool IsLoaded(SceneName sceneName) const;
  // Throw std::invalid_argument("Unknown scene") for anything but MainMenu and Game.
  static std::string GetSceneName(SceneName scene);
  SceneController& GetSceneController(SceneName scene) const;

  SceneName currentScene() const { return _currentScene; }
  bool blocked() const { return _blocked; }
  // Whether the scene of this name is being left: from the accepted Transition away from it
  // until it has been unloaded. What opens there now would die with it.
  bool IsBeingLeft(std::string_view sceneName) const;

 private:
  platform::Sequence LoadSequence(SceneName scene, AfterLoadAction afterLoadAction);
  platform::Sequence TransitionSequence(SceneName scene, AfterLoadAction afterLoadAction);
  platform::Sequence LoadScene(SceneName scene);
  platform::Sequence UnloadScene(SceneName scene);
  static void RunAfterLoadAction(const AfterLoadAction& action, SceneName scene);

  SceneName _currentScene = SceneName::None;  // the scene whose controller is in charge
  bool _blocked = false;                      // a load or a switch is in progress
  SceneName _leavingScene = SceneName::None;  // the scene the switch in progress leaves
};

}  // namespace Engine::Scenes
