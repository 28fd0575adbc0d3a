// Scenes.h: the registry of the game's scenes.
#pragma once

#include "platform/Runtime.h"

namespace scenes {

inline constexpr const char* kStartScene = "Start";

// Registers the builder of every scene with the runtime.
void RegisterAll(platform::Runtime& runtime);

}  // namespace scenes
