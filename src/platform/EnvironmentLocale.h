// EnvironmentLocale.h: the player's number format as the environment's locale names it.
#pragma once

#include <string>

namespace platform {

// Reads the locale that LC_ALL, LC_NUMERIC or LANG name without making it the process's own:
// the game never calls setlocale, so parsing and writing its files stay in the C locale.
class EnvironmentLocale {
 public:
  // The decimal separator of that locale's numbers ("," for de_DE); "." when the environment
  // names none, or one that is not installed.
  static std::string DecimalSeparator();
};

}  // namespace platform
