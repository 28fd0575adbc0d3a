// Scenes.cpp: how each scene is put together.
#include "scenes/Scenes.h"

#include "Engine/MainThreadExecutor.h"
#include "Engine/TimedLocks.h"
#include "Game/Results/ResultsManager.h"

namespace scenes {

namespace {
void BuildStartScene(platform::Scene& scene) {
  scene.CreateRoot("MainThreadExecutor").AddComponent<Engine::MainThreadExecutor>();
  scene.CreateRoot("TimedLocks").AddComponent<Engine::TimedLocks>();
  scene.CreateRoot(Game::Results::ResultsManager::kObjectName).AddComponent<Game::Results::ResultsManager>();
}
}  // namespace

void RegisterAll(platform::Runtime& runtime) { runtime.RegisterScene(kStartScene, BuildStartScene); }

}  // namespace scenes
