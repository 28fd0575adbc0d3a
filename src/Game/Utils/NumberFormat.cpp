// NumberFormat.cpp: the device's decimal separator and the one-decimal seconds.
#include "Game/Utils/NumberFormat.h"

#include <cstdlib>

#include "platform/EnvironmentLocale.h"

namespace Game::Utils {

std::string NumberFormat::DeviceDecimalSeparator() { return platform::EnvironmentLocale::DecimalSeparator(); }

std::string NumberFormat::SecondsOneDecimal(int32_t timeMsec, std::string_view decimalSeparator) {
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
