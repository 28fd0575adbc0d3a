// ColorVisionHelp.h: the colour-vision help: a remapping of a puzzle's colours, for the player's own
// screen only, that keeps neighbouring colours apart for eyes that confuse red with green, or
// blue with yellow. Pure; the levels, results and share text never see it.
#pragma once

#include <span>
#include <vector>

#include "Game/Level/ColorMath.h"
#include "Game/Level/ColorVision.h"

namespace Game::Level::ColorVisionHelp {

enum class Help { None, RedGreen, BlueYellow };

// A shear in OKLab: part of the opponent axis such eyes confuse (red-green, or blue-yellow) is
// added to lightness and to the axis they keep. Its determinant is 1, so no two colours meet and
// a gradient stays a smooth path in the same order; only colours pushed out of the screen's
// gamut are clipped.
struct Shear {
  double toLightness = 0;
  double toOther = 0;
  bool operator==(const Shear&) const = default;
};

// No one shear suits every level: one that lights up a red-to-green gradient darkens a green-to-
// red one. A level is shown through the shear of a fixed grid (both parts from -1.8 to 1.8 in
// steps of 0.6) under which its smallest neighbour step, as the served deficiencies see it, is
// largest; no shear (the first candidate) wins ties, so the help never shows a level worse.
std::span<const Shear> Candidates();
Shear ChooseFor(std::span<const ColorMath::Rgb8> colors, Help help);

ColorMath::Rgb8 Transform(ColorMath::Rgb8 c, Help help, Shear shear);
// The colours of one level as the help shows them.
std::vector<ColorMath::Rgb8> Show(std::span<const ColorMath::Rgb8> colors, Help help);

// The simulated deficiencies a help serves: protanopia and deuteranopia, or tritanopia.
std::span<const ColorVision> Served(Help help);

// The smallest CIEDE2000 step between neighbours of `colors` as seen with `vision`.
double SmallestStepSeen(std::span<const ColorMath::Rgb8> colors, ColorVision vision);

}  // namespace Game::Level::ColorVisionHelp
