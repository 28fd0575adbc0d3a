// Log.h: the platform's error log (spdlog); every layer reports through it.
#pragma once

#include <spdlog/spdlog.h>

namespace platform {

// The game's logger. Messages go to standard error; tests may add a sink to read them.
spdlog::logger& Log();

}  // namespace platform
