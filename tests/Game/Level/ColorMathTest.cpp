// ColorMathTest.cpp: colour conversions and CIEDE2000 against published reference values.
#include <gtest/gtest.h>

#include "Game/Level/ColorMath.h"

namespace {
using namespace Game::Level::ColorMath;

// Both colours go straight to DeltaE2000 as Lab values; expected is compared within 1e-4, so each
// row keeps the table's four decimals.
struct De2000Pair {
  Lab x, y;
  double expected;
};

// Sharma, Wu and Dalal (2005), Table 1: the pairs probe the hue-mean and hue-difference
// branches (pairs 7-16) and the rotation term near blue (pairs 1-6).
const De2000Pair kSharma[] = {
    {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    {{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    {{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    {{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    {{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

TEST(ColorMath, DeltaE2000MatchesSharmaTableInBothOrders) {
  // The loop takes its length from the array, so a dropped row would pass unnoticed without this
  // count. Row order matters too, because i + 1 in the messages is the pair number of the table.
  ASSERT_EQ(std::size(kSharma), 34u);
  for (size_t i = 0; i < std::size(kSharma); ++i) {
    const auto& p = kSharma[i];
    // The table is printed to four decimals, so a correct result lies within half a unit.
    EXPECT_NEAR(DeltaE2000(p.x, p.y), p.expected, 1e-4) << "pair " << i + 1;
    // Swapping the colours turns the signs of the chroma and hue differences. The squares and the
    // product in the rotation term must cancel that, so a hue branch that treats one order
    // differently shows up here.
    EXPECT_NEAR(DeltaE2000(p.y, p.x), p.expected, 1e-4) << "pair " << i + 1 << " swapped";
  }
  // Equal inputs make every difference exactly zero, so the test asks for 0.0 itself and not for a
  // value near it.
  EXPECT_EQ(DeltaE2000({40, 10, -20}, {40, 10, -20}), 0.0);
}

// White, black and the mid grey must have a and b near zero, which ties the matrix to the white
// point. The primaries then check each matrix column and the transfer curve at full scale.
TEST(ColorMath, SrgbToLabMatchesD65References) {
  struct Case {
    Rgb8 rgb;
    Lab lab;
  } cases[] = {
      {{255, 255, 255}, {100.0, 0.0, 0.0}},
      {{0, 0, 0}, {0.0, 0.0, 0.0}},
      {{255, 0, 0}, {53.2408, 80.0925, 67.2032}},
      {{0, 255, 0}, {87.7347, -86.1827, 83.1793}},
      {{0, 0, 255}, {32.2970, 79.1875, -107.8602}},
      {{119, 119, 119}, {50.0327, 0.0, 0.0}},
  };
  for (const auto& c : cases) {
    const Lab lab = ToLab(c.rgb);
    // The channels are cast to int because a stream prints a uint8_t as a character.
    EXPECT_NEAR(lab.L, c.lab.L, 2e-3) << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
    EXPECT_NEAR(lab.a, c.lab.a, 2e-3);
    EXPECT_NEAR(lab.b, c.lab.b, 2e-3);
  }
}

TEST(ColorMath, OkLabMatchesReferenceAndRoundTrips) {
  const OkLab white = LinearToOkLab({1, 1, 1});
  EXPECT_NEAR(white.L, 1.0, 1e-6);
  EXPECT_NEAR(white.a, 0.0, 1e-6);
  EXPECT_NEAR(white.b, 0.0, 1e-6);
  const OkLab red = LinearToOkLab({1, 0, 0});
  EXPECT_NEAR(red.L, 0.627955, 1e-5);
  EXPECT_NEAR(red.a, 0.224863, 1e-5);
  EXPECT_NEAR(red.b, 0.125846, 1e-5);
  // Steps of 15 from 0 to 255 give 18 colours: red rises, green falls and blue jumps about, for
  // example v = 45 gives {45, 210, 59}. Rounding to bytes must absorb the floating-point error of
  // the whole trip, hence the exact comparison.
  for (int v = 0; v < 256; v += 15) {
    const Rgb8 c{static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), static_cast<uint8_t>((v * 7) % 256)};
    EXPECT_EQ(ToRgb8(OkLabToLinear(LinearToOkLab(ToLinear(c)))), c);
  }
}

TEST(ColorMath, SrgbTransferRoundTripsEveryByteAndClampsOutOfGamut) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<uint8_t>(v);
    EXPECT_EQ(ToRgb8(ToLinear({b, b, b})), (Rgb8{b, b, b}));
  }
  // Values outside 0 to 1 clamp to 0 and 255. Linear 0.5 encodes to about 0.7354, times 255 is
  // 187.5, which rounds up to 188; truncation would give 187.
  EXPECT_EQ(ToRgb8({-0.2, 1.3, 0.5}), (Rgb8{0, 255, 188}));
  // Both ends of the range count as inside the gamut.
  EXPECT_TRUE(InGamut({0, 1, 0.5}));
  EXPECT_FALSE(InGamut({-0.01, 0.5, 0.5}));
}

}  // namespace
