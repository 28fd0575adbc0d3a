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

std::string Abbreviate(std::string_view text, size_t maxChars) {
  if (text.size() <= maxChars) return std::string(text);
  return std::string(text.substr(0, maxChars)) + "...";
}

}  // namespace platform
