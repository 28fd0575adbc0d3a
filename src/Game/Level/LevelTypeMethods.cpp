// LevelTypeMethods.cpp: the table of level types.
#include "Game/Level/LevelTypeMethods.h"

#include <stdexcept>

namespace Game::Level {

namespace {
// Holds one row of fixed facts per level type and answers lookups in both directions. The
// accessors go through Info, which uses the enum value as a row index and throws for a value
// outside the table. FindId scans the rows for an id and turns the row index back into the enum
// value.
struct TypeInfo {
  const char* enumName;
  const char* id;
  const char* label;
  const char* fileName;
  bool isTime;
  int32_t colors;
  int32_t locked;
};

// Rows must keep the order of the LevelType enumerators, as the value is the index: Time12 is 4
// and picks the fifth row. The last two numbers set the record size, 4 * 12 + 3 = 51 bytes for
// Normal12.
constexpr TypeInfo kTypes[] = {
    {"Tutorial8", "tut8", "Tutorial", "Tutorial8", false, 8, 2},
    {"Normal12", "n12", "12 colors", "Normal12", false, 12, 3},
    {"Normal15", "n15", "15 colors", "Normal15", false, 15, 3},
    {"Normal18", "n18", "18 colors", "Normal18", false, 18, 3},
    {"Time12", "t12", "12 colors time", "Time12", true, 12, 3},
    {"Time15", "t15", "15 colors time", "Time15", true, 15, 3},
    {"Time18", "t18", "18 colors time", "Time18", true, 18, 3},
};

const TypeInfo& Info(LevelType levelType) {
  const auto v = static_cast<int32_t>(levelType);
  // A cast can put any number in the enum, so it is checked before it indexes the array.
  if (v < 0 || v >= static_cast<int32_t>(std::size(kTypes))) throw std::invalid_argument("Not supported");
  return kTypes[v];
}
}  // namespace

std::string_view LevelTypeMethods::EnumName(LevelType levelType) { return Info(levelType).enumName; }
std::string LevelTypeMethods::GetLabel(LevelType levelType) { return Info(levelType).label; }
std::string LevelTypeMethods::FileName(LevelType levelType) { return Info(levelType).fileName; }
std::string LevelTypeMethods::GetId(LevelType levelType) { return Info(levelType).id; }
bool LevelTypeMethods::IsTime(LevelType levelType) { return Info(levelType).isTime; }
int32_t LevelTypeMethods::ColorCount(LevelType levelType) { return Info(levelType).colors; }
int32_t LevelTypeMethods::LockedColorCount(LevelType levelType) { return Info(levelType).locked; }

std::optional<LevelType> LevelTypeMethods::FindId(std::string_view id) {
  for (size_t i = 0; i < std::size(kTypes); ++i)
    if (id == kTypes[i].id) return static_cast<LevelType>(i);
  return std::nullopt;
}

LevelType LevelTypeMethods::FromId(std::string_view id) {
  if (auto type = FindId(id)) return *type;
  throw std::invalid_argument("Not supported");
}

}  // namespace Game::Level
