// PackRules.h: what makes a level of a pack a good puzzle and a pleasant one; shared by the
// generator and the validator so that both judge exactly the same bytes in the same way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Game/Level/ColorMath.h"
#include "Game/Level/ColorVision.h"
#include "Game/Level/LevelData.h"

namespace Game::Level {

// The measures of one level's colours that the rules look at (CIELAB unless said otherwise).
struct LevelLook {
  static constexpr int kHueSectors = 12;  // 30-degree parts of the OKLCh hue circle

  std::vector<ColorMath::Lab> Labs;
  double MeanChroma = 0;
  int32_t GreyTiles = 0;       // C* below kGreyChroma
  int32_t DarkTiles = 0;       // L* below kDarkL
  int32_t DimTiles = 0;        // L* below kDimL: reported, not a rule
  int32_t LightTiles = 0;      // L* above kLightL
  int32_t LightnessTurns = 0;  // reversals of the lightness path
  double SmallestStep = 0;     // CIEDE2000 between neighbours
  double LargestStep = 0;
  std::array<double, 3> SmallestStepUnder{};  // per kColorVisionDeficiencies
  std::array<int32_t, 2> EndFamilies{};       // HueFamily of the first and the last colour
  std::array<bool, kHueSectors> Sectors{};    // hue parts shown by a clearly coloured tile
};

class PackRules {
 public:
  // The rules by name, for reports that count faults per rule.
  enum class Rule {
    Structure,        // record shape, locked colours, start order
    Steps,            // neighbour steps: large enough, even, nearest colour a neighbour
    Chroma,           // mean chroma
    Grey,             // near-grey tiles
    Lightness,        // very dark or very light tiles
    LightnessPath,    // monotone or one turn
    ColorBlind,       // smallest step under each simulated deficiency
    Variety,          // against the day before and the week before
    Month,            // every hue part within a month
    ColorBlindShare,  // share of levels with a comfortable step under each deficiency
    PackSize,         // whole records, enough of them
  };
  static constexpr int kRuleCount = static_cast<int>(Rule::PackSize) + 1;
  static const char* RuleName(Rule rule);
  struct Fault {
    Rule rule;
    std::string message;
  };

  static constexpr double kMaxStepRatio = 2.5;    // largest neighbour step over the smallest
  static constexpr double kMinEndsChange = 20;    // matched end colours of consecutive days
  static constexpr double kMinMeanChroma = 30;    // a level's mean C*
  static constexpr double kGreyChroma = 12;       // below this C* a tile reads as grey
  static constexpr int32_t kMaxGreyTiles = 2;     // grey may end a gradient, not fill its middle
  static constexpr double kDarkL = 25;            // L* limits of the tiles ...
  static constexpr double kLightL = 95;
  static constexpr int32_t kMaxExtremeTiles = 2;  // ... that at most two tiles pass
  static constexpr double kDimL = 30;             // the darkness figure of the reports
  static constexpr int32_t kMaxLightnessTurns = 1;
  static constexpr double kLightnessNoise = 1.0;  // L* wobble from rounding, not a turn
  static constexpr double kCvdMinStep = 2;        // every level, every simulated deficiency
  static constexpr double kCvdGoodStep = 3;       // ... and in at least kCvdGoodShare of them
  static constexpr double kCvdGoodShare = 0.5;
  static constexpr int32_t kVarietyDays = 7;      // end-colour families differ within a week
  static constexpr int32_t kMonthDays = 28;       // every hue part appears within this many days
  static constexpr double kSectorChroma = 20;     // C* a tile needs to show its hue part
  static constexpr int32_t kGreyFamily = 8;       // HueFamily of a grey colour

  // Smallest CIEDE2000 difference allowed between neighbours in the solution, by colour count.
  static double MinNeighbourStep(int32_t colorCount);

  static LevelLook Measure(std::span<const ColorMath::Rgb8> colors);

  // Record shape and board invariants: distinct locked colours below C, a permutation of the
  // rows, locked colours in their own rows, first and last row locked, no unlocked colour in
  // its correct row. nullopt when all hold.
  static std::optional<std::string> CheckStructure(const LevelData& level, int32_t colorCount,
                                                   int32_t lockedColorCount);

  // Smooth gradient: every neighbour step at least MinNeighbourStep, the largest at most
  // kMaxStepRatio times the smallest, and each colour's nearest other colour a neighbour.
  static std::optional<std::string> CheckGradient(std::span<const ColorMath::Lab> labs);

  // Colourful, not too dark or light, lightness monotone or with one turn, and still readable
  // under every simulated deficiency (kCvdMinStep): every broken rule, or the first.
  static std::vector<Fault> LookFaults(const LevelLook& look);
  static std::optional<std::string> CheckLook(const LevelLook& look);

  // Rules between days: `days` are the looks of consecutive levels, the last one being judged.
  // Its end colours differ from the day before, and its pair of end families from every day of
  // the week before it.
  static std::optional<std::string> CheckVariety(std::span<const LevelLook> days);
  // Every hue part shows in every kMonthDays consecutive levels. `lastSeen` holds, per part,
  // the last level before `level` that showed it (0: none); judged at the level that would
  // close a month without it.
  static std::optional<std::string> CheckMonth(std::span<const int32_t, LevelLook::kHueSectors> lastSeen,
                                               const LevelLook& look, int32_t level);

  static double SmallestStep(std::span<const ColorMath::Lab> labs);
  // Sum of the CIEDE2000 differences of the two end colours, matched the cheaper way round.
  static double EndsChange(std::span<const ColorMath::Lab> previous, std::span<const ColorMath::Lab> current);
  // Smallest neighbour step of the colours as seen with the given colour vision.
  static double SmallestStepUnder(std::span<const ColorMath::Rgb8> colors, ColorVision vision);
  // Reversals of a lightness path larger than kLightnessNoise.
  static int32_t LightnessTurns(std::span<const ColorMath::Lab> labs);

  // 0..7 by OKLCh hue (red, orange, yellow, green, teal, blue, violet, pink), or kGreyFamily.
  static int32_t HueFamily(ColorMath::Rgb8 c);
  static const char* HueFamilyName(int32_t family);
  // The 30-degree part of the OKLCh hue circle a colour lies in.
  static int32_t HueSector(ColorMath::Rgb8 c);

  static ColorMath::Rgb8 ToRgb8(const platform::Color& c);
};

}  // namespace Game::Level
