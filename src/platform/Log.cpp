// Log.cpp: the game's logger.
#include "platform/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace platform {

spdlog::logger& Log() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_mt("tintorix");
    l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    return l;
  }();
  return *logger;
}

}  // namespace platform
