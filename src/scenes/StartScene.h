// StartScene.h: the scene loaded first and never unloaded: the application's services.
#pragma once

#include "Game/StartObjects.h"
#include "platform/Scene.h"

namespace scenes {

// Returns the shared objects it made, for the builders of the scenes loaded after it.
Game::StartObjects BuildStartScene(platform::Scene& scene);

}  // namespace scenes
