// PackGenerator.h: builds a level pack deterministically from a seed.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Level/LevelType.h"

namespace Game::Level {

// Each level is drawn from a designed palette: a smooth path through a few OKLCh knots (a
// sunset, a sea, warm to cool, complementary hues through a light middle, a single-hue ramp,
// ...), each knot's lightness, chroma and hue drawn from the design's ranges and the chroma
// kept inside the sRGB gamut. A stretch of the path as long as the colour count needs is cut
// at even CIEDE2000 arc length and quantised; a candidate that breaks a PackRules rule is
// dropped. Of the candidates that pass, the one that is most readable under the simulated
// colour-vision deficiencies and most colourful is kept. Level n depends only on the seed and
// levels 1..n-1, so a shorter pack is a prefix of a longer one.
class PackGenerator {
 public:
  static constexpr uint64_t kDefaultSeed = 0x54494E544F524958ull;  // "TINTORIX"
  static constexpr int32_t kDefaultLevelCount = 3660;              // ten years of days
  // Passing candidates compared for each level; fewer for the longest gradients, which are
  // the slowest to find.
  static constexpr int kCandidates = 4;
  static constexpr int kCandidatesLong = 2;

  // Throws std::runtime_error if a level cannot be built (it would mean broken rules).
  static std::vector<uint8_t> Generate(LevelType levelType, int32_t levelCount, uint64_t seed = kDefaultSeed);
};

}  // namespace Game::Level
