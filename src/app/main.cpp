// main.cpp: flags, then the host on the platform they ask for, then its frame loop.
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Host.h"
#include "platform/DataDirectoryLock.h"
#include "platform/Log.h"

namespace {

// One copy of the game per data directory: each rewrites the player's files whole from its own
// memory, so a second one would drop what the first stores. Nullopt (the player told) when
// another copy holds it.
std::optional<platform::DataDirectoryLock> LockDataDirectory(const app::CommandLine& line) {
  const std::filesystem::path& data = line.host.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(data, ec);  // the lock file lives there
  std::string error;
  bool heldByOther = false;
  auto lock = platform::DataDirectoryLock::Acquire(data, error, heldByOther);
  if (lock) return lock;
  const std::string message =
      heldByOther ? "Tintorix is already running with the player's files in " + data.string() +
                        ". Close the other copy first, so that nothing either of them saves is lost."
                  : "Tintorix cannot start: " + error;
  std::cerr << message << "\n";
  if (!line.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Tintorix", message.c_str(), nullptr);
  return std::nullopt;
}

// The run as the flags describe it: 0 when it ended as asked, 1 when it could not start.
int Run(app::CommandLine& line, std::chrono::steady_clock::time_point startedAt) {
  const auto dataLock = LockDataDirectory(line);  // held to the end of the run
  if (!dataLock) return 1;
  app::Host host(line.host, app::MakePlatform(line));
  platform::Log().info("assets from {}", host.resources().directory().string());
  std::string error;
  if (!host.Open(error)) {
    platform::Log().error("{}", error);
    return 1;
  }
  host.Start(line.start);
  host.Run({.frames = line.frames, .commands = line.commands ? &*line.commands : nullptr, .out = &std::cout,
            .startedAt = startedAt});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto startedAt = std::chrono::steady_clock::now();
  int exitCode = 0;
  std::optional<app::CommandLine> line = app::ParseCommandLine(argc, argv, std::cout, std::cerr, exitCode);
  if (line) exitCode = Run(*line, startedAt);
  SDL_Quit();
  return exitCode;
}
