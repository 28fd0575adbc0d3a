// DemoScene.h: a scene that shows every drawing primitive of the engine layer, for looking at
// the front end and for screenshots.
#pragma once

#include "platform/Runtime.h"

namespace scenes {

inline constexpr const char* kDemoScene = "Demo";

void RegisterDemo(platform::Runtime& runtime);

}  // namespace scenes
