// LevelTypeMethods.h: ids, labels, pack names and record shapes of the level types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Game/Level/LevelType.h"

namespace Game::Level {

// Every operation except IsTutorial throws std::invalid_argument("Not supported") for a
// value outside the seven types.
class LevelTypeMethods {
 public:
  static std::string GetLabel(LevelType levelType);
  static std::string FileName(LevelType levelType);
  static std::string GetId(LevelType levelType);
  static bool IsTime(LevelType levelType);
  static bool IsTutorial(LevelType levelType) { return levelType == LevelType::Tutorial8; }
  // Whether the value is one of the seven types (a stored file may hold any number).
  static bool IsValid(LevelType levelType) {
    auto v = static_cast<int32_t>(levelType);
    return v >= 0 && v < 7;
  }
  // The enumerator's own name ("Normal12"), the in-memory key of a stored result.
  static std::string_view EnumName(LevelType levelType);
  // Exact, case-sensitive match of GetId.
  static LevelType FromId(std::string_view id);
  // The same without throwing: nullopt for an id of no type.
  static std::optional<LevelType> FindId(std::string_view id);

  // The record shape of a type's pack: C colours, L locked colours, 4C+L bytes.
  static int32_t ColorCount(LevelType levelType);
  static int32_t LockedColorCount(LevelType levelType);
  static int32_t RecordSize(LevelType levelType) { return 4 * ColorCount(levelType) + LockedColorCount(levelType); }
  // The resource key of the type's pack, "Levels\" + FileName.
  static std::string PackKey(LevelType levelType) { return "Levels\\" + FileName(levelType); }
};

}  // namespace Game::Level
