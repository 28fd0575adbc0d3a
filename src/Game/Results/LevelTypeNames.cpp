// LevelTypeNames.cpp: one table of the seven level types.
#include "Game/Results/LevelTypeNames.h"

#include <stdexcept>

namespace Game::Results {
using Level::LevelType;

namespace {
// Answers questions about a level type from one constant table, indexed by the enumerator's value;
// the reverse lookup searches the ids and turns the row's position back into the enumerator. The
// returned views point to string literals, so they stay valid for the whole run.
struct Row {
  std::string_view enumName, id, label, fileName;
  bool isTime;
  int32_t colors, locked;
};
// Row order must match the enumerator values, as both directions rely on it. A missing row would
// still compile and leave a zeroed one at the end.
constexpr Row kRows[LevelTypeNames::kCount] = {
    {"Tutorial8", "tut8", "Tutorial", "Tutorial8", false, 8, 2},
    {"Normal12", "n12", "12 colors", "Normal12", false, 12, 3},
    {"Normal15", "n15", "15 colors", "Normal15", false, 15, 3},
    {"Normal18", "n18", "18 colors", "Normal18", false, 18, 3},
    {"Time12", "t12", "12 colors time", "Time12", true, 12, 3},
    {"Time15", "t15", "15 colors time", "Time15", true, 15, 3},
    {"Time18", "t18", "18 colors time", "Time18", true, 18, 3},
};

const Row& RowOf(LevelType levelType) {
  // Guards the array index: a value outside 0 to 6 throws here instead of reading past the table.
  if (!LevelTypeNames::IsValid(levelType)) throw std::invalid_argument("Not supported");
  return kRows[static_cast<int32_t>(levelType)];
}
}  // namespace

std::string_view LevelTypeNames::EnumName(LevelType t) { return RowOf(t).enumName; }
std::string_view LevelTypeNames::GetId(LevelType t) { return RowOf(t).id; }
std::string_view LevelTypeNames::GetLabel(LevelType t) { return RowOf(t).label; }
std::string_view LevelTypeNames::FileName(LevelType t) { return RowOf(t).fileName; }
bool LevelTypeNames::IsTime(LevelType t) { return RowOf(t).isTime; }
int32_t LevelTypeNames::ColorCount(LevelType t) { return RowOf(t).colors; }
int32_t LevelTypeNames::LockedColorCount(LevelType t) { return RowOf(t).locked; }

LevelType LevelTypeNames::FromId(std::string_view id) {
  for (int i = 0; i < kCount; ++i)
    if (kRows[i].id == id) return static_cast<LevelType>(i);
  throw std::invalid_argument("Not supported");
}

}  // namespace Game::Results
