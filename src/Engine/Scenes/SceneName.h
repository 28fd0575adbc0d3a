// SceneName.h: the content scenes; each value's scene carries the value's name.
#pragma once

#include <cstdint>

namespace Engine::Scenes {

enum class SceneName : int32_t {
  None = 0,  // no scene: the "previous scene" of the first show at start-up
  MainMenu = 1,
  Game = 2,
};

}  // namespace Engine::Scenes
