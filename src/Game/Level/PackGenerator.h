// PackGenerator.h: builds a level pack deterministically from a seed.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Level/LevelType.h"

namespace Game::Level {

// Each level is a gradient between two end colours (sometimes bent through a third), drawn in
// OKLab/OKLCh, spaced evenly in CIEDE2000 and quantised; a candidate that breaks a PackRules
// rule is dropped for the next draws. Among passing candidates one that stays readable under
// all three simulated colour-vision deficiencies is preferred. Level n depends only on the seed
// and levels 1..n-1, so a shorter pack is a prefix of a longer one.
class PackGenerator {
 public:
  static constexpr uint64_t kDefaultSeed = 0x54494E544F524958ull;  // "TINTORIX"
  static constexpr int32_t kDefaultLevelCount = 3660;              // ten years of days
  static constexpr int kCvdCandidates = 12;  // passing candidates tried for colour-blind readability

  // Throws std::runtime_error if a level cannot be built (it would mean broken rules).
  static std::vector<uint8_t> Generate(LevelType levelType, int32_t levelCount, uint64_t seed = kDefaultSeed);
};

}  // namespace Game::Level
