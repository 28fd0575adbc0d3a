// Scenes.h: the registry of the game's scenes.
#pragma once

#include <memory>
#include <optional>

#include "Game/StartObjects.h"
#include "platform/Runtime.h"
#include "scenes/GameScene.h"

namespace scenes {

inline constexpr const char* kStartScene = "Start";

// The start scene's shared objects, there once that scene is built (it is loaded first and
// never unloaded). The builders of the other scenes keep it and hand its objects down.
using StartSlot = std::shared_ptr<std::optional<Game::StartObjects>>;

// Registers the builder of every scene with the runtime.
StartSlot RegisterAll(platform::Runtime& runtime);
// Registers the game scene's builder again, opening `puzzle` when it is loaded on its own.
void RegisterGameScene(platform::Runtime& runtime, StartSlot start, std::optional<GameScenePuzzle> puzzle);

}  // namespace scenes
