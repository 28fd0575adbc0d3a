// PackValidator.h: checks every level of a pack against PackRules and reports readability.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Game/Level/LevelType.h"

namespace Game::Level {

struct PackReport {
  LevelType Type = LevelType::Tutorial8;
  int32_t LevelCount = 0;   // whole records in the pack
  int32_t FaultCount = 0;   // levels that break a rule (a short pack counts as one)
  int32_t FirstFaultLevel = 0;  // 0 when none
  std::string FirstFault;
  // Share of levels whose smallest neighbour step stays readable under protanopia,
  // deuteranopia and tritanopia; reported, not enforced.
  std::array<double, 3> CvdReadableShare{};
  double SmallestStep = 0;  // over the whole pack, CIEDE2000

  bool Ok() const { return FaultCount == 0; }
};

// The smallest neighbour step of every level as each simulated deficiency sees it, shown as
// the level is and through the colour-vision help that serves that deficiency.
struct ColorVisionReport {
  LevelType Type = LevelType::Tutorial8;
  int32_t LevelCount = 0;
  // Protanopia, deuteranopia, tritanopia: the smallest step over the pack (CIEDE2000).
  std::array<double, 3> SmallestWithout{}, SmallestWith{};
  // Levels whose smallest step stays below the normal-vision guarantee (MinNeighbourStep)
  // whatever shear the help picks: no transform keeps their steps apart. The first such level.
  std::array<int32_t, 3> ApartWithout{}, ApartWith{};  // levels that meet the guarantee
  std::array<int32_t, 3> FirstLevelNotKeptApart{};     // 0 when none
};

class PackValidator {
 public:
  static PackReport Validate(LevelType levelType, std::span<const uint8_t> pack, int32_t minLevels);
  // A few milliseconds a level: the help tries each of its shears.
  static ColorVisionReport MeasureColorVision(LevelType levelType, std::span<const uint8_t> pack);
};

}  // namespace Game::Level
