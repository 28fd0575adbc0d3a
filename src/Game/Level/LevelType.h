// LevelType.h: the seven level types; the values are persistent.
#pragma once

#include <array>
#include <cstdint>

namespace Game::Level {

enum class LevelType : int32_t {
  Tutorial8 = 0,
  Normal12 = 1,
  Normal15 = 2,
  Normal18 = 3,
  Time12 = 4,
  Time15 = 5,
  Time18 = 6,
};

inline constexpr std::array<LevelType, 7> kAllLevelTypes{
    LevelType::Tutorial8, LevelType::Normal12, LevelType::Normal15, LevelType::Normal18,
    LevelType::Time12,    LevelType::Time15,   LevelType::Time18};

}  // namespace Game::Level
