// MainMenuScene.h: the main menu: logo, level buttons, button bar, about panel and dialogs.
#pragma once

#include "Game/StartObjects.h"
#include "platform/Scene.h"

namespace scenes {

inline constexpr const char* kMainMenuScene = "MainMenu";

// `start`: the start scene's objects the menu's components are given.
void BuildMainMenuScene(platform::Scene& scene, const Game::StartObjects& start);

}  // namespace scenes
