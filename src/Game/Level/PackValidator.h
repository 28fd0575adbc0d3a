// PackValidator.h: checks every level of a pack against PackRules and measures its palettes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Game/Level/LevelType.h"
#include "Game/Level/PackRules.h"

namespace Game::Level {

struct PackReport {
  LevelType Type = LevelType::Tutorial8;
  int32_t LevelCount = 0;       // whole records in the pack
  int32_t FaultCount = 0;       // levels that break a rule, plus faults of the whole pack
  int32_t FirstFaultLevel = 0;  // 0 when none
  std::string FirstFault;
  std::array<int32_t, PackRules::kRuleCount> FaultsByRule{};  // levels breaking each rule

  // Figures over the levels (CIELAB, CIEDE2000).
  double MeanChromaP10 = 0;      // 10th percentile of the levels' mean C*
  double GreyLevelShare = 0;     // levels with three or more near-grey tiles
  int32_t MostGreyTiles = 0;     // in one level
  double DimLevelShare = 0;      // levels with a tile darker than L* 30
  int32_t MostExtremeTiles = 0;  // tiles darker than L* 25 or lighter than L* 95, in one level
  double SmallestStep = 0;       // over the whole pack
  // Per kColorVisionDeficiencies: the smallest neighbour step of the pack, and the share of
  // levels whose smallest step stays at least kCvdMinStep and kCvdGoodStep.
  std::array<double, 3> SmallestStepUnder{};
  std::array<double, 3> CvdReadableShare{};
  std::array<double, 3> CvdGoodShare{};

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
