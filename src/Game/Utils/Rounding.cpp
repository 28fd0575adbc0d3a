// Rounding.cpp: half-even rounding built from operations that ignore the rounding mode.
#include "Game/Utils/Rounding.h"

#include <cmath>

namespace Game::Utils {

double Rounding::HalfEven(double value) {
  // std::round and std::trunc are exact and mode-independent; so are the halving and the
  // subtraction of the whole part below 2^52, and above it no value has a fraction.
  if (std::fabs(value - std::trunc(value)) != 0.5) return std::round(value);
  return 2.0 * std::round(value / 2.0);
}

}  // namespace Game::Utils
