// ColorVisionHelp.cpp: the candidate shears, the choice among them and the measurement.
#include "Game/Level/ColorVisionHelp.h"

#include <algorithm>
#include <array>
#include <limits>

namespace Game::Level::ColorVisionHelp {

using ColorMath::Rgb8;

// Picks, for one level's colours, the shear that best separates neighbours for the eyes being
// helped, and applies it. Show calls ChooseFor, which tries the candidates through Transform and
// scores them with SmallestStepSeen for the deficiencies Served lists. The grid has 7 * 7 = 49
// shears, with the zero shear moved to the front because ties go to the earlier one.
std::span<const Shear> Candidates() {
  static const std::vector<Shear> kCandidates = [] {
    constexpr int kSteps = 3;        // each side of 0
    constexpr double kStep = 0.6;
    std::vector<Shear> c{{0, 0}};
    for (int i = -kSteps; i <= kSteps; ++i)
      for (int j = -kSteps; j <= kSteps; ++j)
        if (i != 0 || j != 0) c.push_back({i * kStep, j * kStep});
    return c;
  }();
  return kCandidates;
}

Rgb8 Transform(Rgb8 c, Help help, Shear s) {
  // Returning early keeps the bytes exact, with no trip through OKLab and back.
  if (help == Help::None || s == Shear{}) return c;
  ColorMath::OkLab lab = ColorMath::LinearToOkLab(ColorMath::ToLinear(c));
  // A reference into lab, so the addition below changes the colour itself; the confused axis is
  // only read. With a = 0.1 and toLightness = 0.6, red-green help raises L by 0.06.
  double& kept = help == Help::RedGreen ? lab.b : lab.a;
  const double confused = help == Help::RedGreen ? lab.a : lab.b;
  lab.L += s.toLightness * confused;
  kept += s.toOther * confused;
  return ColorMath::ToRgb8(ColorMath::OkLabToLinear(lab));
}

std::span<const ColorVision> Served(Help help) {
  static constexpr std::array<ColorVision, 2> kRedGreen{ColorVision::Protanopia, ColorVision::Deuteranopia};
  static constexpr std::array<ColorVision, 1> kBlueYellow{ColorVision::Tritanopia};
  if (help == Help::RedGreen) return kRedGreen;
  if (help == Help::BlueYellow) return kBlueYellow;
  return {};
}

// The order of the colours matters, since only adjacent pairs are compared. With fewer than two
// colours there is no pair and the result is infinity.
double SmallestStepSeen(std::span<const Rgb8> colors, ColorVision vision) {
  double smallest = std::numeric_limits<double>::infinity();
  ColorMath::Lab previous{};
  for (size_t i = 0; i < colors.size(); ++i) {
    const ColorMath::Lab seen = ColorMath::LinearToLab(SimulateColorVision(ColorMath::ToLinear(colors[i]), vision));
    if (i > 0) smallest = std::min(smallest, ColorMath::DeltaE2000(previous, seen));
    previous = seen;
  }
  return smallest;
}

Shear ChooseFor(std::span<const Rgb8> colors, Help help) {
  if (help == Help::None) return {};
  Shear best{};
  // Below any possible step, so the first candidate is taken at once; later ones must be strictly
  // better to replace it.
  double bestStep = -1;
  std::vector<Rgb8> shown(colors.size());
  for (const Shear& s : Candidates()) {
    // Scored on the final bytes, so separation lost to gamut clipping and rounding counts against
    // a shear.
    for (size_t i = 0; i < colors.size(); ++i) shown[i] = Transform(colors[i], help, s);
    double worst = std::numeric_limits<double>::infinity();
    for (ColorVision vision : Served(help)) worst = std::min(worst, SmallestStepSeen(shown, vision));
    if (worst > bestStep) {
      bestStep = worst;
      best = s;
    }
  }
  return best;
}

std::vector<Rgb8> Show(std::span<const Rgb8> colors, Help help) {
  const Shear s = ChooseFor(colors, help);
  std::vector<Rgb8> out;
  out.reserve(colors.size());
  for (const Rgb8& c : colors) out.push_back(Transform(c, help, s));
  return out;
}

}  // namespace Game::Level::ColorVisionHelp
