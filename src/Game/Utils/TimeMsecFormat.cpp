// TimeMsecFormat.cpp: formatting a play time.
#include "Game/Utils/TimeMsecFormat.h"

#include <algorithm>

#include <fmt/format.h>

namespace Game::Utils {

std::string TimeMsecFormat::Format(int32_t timeMsec) {
  const int32_t t = std::max(timeMsec, 0);
  const int32_t wholeSeconds = t / 1000;
  // Tenths are cut, not rounded: 59999 gives "00:59.9", never "00:60.0". An hour shows as
  // "60:00.0".
  return fmt::format("{:02}:{:02}.{}", wholeSeconds / 60, wholeSeconds % 60, (t % 1000) / 100);
}

}  // namespace Game::Utils
