// LevelLoader.cpp: bounds-checked decoding of level records.
#include "Game/Level/LevelLoader.h"

#include <fmt/format.h>

#include <stdexcept>

#include "Game/Level/LevelTypeMethods.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"

namespace Game::Level {

LevelData LevelLoader::Load(LevelType levelType, int32_t levelNumber) {
  return Load(platform::Runtime::Current().Service<platform::Resources>(), levelType, levelNumber);
}

LevelData LevelLoader::Load(const platform::Resources& resources, LevelType levelType, int32_t levelNumber) {
  return Decode(levelType, LoadAsset(resources, levelType), levelNumber);
}

std::vector<uint8_t> LevelLoader::LoadAsset(LevelType levelType) {
  return LoadAsset(platform::Runtime::Current().Service<platform::Resources>(), levelType);
}

std::vector<uint8_t> LevelLoader::LoadAsset(const platform::Resources& resources, LevelType levelType) {
  const std::string key = LevelTypeMethods::PackKey(levelType);
  auto bytes = resources.LoadBytes(key);
  if (!bytes) throw std::runtime_error(fmt::format("level pack {} not found", key));
  return std::move(*bytes);
}

LevelData LevelLoader::Decode(LevelType levelType, std::span<const uint8_t> asset, int32_t levelNumber) {
  return Decode(levelType, asset, levelNumber, LevelTypeMethods::ColorCount(levelType),
                LevelTypeMethods::LockedColorCount(levelType));
}

LevelData LevelLoader::Decode(LevelType levelType, std::span<const uint8_t> asset, int32_t levelNumber,
                              int32_t colorCount, int32_t lockedColorCount) {
  if (colorCount < 0 || lockedColorCount < 0) throw std::invalid_argument("negative record shape");
  // 64-bit so that a level below 1 cannot wrap into the pack; the level count is compared
  // rather than the end offset, which a huge record shape and level number would overflow.
  const int64_t recordSize = 4 * int64_t{colorCount} + lockedColorCount;
  const int64_t packSize = static_cast<int64_t>(asset.size());
  const bool inside = levelNumber >= 1 && (recordSize == 0 || int64_t{levelNumber} <= packSize / recordSize);
  if (!inside)
    throw std::out_of_range(fmt::format("level {} lies outside its pack of {} bytes ({} bytes a level)",
                                        levelNumber, asset.size(), recordSize));
  const int64_t start = recordSize * (int64_t{levelNumber} - 1);

  size_t p = static_cast<size_t>(start);
  std::vector<platform::Color> colors;
  colors.reserve(colorCount);
  for (int32_t i = 0; i < colorCount; ++i, p += 3)
    colors.emplace_back(asset[p] / 255.0f, asset[p + 1] / 255.0f, asset[p + 2] / 255.0f, 1.0f);
  std::vector<int32_t> locked;
  locked.reserve(lockedColorCount);
  for (int32_t j = 0; j < lockedColorCount; ++j) locked.push_back(asset[p++]);
  std::vector<int32_t> order;
  order.reserve(colorCount);
  for (int32_t i = 0; i < colorCount; ++i) order.push_back(asset[p++]);
  return LevelData(levelType, std::move(colors), std::move(locked), std::move(order));
}

}  // namespace Game::Level
