// LevelLoader.cpp: bounds-checked decoding of level records.
#include "Game/Level/LevelLoader.h"

#include <fmt/format.h>

#include <stdexcept>

#include "Game/Level/LevelTypeMethods.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"

namespace Game::Level {

// Reads a level out of its pack: the type gives the resource key and the record shape, the number
// gives the offset, and Decode turns the bytes into a LevelData. The overloads without a Resources
// argument fetch it from the running application and pass it on. Load checks only that the record
// lies inside the pack; LoadPlayable also runs CheckPlayable on the content and throws if a board
// could not be set up from it.
LevelData LevelLoader::Load(LevelType levelType, int32_t levelNumber) {
  return Load(platform::Runtime::Current().Service<platform::Resources>(), levelType, levelNumber);
}

LevelData LevelLoader::Load(const platform::Resources& resources, LevelType levelType, int32_t levelNumber) {
  return Decode(levelType, LoadAsset(resources, levelType), levelNumber);
}

LevelData LevelLoader::LoadPlayable(LevelType levelType, int32_t levelNumber) {
  return LoadPlayable(platform::Runtime::Current().Service<platform::Resources>(), levelType, levelNumber);
}

LevelData LevelLoader::LoadPlayable(const platform::Resources& resources, LevelType levelType, int32_t levelNumber) {
  LevelData level = Load(resources, levelType, levelNumber);
  if (auto why = CheckPlayable(level))
    throw std::runtime_error(
        fmt::format("level {} of {} is damaged: {}", levelNumber, LevelTypeMethods::PackKey(levelType), *why));
  return level;
}

// The checks build on each other: sizes and ranges come first, because the last loop uses the
// locked colours as indexes. Returns the first problem found.
std::optional<std::string> LevelLoader::CheckPlayable(const LevelData& level) {
  const size_t c = level.Colors.size();
  if (level.InitialColorOrder.size() != c) return "the start order does not list every color";
  std::vector<bool> locked(c, false);
  for (int32_t v : level.LockedColors) {
    if (v < 0 || static_cast<size_t>(v) >= c) return fmt::format("locked color {} is not below {}", v, c);
    if (locked[static_cast<size_t>(v)]) return fmt::format("locked color {} is listed twice", v);
    locked[static_cast<size_t>(v)] = true;
  }
  std::vector<bool> rowUsed(c, false);
  for (int32_t row : level.InitialColorOrder) {
    // The list has exactly c entries, so if each is in range and none repeats, every row is used
    // once.
    if (row < 0 || static_cast<size_t>(row) >= c || rowUsed[static_cast<size_t>(row)])
      return "the start order is not a permutation of the rows";
    rowUsed[static_cast<size_t>(row)] = true;
  }
  // Each v is known to be below c and the start order has c entries, so the index is in bounds
  // here.
  for (int32_t v : level.LockedColors)
    if (level.InitialColorOrder[static_cast<size_t>(v)] != v)
      return fmt::format("locked color {} starts in row {}, not its own", v, level.InitialColorOrder[static_cast<size_t>(v)]);
  return std::nullopt;
}

std::vector<uint8_t> LevelLoader::LoadAsset(LevelType levelType) {
  return LoadAsset(platform::Runtime::Current().Service<platform::Resources>(), levelType);
}

std::vector<uint8_t> LevelLoader::LoadAsset(const platform::Resources& resources, LevelType levelType) {
  const std::string key = LevelTypeMethods::PackKey(levelType);
  auto bytes = resources.LoadBytes(key);
  if (!bytes) throw std::runtime_error(fmt::format("level pack {} not found", key));
  // Moves the bytes out of the optional instead of copying the whole pack.
  return std::move(*bytes);
}

// Takes the record shape from the type table; the overload below accepts any shape.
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
  // The division counts whole records only: 100 bytes at 51 a level hold one, so level 2 is
  // refused although its first byte exists. An empty record shape is tested first to avoid
  // dividing by zero.
  const bool inside = levelNumber >= 1 && (recordSize == 0 || int64_t{levelNumber} <= packSize / recordSize);
  if (!inside)
    throw std::out_of_range(fmt::format("level {} lies outside its pack of {} bytes ({} bytes a level)",
                                        levelNumber, asset.size(), recordSize));
  // Levels count from 1, so level 3 of 51-byte records starts at 51 * 2 = 102.
  const int64_t start = recordSize * (int64_t{levelNumber} - 1);

  // A single cursor runs through the record, so the three loops must stay in the order of the
  // fields: colors, locked colors, start order. The bounds check above covers every read they
  // make.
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
