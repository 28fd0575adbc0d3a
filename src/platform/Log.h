// Log.h: the platform's error log (spdlog); every layer reports through it.
#pragma once

#include <spdlog/spdlog.h>

#include <string>
#include <string_view>

namespace platform {

// The game's logger. Messages go to standard error; tests may add a sink to read them.
spdlog::logger& Log();

// A reason for the log, cut to `maxChars` with "..." when longer: error texts may quote a
// damaged file, and a file of megabytes must not become a log line of megabytes.
std::string Abbreviate(std::string_view text, size_t maxChars = 300);

}  // namespace platform
