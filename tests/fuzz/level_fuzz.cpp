// level_fuzz.cpp: decoding a level out of any pack bytes: a whole record or an error, nothing past the end.
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"

using Game::Level::LevelLoader;
using Game::Level::LevelType;
using Game::Level::LevelTypeMethods;

namespace {
void CheckRecord(const Game::Level::LevelData& d, const uint8_t* record, int64_t colors, int64_t locked) {
  if (static_cast<int64_t>(d.Colors.size()) != colors || static_cast<int64_t>(d.LockedColors.size()) != locked ||
      static_cast<int64_t>(d.InitialColorOrder.size()) != colors)
    __builtin_trap();
  for (int64_t i = 0; i < colors; ++i) {
    const auto& c = d.Colors[static_cast<size_t>(i)];
    if (c.r != record[3 * i] / 255.0f || c.g != record[3 * i + 1] / 255.0f || c.b != record[3 * i + 2] / 255.0f ||
        c.a != 1.0f)
      __builtin_trap();
    if (d.InitialColorOrder[static_cast<size_t>(i)] != record[3 * colors + locked + i]) __builtin_trap();
  }
  for (int64_t j = 0; j < locked; ++j)
    if (d.LockedColors[static_cast<size_t>(j)] != record[3 * colors + j]) __builtin_trap();
}
}  // namespace

// Input: 1 byte level type, 4 bytes level number, then the pack. A first byte with the top bit
// set takes 8 more bytes of colour and locked counts for the five-argument form.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const uint8_t mode = data[0];
  int32_t levelNumber;
  std::memcpy(&levelNumber, data + 1, 4);
  data += 5, size -= 5;
  const bool shaped = (mode & 0x80) != 0;
  int32_t colors = 0, locked = 0;
  LevelType type = static_cast<LevelType>(static_cast<int8_t>(mode & 0x7F) % 9 - 1);  // -1..7, both ends invalid
  if (shaped) {
    if (size < 8) return 0;
    std::memcpy(&colors, data, 4);
    std::memcpy(&locked, data + 4, 4);
    data += 8, size -= 8;
  }
  // A copy of exactly the pack's bytes, so that the sanitizer sees any read past its end.
  std::vector<uint8_t> pack(data, data + size);
  try {
    Game::Level::LevelData d = shaped ? LevelLoader::Decode(type, pack, levelNumber, colors, locked)
                                      : LevelLoader::Decode(type, pack, levelNumber);
    if (!shaped) {
      if (!LevelTypeMethods::IsValid(type)) __builtin_trap();
      colors = LevelTypeMethods::ColorCount(type);
      locked = LevelTypeMethods::LockedColorCount(type);
    }
    const int64_t recordSize = 4 * int64_t{colors} + locked;
    const int64_t start = recordSize * (int64_t{levelNumber} - 1);
    if (levelNumber < 1 || start + recordSize > static_cast<int64_t>(pack.size())) __builtin_trap();
    if (d.LevelType != type) __builtin_trap();
    CheckRecord(d, pack.data() + start, colors, locked);
    // What the check lets through is safe for a board to index with.
    if (!LevelLoader::CheckPlayable(d)) {
      std::vector<bool> row(d.Colors.size(), false);
      for (int32_t r : d.InitialColorOrder) {
        if (r < 0 || static_cast<size_t>(r) >= row.size() || row[static_cast<size_t>(r)]) __builtin_trap();
        row[static_cast<size_t>(r)] = true;
      }
      for (int32_t v : d.LockedColors)
        if (v < 0 || static_cast<size_t>(v) >= row.size() || d.InitialColorOrder[static_cast<size_t>(v)] != v)
          __builtin_trap();
    }
  } catch (const std::exception&) {
    if (!shaped && LevelTypeMethods::IsValid(type) && levelNumber >= 1) {
      // A record wholly inside the pack must decode.
      const int64_t recordSize = LevelTypeMethods::RecordSize(type);
      if (recordSize * int64_t{levelNumber} <= static_cast<int64_t>(pack.size())) __builtin_trap();
    }
  }
  return 0;
}
