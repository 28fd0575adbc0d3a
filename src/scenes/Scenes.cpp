// Scenes.cpp: the registry of the game's scenes.
#include "scenes/Scenes.h"

#include <cassert>
#include <utility>

#include "scenes/GameScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/StartScene.h"

namespace scenes {

// Hands the runtime a builder for each scene, all sharing one slot that stays empty until the
// start scene's builder fills it. The other builders dereference the slot, so the start scene has
// to be built first. The caller gets the slot back and can pass it to RegisterGameScene again with
// a puzzle.
StartSlot RegisterAll(platform::Runtime& runtime) {
  auto start = std::make_shared<std::optional<Game::StartObjects>>();
  runtime.RegisterScene(kStartScene, [start](platform::Scene& scene) { start->emplace(BuildStartScene(scene)); });
  runtime.RegisterScene(kMainMenuScene, [start](platform::Scene& scene) {
    assert(start->has_value() && "the start scene is built before any other");
    BuildMainMenuScene(scene, **start);
  });
  RegisterGameScene(runtime, start, std::nullopt);
  return start;
}

void RegisterGameScene(platform::Runtime& runtime, StartSlot start, std::optional<GameScenePuzzle> puzzle) {
  runtime.RegisterScene(kGameScene, [start = std::move(start), puzzle](platform::Scene& scene) {
    assert(start->has_value() && "the start scene is built before any other");
    BuildGameScene(scene, **start, puzzle);
  });
}

}  // namespace scenes
