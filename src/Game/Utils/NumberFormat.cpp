// NumberFormat.cpp: the device's decimal separator and the one-decimal seconds.
#include "Game/Utils/NumberFormat.h"

#include <clocale>
#include <cstdlib>

namespace Game::Utils {

char NumberFormat::DeviceDecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  if (conv && conv->decimal_point && conv->decimal_point[0] != '\0') return conv->decimal_point[0];
  return '.';
}

std::string NumberFormat::SecondsOneDecimal(int32_t timeMsec, char decimalSeparator) {
  // In 64 bits: the magnitude of INT32_MIN and the rounding offset both fit.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(timeMsec));
  const int64_t tenths = (magnitude + 50) / 100;
  std::string text = timeMsec < 0 && tenths > 0 ? "-" : "";
  text += std::to_string(tenths / 10);
  text += decimalSeparator;
  text += static_cast<char>('0' + tenths % 10);
  return text;
}

}  // namespace Game::Utils
