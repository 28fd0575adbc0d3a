// NumberFormat.h: numbers written for the player and for telemetry in the device's number format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Game::Utils {

class NumberFormat {
 public:
  // The decimal separator of the device's current number format: the player's locale as the
  // environment names it, read for this value alone (the process stays in the C locale).
  static std::string DeviceDecimalSeparator();

  // Milliseconds as seconds with exactly one decimal ("0.0"): at least one integer digit, the
  // tenths rounded half away from zero on the exact millisecond value, so 41260 gives 41.3,
  // 1050 gives 1.1 and -1050 gives -1.1.
  static std::string SecondsOneDecimal(int32_t timeMsec, std::string_view decimalSeparator);
  static std::string SecondsOneDecimal(int32_t timeMsec) {
    return SecondsOneDecimal(timeMsec, DeviceDecimalSeparator());
  }
};

}  // namespace Game::Utils
