// ScenesManager.cpp: the load and switch protocols with the scene controllers.
#include "Engine/Scenes/ScenesManager.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Engine::Scenes {

using platform::NextFrame;
using platform::Sequence;
using platform::WaitUntil;

namespace {
// A load or switch that fails (a scene without its controller) is logged by the scheduler;
// the manager must still become idle, or every later switch would be dropped.
struct ClearOnExit {
  bool& flag;
  ~ClearOnExit() { flag = false; }
};
struct ForgetOnExit {
  SceneName& scene;
  ~ForgetOnExit() { scene = SceneName::None; }
};
}  // namespace

SceneName ScenesManager::FindInitialScene() const {
  if (IsLoaded(SceneName::Game)) return SceneName::Game;
  if (IsLoaded(SceneName::MainMenu)) return SceneName::MainMenu;
  return SceneName::None;
}

void ScenesManager::Show(SceneName scene) {
  _currentScene = scene;
  GetSceneController(scene).ShowScene(SceneName::None);
}

void ScenesManager::Load(SceneName scene, AfterLoadAction afterLoadAction) {
  _currentScene = scene;
  _blocked = true;
  StartSequence(LoadSequence(scene, std::move(afterLoadAction)));
}

void ScenesManager::Transition(SceneName scene, AfterLoadAction afterLoadAction) {
  if (_blocked) return;
  _blocked = true;
  _leavingScene = _currentScene;
  StartSequence(TransitionSequence(scene, std::move(afterLoadAction)));
}

Sequence ScenesManager::LoadScenes() {
  if (!IsLoaded(SceneName::MainMenu)) co_await LoadScene(SceneName::MainMenu);
  if (!IsLoaded(SceneName::Game)) co_await LoadScene(SceneName::Game);
}

bool ScenesManager::IsBeingLeft(std::string_view sceneName) const {
  return _leavingScene != SceneName::None && GetSceneName(_leavingScene) == sceneName;
}

bool ScenesManager::IsLoaded(SceneName sceneName) const { return runtime().IsSceneLoaded(GetSceneName(sceneName)); }

std::string ScenesManager::GetSceneName(SceneName scene) {
  switch (scene) {
    case SceneName::MainMenu: return "MainMenu";
    case SceneName::Game: return "Game";
    default: throw std::invalid_argument("Unknown scene");
  }
}

SceneController& ScenesManager::GetSceneController(SceneName scene) const {
  const char* objectName = nullptr;
  switch (scene) {
    case SceneName::MainMenu: objectName = kMainMenuControllerObject; break;
    case SceneName::Game: objectName = kGameControllerObject; break;
    default: throw std::invalid_argument("Unknown scene");
  }
  platform::GameObject* object = runtime().FindObject(objectName);
  SceneController* controller = object ? object->GetComponent<SceneController>() : nullptr;
  if (!controller)
    throw std::runtime_error(std::string("no scene controller on an object named ") + objectName + " in scene " +
                             GetSceneName(scene));
  return *controller;
}

// --- sequences ---------------------------------------------------------------------------

Sequence ScenesManager::LoadSequence(SceneName scene, AfterLoadAction afterLoadAction) {
  ClearOnExit unblock{_blocked};
  co_await LoadScene(scene);
  RunAfterLoadAction(afterLoadAction, scene);
  GetSceneController(scene).ShowScene(SceneName::None);
}

Sequence ScenesManager::TransitionSequence(SceneName scene, AfterLoadAction afterLoadAction) {
  ClearOnExit unblock{_blocked};
  ForgetOnExit left{_leavingScene};
  const SceneName prevScene = _currentScene;
  co_await LoadScene(scene);
  RunAfterLoadAction(afterLoadAction, scene);
  co_await NextFrame{};

  auto context = std::make_shared<HideSceneContext>();
  GetSceneController(prevScene).HideScene(scene, context);
  // The entering scene stays loaded until this switch ends, so its controller outlives the wait.
  SceneController& entering = GetSceneController(scene);

  // The predicates hold plain pointers; `context` and `op` keep the objects alive meanwhile.
  // A scene that never says it has gone (a lost sequence, a fault in its hiding) must not hold
  // the player between two screens for ever: past the longest a switch may take, the switch is
  // logged as an error and carries on as if the leaving scene had answered.
  HideSceneContext* flags = context.get();
  if (!co_await WaitUntil{[flags] { return flags->CanShowNextScene; }, kLongestSwitchSeconds})
    platform::Log().error("switch to scene {}: scene {} did not hide within {} s; showing the next one anyway",
                          GetSceneName(scene), GetSceneName(prevScene), kLongestSwitchSeconds);
  _currentScene = scene;
  entering.ShowScene(prevScene);

  if (!co_await WaitUntil{[flags] { return flags->CanUnloadScene; }, kLongestSwitchSeconds})
    platform::Log().error("switch to scene {}: scene {} did not let go within {} s; unloading it anyway",
                          GetSceneName(scene), GetSceneName(prevScene), kLongestSwitchSeconds);
  co_await UnloadScene(prevScene);
}

Sequence ScenesManager::LoadScene(SceneName scene) {
  auto op = runtime().LoadSceneAsync(GetSceneName(scene));
  platform::AsyncOperation* loading = op.get();
  if (!co_await WaitUntil{[loading] { return loading->isDone; }, kLongestSwitchSeconds})
    throw std::runtime_error("scene " + GetSceneName(scene) + " did not load within " +
                             std::to_string(static_cast<int>(kLongestSwitchSeconds)) + " s");
}

Sequence ScenesManager::UnloadScene(SceneName scene) {
  auto op = runtime().UnloadSceneAsync(GetSceneName(scene));
  platform::AsyncOperation* unloading = op.get();
  if (!co_await WaitUntil{[unloading] { return unloading->isDone; }, kLongestSwitchSeconds})
    throw std::runtime_error("scene " + GetSceneName(scene) + " did not unload within " +
                             std::to_string(static_cast<int>(kLongestSwitchSeconds)) + " s");
}

void ScenesManager::RunAfterLoadAction(const AfterLoadAction& action, SceneName scene) {
  if (!action) return;
  // A failing action (a puzzle that cannot start) must not leave the manager blocked for the
  // rest of the run: it is logged and the switch goes on, so the player can still leave.
  try {
    action();
  } catch (const std::exception& e) {
    platform::Log().error("after loading scene {}: {}", GetSceneName(scene), platform::Abbreviate(e.what()));
  }
}

}  // namespace Engine::Scenes
