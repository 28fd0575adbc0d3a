// StartScene.h: the scene loaded first and never unloaded: the application's services.
#pragma once

#include "platform/Scene.h"

namespace scenes {

void BuildStartScene(platform::Scene& scene);

}  // namespace scenes
