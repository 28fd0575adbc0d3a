// Patience.h: how long a test waits on a condition before it calls it a hang.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace testing_support {

// Only a hang runs into it, so it is generous: the tests run on two busy cores and under the
// sanitizers too (ctest sets TINTORIX_TIMEOUT_SCALE there). Never a bound of speed.
inline std::chrono::seconds Patience() {
  const char* scale = std::getenv("TINTORIX_TIMEOUT_SCALE");
  return std::chrono::seconds(60 * std::max(1, scale ? std::atoi(scale) : 1));
}

}  // namespace testing_support
