// ColorVision.cpp: the dichromacy simulation matrices and their application.
#include "Game/Level/ColorVision.h"

#include <algorithm>

namespace Game::Level {

// Names the kinds of colour vision and simulates how a colour looks to each. The simulation works
// on linear light; the overloads for bytes and for drawn colours decode, call the linear one and
// encode again. An unknown value is treated like normal vision, both here and in the simulation.
std::string_view ColorVisionName(ColorVision vision) {
  switch (vision) {
    case ColorVision::Protanopia: return "protanopia";
    case ColorVision::Deuteranopia: return "deuteranopia";
    case ColorVision::Tritanopia: return "tritanopia";
    case ColorVision::Normal: break;
  }
  return "normal";
}

ColorMath::LinearRgb SimulateColorVision(ColorMath::LinearRgb c, ColorVision vision) {
  // Rows of the published matrices for severity 1.0, in the order of the enumeration.
  static constexpr double kMatrices[3][3][3] = {
      {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
      {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
      {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
  };
  // The enumeration starts with Normal at 0, so Protanopia (1) picks matrix 0. Normal gives -1 and
  // returns the input as it is, without the clamp below.
  const int index = static_cast<int>(vision) - 1;
  if (index < 0 || index > 2) return c;
  const auto& m = kMatrices[index];
  // Negative entries can push a channel out of range: pure blue under protanopia gives red
  // -0.204868, which becomes 0.
  auto row = [&](int i) { return std::clamp(m[i][0] * c.r + m[i][1] * c.g + m[i][2] * c.b, 0.0, 1.0); };
  return {row(0), row(1), row(2)};
}

ColorMath::Rgb8 SimulateColorVision(ColorMath::Rgb8 c, ColorVision vision) {
  return ColorMath::ToRgb8(SimulateColorVision(ColorMath::ToLinear(c), vision));
}

platform::Color SimulateColorVision(const platform::Color& c, ColorVision vision) {
  using ColorMath::LinearToSrgb;
  using ColorMath::SrgbToLinear;
  // Clamped before decoding, so the simulation returns 0..1 even for normal vision and the
  // encoding needs no clamp.
  auto in = [](float v) { return SrgbToLinear(std::clamp(static_cast<double>(v), 0.0, 1.0)); };
  const ColorMath::LinearRgb s = SimulateColorVision(ColorMath::LinearRgb{in(c.r), in(c.g), in(c.b)}, vision);
  auto out = [](double v) { return static_cast<float>(LinearToSrgb(v)); };
  return {out(s.r), out(s.g), out(s.b), c.a};
}

}  // namespace Game::Level
