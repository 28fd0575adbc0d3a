// DataDirectory.h: the per-application writable directory where the player's files live.
#pragma once

#include <filesystem>

namespace platform {

// Registered once by the application (runtime.SetService(&dataDir)); stores look it up.
struct DataDirectory {
  std::filesystem::path path;
};

}  // namespace platform
