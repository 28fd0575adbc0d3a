// MainMenuScene.h: the main menu: logo, level buttons, button bar, about panel and dialogs.
#pragma once

#include "platform/Scene.h"

namespace scenes {

inline constexpr const char* kMainMenuScene = "MainMenu";

void BuildMainMenuScene(platform::Scene& scene);

}  // namespace scenes
