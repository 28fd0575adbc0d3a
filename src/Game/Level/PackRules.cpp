// PackRules.cpp: the puzzle-quality rules of level packs.
#include "Game/Level/PackRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Game::Level {
using ColorMath::Lab;

double PackRules::MinNeighbourStep(int32_t colorCount) {
  if (colorCount <= 8) return 8;
  if (colorCount <= 12) return 5;
  if (colorCount <= 15) return 4;
  return 3;
}

std::optional<std::string> PackRules::CheckStructure(const LevelData& level, int32_t colorCount,
                                                     int32_t lockedColorCount) {
  const int32_t c = colorCount;
  if (static_cast<int32_t>(level.Colors.size()) != c || static_cast<int32_t>(level.LockedColors.size()) != lockedColorCount ||
      static_cast<int32_t>(level.InitialColorOrder.size()) != c)
    return "record does not have the shape of its level type";
  std::vector<bool> locked(c, false);
  for (int32_t v : level.LockedColors) {
    if (v < 0 || v >= c) return fmt::format("locked colour {} is not below {}", v, c);
    if (locked[v]) return fmt::format("locked colour {} is listed twice", v);
    locked[v] = true;
  }
  std::vector<bool> rowUsed(c, false);
  for (int32_t i = 0; i < c; ++i) {
    const int32_t row = level.InitialColorOrder[i];
    if (row < 0 || row >= c || rowUsed[row]) return "start order is not a permutation of the rows";
    rowUsed[row] = true;
  }
  for (int32_t v : level.LockedColors)
    if (level.InitialColorOrder[v] != v)
      return fmt::format("locked colour {} starts in row {}, not its own", v, level.InitialColorOrder[v]);
  if (!locked[0]) return "first row is not locked";
  if (!locked[c - 1]) return "last row is not locked";
  for (int32_t i = 0; i < c; ++i)
    if (!locked[i] && level.InitialColorOrder[i] == i)
      return fmt::format("unlocked colour {} starts in its correct row", i);
  return std::nullopt;
}

std::optional<std::string> PackRules::CheckGradient(std::span<const Lab> labs) {
  const size_t n = labs.size();
  if (n < 3) return "fewer than three colours";
  const double minStep = MinNeighbourStep(static_cast<int32_t>(n));
  // All pairwise differences; at most 18 colours, so 153 of them.
  std::vector<double> d(n * n, 0.0);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) d[i * n + j] = d[j * n + i] = ColorMath::DeltaE2000(labs[i], labs[j]);

  double smallest = std::numeric_limits<double>::infinity(), largest = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    const double s = d[i * n + i + 1];
    if (s < minStep) return fmt::format("colours {} and {} differ by {:.2f}, below {}", i, i + 1, s, minStep);
    smallest = std::min(smallest, s);
    largest = std::max(largest, s);
  }
  if (largest > kMaxStepRatio * smallest)
    return fmt::format("largest step {:.2f} exceeds {} x smallest step {:.2f}", largest, kMaxStepRatio, smallest);
  for (size_t i = 0; i < n; ++i) {
    double nearNeighbour = std::numeric_limits<double>::infinity();
    if (i > 0) nearNeighbour = d[i * n + i - 1];
    if (i + 1 < n) nearNeighbour = std::min(nearNeighbour, d[i * n + i + 1]);
    for (size_t j = 0; j < n; ++j) {
      if (j == i || j + 1 == i || j == i + 1) continue;
      // A tie is a fault too: the player could not tell which colour is the neighbour.
      if (d[i * n + j] <= nearNeighbour)
        return fmt::format("colour {} is nearest to colour {} ({:.2f}), not to a neighbour ({:.2f})", i, j,
                           d[i * n + j], nearNeighbour);
    }
  }
  return std::nullopt;
}

double PackRules::SmallestStep(std::span<const Lab> labs) {
  double smallest = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < labs.size(); ++i) smallest = std::min(smallest, ColorMath::DeltaE2000(labs[i], labs[i + 1]));
  return smallest;
}

double PackRules::EndsChange(std::span<const Lab> previous, std::span<const Lab> current) {
  const Lab& p0 = previous.front();
  const Lab& p1 = previous.back();
  const Lab& c0 = current.front();
  const Lab& c1 = current.back();
  using ColorMath::DeltaE2000;
  return std::min(DeltaE2000(p0, c0) + DeltaE2000(p1, c1), DeltaE2000(p0, c1) + DeltaE2000(p1, c0));
}

double PackRules::SmallestStepUnder(std::span<const ColorMath::Rgb8> colors, ColorMath::Cvd kind) {
  std::vector<Lab> labs;
  labs.reserve(colors.size());
  for (const auto& c : colors) labs.push_back(ColorMath::LinearToLab(ColorMath::SimulateCvd(ColorMath::ToLinear(c), kind)));
  return SmallestStep(labs);
}

ColorMath::Rgb8 PackRules::ToRgb8(const platform::Color& c) {
  auto byte = [](float f) { return static_cast<uint8_t>(std::clamp(std::lround(f * 255.0f), 0L, 255L)); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

}  // namespace Game::Level
