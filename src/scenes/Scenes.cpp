// Scenes.cpp: the registry of the game's scenes.
#include "scenes/Scenes.h"

#include "scenes/GameScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/StartScene.h"

namespace scenes {

void RegisterAll(platform::Runtime& runtime) {
  runtime.RegisterScene(kStartScene, BuildStartScene);
  runtime.RegisterScene(kMainMenuScene, BuildMainMenuScene);
  runtime.RegisterScene(kGameScene, [](platform::Scene& scene) { BuildGameScene(scene); });
}

}  // namespace scenes
