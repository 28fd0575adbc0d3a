// PaletteTest.cpp: every text colour stays readable on the grounds it is meant for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scenes/Palette.h"

namespace {

using platform::Color;

// WCAG 2 relative luminance of an opaque sRGB colour.
double Luminance(const Color& c) {
  auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double ContrastRatio(const Color& a, const Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Contrast, MatchesKnownReferenceValues) {
  EXPECT_NEAR(ContrastRatio(Color::Hex(0x000000), Color::Hex(0xFFFFFF)), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(Color::Hex(0x777777), Color::Hex(0xFFFFFF)), 4.48, 0.01);  // the classic near miss
  EXPECT_NEAR(ContrastRatio(Color::Hex(0x767676), Color::Hex(0xFFFFFF)), 4.54, 0.01);
}

TEST(Palette, EveryTextOnItsGroundMeetsAA) {
  for (const auto& pair : scenes::palette::kTextPairs) {
    EXPECT_EQ(pair.text.a, 1.0f) << pair.name << ": a translucent text colour has no fixed contrast";
    EXPECT_EQ(pair.ground.a, 1.0f) << pair.name;
    EXPECT_GE(ContrastRatio(pair.text, pair.ground), 4.5) << pair.name;
  }
}

TEST(Palette, FinishedAndLostDifferInLightnessNotOnlyInHue) {
  const auto& s = scenes::palette::kDefaultScheme.levelButton;
  // Under red-green colour blindness the hues merge; the lightness gap keeps them apart.
  EXPECT_GE(ContrastRatio(s.finished, s.lost), 1.4);
  EXPECT_GE(ContrastRatio(s.unfinished, s.finished), 1.15);
  EXPECT_GE(ContrastRatio(s.unfinished, s.lost), 1.15);
}

}  // namespace
