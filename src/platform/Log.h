// Log.h: the platform's error log (spdlog); every layer reports through it.
#pragma once

#include <spdlog/spdlog.h>

#include <string>
#include <string_view>

namespace platform {

// The game's logger. Messages go to standard error; tests may add a sink to read them.
spdlog::logger& Log();

// Outside text made safe to show: control characters (terminal escapes, line breaks) and bytes
// that are not UTF-8 become \xNN, printable UTF-8 stays as it is; the result is cut to about
// `maxChars` with "..." when longer. For logs and answers that quote files or input.
std::string Escape(std::string_view text, size_t maxChars);

// A reason for the log, escaped and cut to `maxChars`: error texts may quote a damaged file,
// and a file of megabytes must not become a log line of megabytes.
std::string Abbreviate(std::string_view text, size_t maxChars = 300);

}  // namespace platform
