// RoundingTest.cpp: half-even rounding on exact halves, in every rounding mode of the process.
#include <gtest/gtest.h>

#include <cfenv>

#include "Game/Utils/Rounding.h"

namespace {

using Game::Utils::Rounding;

// Sets a rounding mode for one scope and puts the previous one back.
class RoundingMode {
 public:
  explicit RoundingMode(int mode) : _previous(std::fegetround()) { std::fesetround(mode); }
  ~RoundingMode() { std::fesetround(_previous); }

 private:
  int _previous;
};

TEST(Rounding, ExactHalvesGoToTheEvenNeighbourInEveryMode) {
  const struct {
    double value, expected;
  } cases[] = {
      {1234.5, 1234}, {1235.5, 1236}, {0.5, 0},   {1.5, 2},   {2.5, 2},     {-0.5, 0},      {-1.5, -2},
      {-2.5, -2},     {0.4, 0},       {0.49, 0},  {0.51, 1},  {3.0, 3},     {-3.7, -4},     {12.5, 12},
      {87.5, 88},     {4503599627370495.5, 4503599627370496},  // the largest double with a half
      {4503599627370497.0, 4503599627370497},                  // past 2^52 every double is whole
  };
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    RoundingMode scoped(mode);
    for (const auto& c : cases) EXPECT_EQ(Rounding::HalfEven(c.value), c.expected) << c.value << " in mode " << mode;
  }
}

}  // namespace
