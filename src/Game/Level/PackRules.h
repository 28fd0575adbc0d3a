// PackRules.h: what makes a level of a pack a good puzzle; shared by the generator and the
// validator so that both judge exactly the same bytes in the same way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Game/Level/ColorMath.h"
#include "Game/Level/LevelData.h"

namespace Game::Level {

class PackRules {
 public:
  static constexpr double kMaxStepRatio = 2.5;   // largest neighbour step over the smallest
  static constexpr double kMinEndsChange = 20;   // matched end colours of consecutive days
  static constexpr double kCvdReadableStep = 2;  // smallest step a simulated deficiency keeps
  static constexpr std::array<ColorMath::Cvd, 3> kCvds{ColorMath::Cvd::Protanopia, ColorMath::Cvd::Deuteranopia,
                                                       ColorMath::Cvd::Tritanopia};

  // Smallest CIEDE2000 difference allowed between neighbours in the solution, by colour count.
  static double MinNeighbourStep(int32_t colorCount);

  // Record shape and board invariants: distinct locked colours below C, a permutation of the
  // rows, locked colours in their own rows, first and last row locked, no unlocked colour in
  // its correct row. nullopt when all hold.
  static std::optional<std::string> CheckStructure(const LevelData& level, int32_t colorCount,
                                                   int32_t lockedColorCount);

  // Smooth gradient: every neighbour step at least MinNeighbourStep, the largest at most
  // kMaxStepRatio times the smallest, and each colour's nearest other colour a neighbour.
  static std::optional<std::string> CheckGradient(std::span<const ColorMath::Lab> labs);

  static double SmallestStep(std::span<const ColorMath::Lab> labs);
  // Sum of the CIEDE2000 differences of the two end colours, matched the cheaper way round.
  static double EndsChange(std::span<const ColorMath::Lab> previous, std::span<const ColorMath::Lab> current);
  // Smallest neighbour step of the colours as seen with the deficiency.
  static double SmallestStepUnder(std::span<const ColorMath::Rgb8> colors, ColorMath::Cvd kind);

  static ColorMath::Rgb8 ToRgb8(const platform::Color& c);
};

}  // namespace Game::Level
