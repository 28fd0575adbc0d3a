// GameScene.h: the game scene "Game": header, board, statistics panel, dialog backdrop and the
// wait indicator, with the values set in the scene.
#pragma once

#include <cstdint>
#include <optional>

#include "Game/Level/LevelType.h"
#include "Game/StartObjects.h"
#include "platform/Runtime.h"

namespace scenes {

inline constexpr const char* kGameScene = "Game";

// The puzzle a game scene opens when it is loaded on its own (at start-up, for development),
// not through GameEngine::StartGame.
struct GameScenePuzzle {
  Game::Level::LevelType levelType = Game::Level::LevelType::Normal12;
  std::optional<int32_t> levelNumber;  // today's level when empty
};

// `start`: the start scene's objects the scene's components are given. With a puzzle, the
// scene's controller is given it as it is built; GameEngine::StartGame gives another one right
// after the load anyway.
void BuildGameScene(platform::Scene& scene, const Game::StartObjects& start,
                    const std::optional<GameScenePuzzle>& puzzle = std::nullopt);

}  // namespace scenes
