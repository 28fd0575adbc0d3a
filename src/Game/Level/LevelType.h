// LevelType.h: the seven kinds of daily puzzle.
#pragma once

#include <cstdint>

namespace Game::Level {

enum class LevelType : int32_t { Tutorial8, Normal12, Normal15, Normal18, Time12, Time15, Time18 };

}  // namespace Game::Level
