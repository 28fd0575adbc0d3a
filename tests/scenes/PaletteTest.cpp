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

TEST(Palette, EveryTextOnItsGroundMeetsAAInTheDarkThemeToo) {
  using scenes::palette::DarkGround;
  using scenes::palette::DarkInk;
  for (const auto& pair : scenes::palette::kTextPairs)
    EXPECT_GE(ContrastRatio(DarkInk(pair.text), DarkGround(pair.ground)), 4.5) << pair.name;
  // The focus ring is no text, but it must stand out (3:1) from every ground it surrounds a control on.
  for (Color ground : {scenes::palette::kBackground, scenes::palette::kSurface, scenes::palette::kHeader}) {
    EXPECT_GE(ContrastRatio(scenes::palette::kFocus, ground), 3.0);
    EXPECT_GE(ContrastRatio(DarkGround(scenes::palette::kFocus), DarkGround(ground)), 3.0);
  }
}

TEST(Palette, TheDarkMapNeverMapsADarkColourAgain) {
  // Colours written while playing may already be dark ones; mapping them again would be wrong.
  const platform::ColorMap& map = scenes::palette::DarkMap();
  for (const auto* pairs : {&map.grounds, &map.inks}) {
    const platform::ColorUse use = pairs == &map.grounds ? platform::ColorUse::Ground : platform::ColorUse::Ink;
    for (const auto& p : *pairs) {
      const Color again = map.Map(p.to, use);
      EXPECT_EQ(again.r, p.to.r);
      EXPECT_EQ(again.g, p.to.g);
      EXPECT_EQ(again.b, p.to.b);
    }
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
