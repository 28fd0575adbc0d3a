// LevelLoader.h: reads one level record out of a level pack.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Game/Level/LevelData.h"
#include "Game/Level/LevelType.h"

namespace platform {
class Resources;
}

namespace Game::Level {

// A pack is a flat run of records of 4C+L bytes, level n at offset (4C+L)(n-1). Every read is
// bounded by the pack: a level whose record is not wholly inside it throws std::out_of_range,
// a missing pack std::runtime_error; nothing of the record is otherwise validated.
class LevelLoader {
 public:
  // Reads through the running application's packaged resources.
  static LevelData Load(LevelType levelType, int32_t levelNumber);
  static LevelData Load(const platform::Resources& resources, LevelType levelType, int32_t levelNumber);
  static std::vector<uint8_t> LoadAsset(LevelType levelType);
  static std::vector<uint8_t> LoadAsset(const platform::Resources& resources, LevelType levelType);

  // Load, then CheckPlayable: a damaged record throws std::runtime_error naming the level and
  // what is wrong, so that one bad level fails alone instead of reaching the board.
  static LevelData LoadPlayable(LevelType levelType, int32_t levelNumber);
  static LevelData LoadPlayable(const platform::Resources& resources, LevelType levelType, int32_t levelNumber);
  // Why a board could not be set up from the level, or nullopt: locked colours distinct and
  // below the colour count, the start order a permutation of the rows, each locked colour
  // starting in its own row.
  static std::optional<std::string> CheckPlayable(const LevelData& level);

  static LevelData Decode(LevelType levelType, std::span<const uint8_t> asset, int32_t levelNumber);
  static LevelData Decode(LevelType levelType, std::span<const uint8_t> asset, int32_t levelNumber,
                          int32_t colorCount, int32_t lockedColorCount);
};

}  // namespace Game::Level
