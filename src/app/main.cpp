// main.cpp: flags, then the host on the platform they ask for, then its frame loop.
#include <SDL.h>

#include <chrono>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Host.h"
#include "platform/Log.h"

namespace {

// The run as the flags describe it: 0 when it ended as asked, 1 when it could not start.
int Run(app::CommandLine& line, std::chrono::steady_clock::time_point startedAt) {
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
