// Rounding.h: the game's one rounding of measured values to whole numbers.
#pragma once

namespace Game::Utils {

class Rounding {
 public:
  // The nearest whole number, exact halves to the even neighbour (1234.5 gives 1234, 1235.5
  // gives 1236). The same in every floating-point rounding mode of the process,
  // so that a library that changes the mode cannot change a stored time or a percentage.
  static double HalfEven(double value);
};

}  // namespace Game::Utils
