// ColorMath.h: sRGB, CIELAB (D65), CIEDE2000 and OKLab/OKLCh.
#pragma once

#include <cstdint>

namespace Game::Level::ColorMath {

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  constexpr bool operator==(const Rgb8&) const = default;
};
struct LinearRgb {
  double r = 0, g = 0, b = 0;
};
struct Lab {  // CIELAB, D65 white
  double L = 0, a = 0, b = 0;
};
struct OkLab {
  double L = 0, a = 0, b = 0;
};

double SrgbToLinear(double encoded);  // both 0..1
double LinearToSrgb(double linear);
LinearRgb ToLinear(Rgb8 c);
// Rounds to the nearest byte, clamping out-of-range values.
Rgb8 ToRgb8(LinearRgb c);
bool InGamut(LinearRgb c, double tolerance = 1e-9);

Lab LinearToLab(LinearRgb c);
Lab ToLab(Rgb8 c);
double DeltaE2000(const Lab& x, const Lab& y);

OkLab LinearToOkLab(LinearRgb c);
LinearRgb OkLabToLinear(OkLab c);

}  // namespace Game::Level::ColorMath
