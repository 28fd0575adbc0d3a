// PackRules.cpp: the puzzle-quality and palette rules of level packs.
#include "Game/Level/PackRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <limits>
#include <vector>

namespace Game::Level {
using ColorMath::Lab;

namespace {

// CIELAB C*, the scale that kGreyChroma, kSectorChroma and kMinMeanChroma are set in; OKLCh chroma
// has a different scale and cannot be compared with them.
double Chroma(const Lab& c) { return std::hypot(c.a, c.b); }

// OKLCh hue in degrees, 0..360.
double OkHue(ColorMath::Rgb8 c) {
  const ColorMath::OkLab ok = ColorMath::LinearToOkLab(ColorMath::ToLinear(c));
  const double h = std::atan2(ok.b, ok.a) * 180 / std::numbers::pi;
  // atan2 yields -180..180, so -30 becomes 330. The hue of a near-grey is mostly rounding noise,
  // which is why HueFamily and Measure test the chroma before they use it.
  return h < 0 ? h + 360 : h;
}
}  // namespace

double PackRules::MinNeighbourStep(int32_t colorCount) {
  if (colorCount <= 8) return 8;
  if (colorCount <= 12) return 6;
  if (colorCount <= 15) return 5;
  return 4;
}

// No colours give the default look, with SmallestStep 0. A single colour has no neighbour, so its
// smallest steps stay infinite and LargestStep stays 0.
LevelLook PackRules::Measure(std::span<const ColorMath::Rgb8> colors) {
  LevelLook look;
  look.Labs.reserve(colors.size());
  for (const auto& c : colors) look.Labs.push_back(ColorMath::ToLab(c));
  if (colors.empty()) return look;
  double chromaSum = 0;
  for (size_t i = 0; i < colors.size(); ++i) {
    const Lab& lab = look.Labs[i];
    const double chroma = Chroma(lab);
    chromaSum += chroma;
    look.GreyTiles += chroma < kGreyChroma;
    look.DarkTiles += lab.L < kDarkL;
    look.DimTiles += lab.L < kDimL;
    look.LightTiles += lab.L > kLightL;
    // The gate is CIELAB chroma but the sector is OKLCh hue. A tile with C* 15 is too colourful to
    // count as grey and still too dull to show its hue part.
    if (chroma >= kSectorChroma) look.Sectors[HueSector(colors[i])] = true;
  }
  look.MeanChroma = chromaSum / static_cast<double>(colors.size());
  look.LightnessTurns = LightnessTurns(look.Labs);
  look.SmallestStep = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < colors.size(); ++i) {
    const double s = ColorMath::DeltaE2000(look.Labs[i], look.Labs[i + 1]);
    look.SmallestStep = std::min(look.SmallestStep, s);
    look.LargestStep = std::max(look.LargestStep, s);
  }
  for (size_t k = 0; k < kColorVisionDeficiencies.size(); ++k)
    look.SmallestStepUnder[k] = SmallestStepUnder(colors, kColorVisionDeficiencies[k]);
  look.EndFamilies = {HueFamily(colors.front()), HueFamily(colors.back())};
  return look;
}

// The order of the checks matters: sizes come first because the loops index by colour, and each
// value is range-checked before it is used as an index. The first broken rule is returned.
std::optional<std::string> PackRules::CheckStructure(const LevelData& level, int32_t colorCount,
                                                     int32_t lockedColorCount) {
  const int32_t c = colorCount;
  if (static_cast<int32_t>(level.Colors.size()) != c || static_cast<int32_t>(level.LockedColors.size()) != lockedColorCount ||
      static_cast<int32_t>(level.InitialColorOrder.size()) != c)
    return "record does not have the shape of its level type";
  std::vector<bool> locked(c, false);
  for (int32_t v : level.LockedColors) {
    if (v < 0 || v >= c) return fmt::format("locked color {} is not below {}", v, c);
    if (locked[v]) return fmt::format("locked color {} is listed twice", v);
    locked[v] = true;
  }
  // InitialColorOrder[i] is the row colour i starts in. With exactly c entries, all in range and
  // none repeated, every row is taken once, so no separate search for an empty row is needed.
  std::vector<bool> rowUsed(c, false);
  for (int32_t i = 0; i < c; ++i) {
    const int32_t row = level.InitialColorOrder[i];
    if (row < 0 || row >= c || rowUsed[row]) return "start order is not a permutation of the rows";
    rowUsed[row] = true;
  }
  for (int32_t v : level.LockedColors)
    if (level.InitialColorOrder[v] != v)
      return fmt::format("locked color {} starts in row {}, not its own", v, level.InitialColorOrder[v]);
  if (!locked[0]) return "first row is not locked";
  if (!locked[c - 1]) return "last row is not locked";
  // A level with just one unlocked colour always fails here, because the permutation leaves it no
  // row but its own.
  for (int32_t i = 0; i < c; ++i)
    if (!locked[i] && level.InitialColorOrder[i] == i)
      return fmt::format("unlocked color {} starts in its correct row", i);
  return std::nullopt;
}

std::optional<std::string> PackRules::CheckGradient(std::span<const Lab> labs) {
  const size_t n = labs.size();
  if (n < 3) return "fewer than three colors";
  const double minStep = MinNeighbourStep(static_cast<int32_t>(n));
  // All pairwise differences; at most 18 colours, so 153 of them.
  std::vector<double> d(n * n, 0.0);
  // Each difference is computed once and stored on both sides of the diagonal, so the checks below
  // can read d[i * n + j] in either order.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) d[i * n + j] = d[j * n + i] = ColorMath::DeltaE2000(labs[i], labs[j]);

  double smallest = std::numeric_limits<double>::infinity(), largest = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    const double s = d[i * n + i + 1];
    if (s < minStep) return fmt::format("colors {} and {} differ by {:.2f}, below {}", i, i + 1, s, minStep);
    smallest = std::min(smallest, s);
    largest = std::max(largest, s);
  }
  // With a smallest step of 8 the largest may reach 20.
  if (largest > kMaxStepRatio * smallest)
    return fmt::format("largest step {:.2f} exceeds {} x smallest step {:.2f}", largest, kMaxStepRatio, smallest);
  for (size_t i = 0; i < n; ++i) {
    // The nearer of the two neighbours sets the bar; an end colour has only one. With neighbour
    // steps of 5 and 9, another colour at distance 7 passes and one at 5 fails.
    double nearNeighbour = std::numeric_limits<double>::infinity();
    if (i > 0) nearNeighbour = d[i * n + i - 1];
    if (i + 1 < n) nearNeighbour = std::min(nearNeighbour, d[i * n + i + 1]);
    for (size_t j = 0; j < n; ++j) {
      // Written as j + 1 == i because i - 1 would wrap around for i = 0 in unsigned arithmetic.
      if (j == i || j + 1 == i || j == i + 1) continue;
      // A tie is a fault too: the player could not tell which colour is the neighbour.
      if (d[i * n + j] <= nearNeighbour)
        return fmt::format("color {} is nearest to color {} ({:.2f}), not to a neighbour ({:.2f})", i, j,
                           d[i * n + j], nearNeighbour);
    }
  }
  return std::nullopt;
}

const char* PackRules::RuleName(Rule rule) {
  switch (rule) {
    case Rule::Structure: return "structure";
    case Rule::Steps: return "steps";
    case Rule::Chroma: return "chroma";
    case Rule::Grey: return "grey";
    case Rule::Lightness: return "lightness";
    case Rule::LightnessPath: return "lightness path";
    case Rule::ColorBlind: return "color-blind";
    case Rule::Variety: return "variety";
    case Rule::Month: return "month";
    case Rule::ColorBlindShare: return "color-blind share";
    case Rule::PackSize: return "pack size";
  }
  return "?";
}

// Adds at most one fault per rule, in a fixed order that also decides which message CheckLook
// returns. A value exactly on a limit passes.
std::vector<PackRules::Fault> PackRules::LookFaults(const LevelLook& look) {
  std::vector<Fault> faults;
  if (look.MeanChroma < kMinMeanChroma)
    faults.push_back({Rule::Chroma, fmt::format("mean chroma {:.1f}, below {}", look.MeanChroma, kMinMeanChroma)});
  if (look.GreyTiles > kMaxGreyTiles)
    faults.push_back({Rule::Grey, fmt::format("{} near-grey tiles (C* below {}), more than {}", look.GreyTiles,
                                              kGreyChroma, kMaxGreyTiles)});
  // Dark and light tiles share one allowance: one dark and two light tiles already break the rule.
  if (look.DarkTiles + look.LightTiles > kMaxExtremeTiles)
    faults.push_back({Rule::Lightness, fmt::format("{} tiles darker than L* {} or lighter than L* {}, more than {}",
                                                   look.DarkTiles + look.LightTiles, kDarkL, kLightL, kMaxExtremeTiles)});
  if (look.LightnessTurns > kMaxLightnessTurns)
    faults.push_back({Rule::LightnessPath,
                      fmt::format("lightness turns {} times, at most {}", look.LightnessTurns, kMaxLightnessTurns)});
  for (size_t k = 0; k < kColorVisionDeficiencies.size(); ++k)
    if (look.SmallestStepUnder[k] < kCvdMinStep) {
      faults.push_back({Rule::ColorBlind, fmt::format("smallest step under simulated {} is {:.2f}, below {}",
                                                      ColorVisionName(kColorVisionDeficiencies[k]),
                                                      look.SmallestStepUnder[k], kCvdMinStep)});
      // One fault stands for the whole rule, so a level that fails under several deficiencies is
      // reported once, with the first of them.
      break;
    }
  return faults;
}

std::optional<std::string> PackRules::CheckLook(const LevelLook& look) {
  auto faults = LookFaults(look);
  if (faults.empty()) return std::nullopt;
  return std::move(faults.front().message);
}

std::optional<std::string> PackRules::CheckVariety(std::span<const LevelLook> days) {
  if (days.size() < 2) return std::nullopt;
  const LevelLook& today = days.back();
  const double change = EndsChange(days[days.size() - 2].Labs, today.Labs);
  if (change < kMinEndsChange)
    return fmt::format("end colors differ from the day before by only {:.2f} (at least {})", change, kMinEndsChange);
  auto pairOf = [](const LevelLook& l) {
    // The smaller family comes first, so a gradient from 5 to 2 matches one from 2 to 5.
    // std::minmax returns references to its arguments; they stay valid because l refers to an
    // element of days, so l must not be taken by value.
    return std::minmax(l.EndFamilies[0], l.EndFamilies[1]);
  };
  const auto pair = pairOf(today);
  // The window of kVarietyDays includes today. With ten looks first is 3, and today, index 9, is
  // compared with indices 8 down to 3, the latest day first.
  const size_t first = days.size() > static_cast<size_t>(kVarietyDays) ? days.size() - kVarietyDays : 0;
  for (size_t i = days.size() - 1; i-- > first;)
    if (pairOf(days[i]) == pair)
      return fmt::format("end colors ({} and {}) of the same families as {} day{} before", HueFamilyName(pair.first),
                         HueFamilyName(pair.second), days.size() - 1 - i, days.size() - 1 - i == 1 ? "" : "s");
  return std::nullopt;
}

// A part last seen at level 5 may be missing up to level 32; at level 33 the 28 levels 6 to 33
// lack it. With lastSeen 0 the first level that can fail is 28. lastSeen is only read here, so the
// caller keeps it up to date.
std::optional<std::string> PackRules::CheckMonth(std::span<const int32_t, LevelLook::kHueSectors> lastSeen,
                                                 const LevelLook& look, int32_t level) {
  for (int s = 0; s < LevelLook::kHueSectors; ++s)
    if (!look.Sectors[s] && level - lastSeen[s] >= kMonthDays)
      return fmt::format("no tile of hue {}-{} degrees (OKLCh) in the {} days up to this one", 30 * s, 30 * s + 30,
                         kMonthDays);
  return std::nullopt;
}

// Infinity for fewer than two colours, which passes any lower limit.
double PackRules::SmallestStep(std::span<const Lab> labs) {
  double smallest = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < labs.size(); ++i) smallest = std::min(smallest, ColorMath::DeltaE2000(labs[i], labs[i + 1]));
  return smallest;
}

// Trying both pairings means that yesterday's gradient turned upside down counts as no change: the
// crossed sum is 0. Both spans need at least one colour.
double PackRules::EndsChange(std::span<const Lab> previous, std::span<const Lab> current) {
  const Lab& p0 = previous.front();
  const Lab& p1 = previous.back();
  const Lab& c0 = current.front();
  const Lab& c1 = current.back();
  using ColorMath::DeltaE2000;
  return std::min(DeltaE2000(p0, c0) + DeltaE2000(p1, c1), DeltaE2000(p0, c1) + DeltaE2000(p1, c0));
}

double PackRules::SmallestStepUnder(std::span<const ColorMath::Rgb8> colors, ColorVision vision) {
  std::vector<Lab> labs;
  labs.reserve(colors.size());
  // The simulation works on linear light, so the bytes are linearised first, and its result goes
  // to CIELAB without being rounded to bytes again.
  for (const auto& c : colors) labs.push_back(ColorMath::LinearToLab(SimulateColorVision(ColorMath::ToLinear(c), vision)));
  return SmallestStep(labs);
}

// Lightness 50, 60, 59.5, 70, 65 gives one turn: 60 sets the direction, the dip to 59.5 is within
// the noise, 70 is the new extreme and 65 lies 5 below it.
int32_t PackRules::LightnessTurns(std::span<const Lab> labs) {
  // Follow the path with a running extreme; a move back beyond the noise is a turn.
  int32_t turns = 0;
  int direction = 0;  // +1 rising, -1 falling, 0 not yet known
  double extreme = labs.empty() ? 0 : labs[0].L;
  double start = extreme;
  for (const Lab& c : labs) {
    if (direction == 0) {
      // The first direction is set only once the path leaves its starting lightness by more than
      // the noise. The comma makes both assignments depend on the if.
      if (std::fabs(c.L - start) > kLightnessNoise) direction = c.L > start ? 1 : -1, extreme = c.L;
      continue;
    }
    if ((c.L - extreme) * direction > 0) {
      extreme = c.L;
    } else if ((extreme - c.L) * direction > kLightnessNoise) {
      // Measured from the extreme, not from the previous tile, so a slow drift counts too: 70,
      // 69.4, 68.8 turns at the third tile, 1.2 below the peak.
      ++turns;
      direction = -direction;
      extreme = c.L;
    }
  }
  return turns;
}

int32_t PackRules::HueFamily(ColorMath::Rgb8 c) {
  if (Chroma(ColorMath::ToLab(c)) < kGreyChroma) return kGreyFamily;
  // Upper bounds in OKLCh degrees of red, orange, yellow, green, teal, blue and violet; the
  // rest, on both sides of 0, is pink.
  static constexpr double kEdges[] = {45, 80, 120, 165, 215, 270, 315};
  const double h = OkHue(c);
  // Must come before the loop, which would call a hue of 5 red because it is below 45.
  if (h < 10) return 7;
  // The first edge above the hue wins: 100 passes 45 and 80 and stops at 120, family 2, yellow. A
  // hue exactly on an edge belongs to the next family.
  for (int32_t f = 0; f < 7; ++f)
    if (h < kEdges[f]) return f;
  return 7;
}

const char* PackRules::HueFamilyName(int32_t family) {
  // Indexed by the values HueFamily returns, so the order must match kEdges, then pink at 7 and
  // grey at kGreyFamily.
  static constexpr const char* kNames[] = {"red", "orange", "yellow", "green", "teal", "blue", "violet", "pink", "grey"};
  return family >= 0 && family <= kGreyFamily ? kNames[family] : "?";
}

int32_t PackRules::HueSector(ColorMath::Rgb8 c) {
  // A tiny negative angle plus 360 can round to exactly 360, which would give part 12; the min
  // keeps the result a valid index into Sectors.
  return std::min(static_cast<int32_t>(OkHue(c) / 30), LevelLook::kHueSectors - 1);
}

ColorMath::Rgb8 PackRules::ToRgb8(const platform::Color& c) {
  // Rounds to nearest, so 0.5 gives 127.5 and then 128. Clamping comes before the cast, so 1.2
  // becomes 255 instead of wrapping. The limits are long to match what lround returns.
  auto byte = [](float f) { return static_cast<uint8_t>(std::clamp(std::lround(f * 255.0f), 0L, 255L)); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

}  // namespace Game::Level
