// ColorMap.h: a recolouring applied as a frame is drawn (a dark theme): every designed colour
// found in the map is shown as its counterpart, the rest as designed.
#pragma once

#include <cmath>
#include <vector>

#include "platform/Math.h"

namespace platform {

// Grounds are filled shapes (a disc among them) and the camera's background; inks are text,
// the other icons and lines. The
// same designed colour may be a ground in one place and an ink in another (white cards and
// white labels on blue buttons) and needs a different counterpart in each.
enum class ColorUse { Ground, Ink };

struct ColorMap {
  struct Pair {
    Color from, to;
  };
  std::vector<Pair> grounds, inks;

  // Matched on red, green and blue, so that fades keep their place: the alpha is scaled by the
  // pair's own alpha ratio.
  Color Map(Color c, ColorUse use) const {
    for (const Pair& p : use == ColorUse::Ground ? grounds : inks) {
      if (std::abs(p.from.r - c.r) < kTolerance && std::abs(p.from.g - c.g) < kTolerance &&
          std::abs(p.from.b - c.b) < kTolerance)
        return {p.to.r, p.to.g, p.to.b, p.from.a > 0 ? c.a * p.to.a / p.from.a : c.a};
    }
    return c;
  }

  static constexpr float kTolerance = 1.0f / 512;  // under half a step of an 8-bit channel
};

// An image's use: a filled rectangle or disc is a ground, any other icon an ink.
constexpr ColorUse ImageUse(bool hasIcon, bool isDisc) { return !hasIcon || isDisc ? ColorUse::Ground : ColorUse::Ink; }

// The colour drawn for a designed colour on this screen.
inline Color Shown(const ColorMap* map, Color c, ColorUse use) { return map ? map->Map(c, use) : c; }

}  // namespace platform
