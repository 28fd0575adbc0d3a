// LevelTypeMethods.h: ids, labels, pack names and record shapes of the level types.
#pragma once

#include <cstdint>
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
  // Exact, case-sensitive match of GetId.
  static LevelType FromId(std::string_view id);

  // The record shape of a type's pack: C colours, L locked colours, 4C+L bytes.
  static int32_t ColorCount(LevelType levelType);
  static int32_t LockedColorCount(LevelType levelType);
  static int32_t RecordSize(LevelType levelType) { return 4 * ColorCount(levelType) + LockedColorCount(levelType); }
  // The resource key of the type's pack, "Levels\" + FileName.
  static std::string PackKey(LevelType levelType) { return "Levels\\" + FileName(levelType); }
};

}  // namespace Game::Level
