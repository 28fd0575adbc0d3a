// ColorVisionTest.cpp: the dichromacy simulation against the published matrices and its
// effect on colours that dichromats are known to confuse.
#include <gtest/gtest.h>

#include "Game/Level/ColorVision.h"

namespace {
using namespace Game::Level;
using namespace Game::Level::ColorMath;

TEST(ColorVision, PrimariesBecomeTheColumnsOfTheMachadoMatrices) {
  // A linear primary picks one column of the severity-1 matrix; negative entries clamp to 0.
  struct Case {
    ColorVision vision;
    LinearRgb primary, expected;
  } cases[] = {
      {ColorVision::Protanopia, {1, 0, 0}, {0.152286, 0.114503, 0}},
      {ColorVision::Protanopia, {0, 1, 0}, {1, 0.786281, 0}},
      {ColorVision::Deuteranopia, {1, 0, 0}, {0.367322, 0.280085, 0}},
      {ColorVision::Deuteranopia, {0, 0, 1}, {0, 0.047413, 0.968881}},
      {ColorVision::Tritanopia, {0, 1, 0}, {0, 0.930809, 0.691367}},
      {ColorVision::Tritanopia, {0, 0, 1}, {0, 0.147602, 0.303900}},
      {ColorVision::Normal, {0.2, 0.5, 0.9}, {0.2, 0.5, 0.9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ColorVisionName(c.vision)));
    const LinearRgb s = SimulateColorVision(c.primary, c.vision);
    EXPECT_NEAR(s.r, c.expected.r, 1e-6);
    EXPECT_NEAR(s.g, c.expected.g, 1e-6);
    EXPECT_NEAR(s.b, c.expected.b, 1e-6);
  }
}

TEST(ColorVision, GreysStayAndConfusionPairsMerge) {
  for (ColorVision v : kColorVisionDeficiencies) {
    const Rgb8 grey{119, 119, 119};
    const Rgb8 seen = SimulateColorVision(grey, v);
    EXPECT_NEAR(seen.r, 119, 1);
    EXPECT_NEAR(seen.g, 119, 1);
    EXPECT_NEAR(seen.b, 119, 1);
  }
  auto difference = [](Rgb8 x, Rgb8 y, ColorVision v) {
    return DeltaE2000(LinearToLab(SimulateColorVision(ToLinear(x), v)), LinearToLab(SimulateColorVision(ToLinear(y), v)));
  };
  // A red and a green of similar lightness: far apart for normal vision, close for protans
  // and deutans, still apart for tritans. A blue and a green of similar lightness are the
  // tritan's confusion.
  const Rgb8 red{200, 90, 60}, green{120, 130, 40}, blue{70, 110, 200}, teal{40, 150, 120};
  const double normal = difference(red, green, ColorVision::Normal);
  EXPECT_GT(normal, 20);
  EXPECT_LT(difference(red, green, ColorVision::Protanopia), normal / 2);
  EXPECT_LT(difference(red, green, ColorVision::Deuteranopia), normal / 2);
  EXPECT_GT(difference(red, green, ColorVision::Tritanopia), normal / 2);
  EXPECT_LT(difference(blue, teal, ColorVision::Tritanopia), difference(blue, teal, ColorVision::Normal) / 2);
}

TEST(ColorVision, GameColoursAreSimulatedLikeBytesAndKeepAlpha) {
  const platform::Color c{200 / 255.0f, 90 / 255.0f, 60 / 255.0f, 0.5f};
  for (ColorVision v : {ColorVision::Normal, ColorVision::Protanopia, ColorVision::Deuteranopia, ColorVision::Tritanopia}) {
    const platform::Color s = SimulateColorVision(c, v);
    const Rgb8 bytes = SimulateColorVision(Rgb8{200, 90, 60}, v);
    EXPECT_NEAR(s.r * 255, bytes.r, 0.51);
    EXPECT_NEAR(s.g * 255, bytes.g, 0.51);
    EXPECT_NEAR(s.b * 255, bytes.b, 0.51);
    EXPECT_EQ(s.a, 0.5f);
  }
  EXPECT_EQ(ColorVisionName(ColorVision::Deuteranopia), "deuteranopia");
}

}  // namespace
