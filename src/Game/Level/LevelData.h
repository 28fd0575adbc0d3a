// LevelData.h: one decoded level: colours in solved order, locked colours, start order.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Level/LevelType.h"
#include "platform/Math.h"

namespace Game::Level {

struct LevelData {
  // The member below is named after its type, so the type is always written qualified here.
  LevelData(Game::Level::LevelType levelType, std::vector<platform::Color> colors,
            std::vector<int32_t> lockedColors, std::vector<int32_t> initialColorOrder)
      : LevelType(levelType),
        Colors(std::move(colors)),
        LockedColors(std::move(lockedColors)),
        InitialColorOrder(std::move(initialColorOrder)) {}

  Game::Level::LevelType LevelType;
  std::vector<platform::Color> Colors;     // colour i belongs in row i, row 0 at the top
  std::vector<int32_t> LockedColors;       // colour numbers given from the start
  std::vector<int32_t> InitialColorOrder;  // entry i: the left-column row colour i starts in
};

}  // namespace Game::Level
