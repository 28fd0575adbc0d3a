// LevelTypeNames.h: the names and sizes of the level types that the stored files and texts use.
//
// Kept beside the stores so that they depend on nothing but the enumeration; when the level
// type methods of Game::Level exist these can forward to them.
#pragma once

#include <cstdint>
#include <string_view>

#include "Game/Level/LevelType.h"

namespace Game::Results {

struct LevelTypeNames {
  static constexpr int kCount = 7;

  // The enumerator as declared ("Normal12"): the in-memory key of a result.
  static std::string_view EnumName(Level::LevelType levelType);
  // The persistent id ("n12") written in "results.txt" and accepted by the tools.
  static std::string_view GetId(Level::LevelType levelType);
  // Exact, case-sensitive match of an id; throws std::invalid_argument("Not supported").
  static Level::LevelType FromId(std::string_view id);
  static std::string_view GetLabel(Level::LevelType levelType);
  static std::string_view FileName(Level::LevelType levelType);
  static bool IsTime(Level::LevelType levelType);
  static int32_t ColorCount(Level::LevelType levelType);
  static int32_t LockedColorCount(Level::LevelType levelType);
  static bool IsValid(Level::LevelType levelType) {
    auto v = static_cast<int32_t>(levelType);
    return v >= 0 && v < kCount;
  }
};

}  // namespace Game::Results
