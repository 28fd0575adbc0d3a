// TimeMsecFormat.h: the game's one time format, minutes:seconds.tenths.
#pragma once

#include <cstdint>
#include <string>

namespace Game::Utils {

class TimeMsecFormat {
 public:
  // 83456 -> "01:23.4"; minutes take as many digits as they need (at least two). Times are
  // never negative in play; a negative value shows as "00:00.0".
  static std::string Format(int32_t timeMsec);
};

}  // namespace Game::Utils
