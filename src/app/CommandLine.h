// CommandLine.h: the game's flags, checked, as the host and its platform take them.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandSource.h"
#include "app/Host.h"

namespace app {

struct CommandLine {
  HostOptions host;
  StartOptions start{.puzzle = std::nullopt, .demo = false, .menuWithStartScene = true};
  int64_t frames = 0;
  bool headless = false, realtime = false;
  int width = 0, height = 0;  // 0: the platform's default
  std::optional<platform::Rect> safeArea;
  std::optional<CommandSource> commands;  // --script or --control
};

// The flags of `argv`, or none with the exit code to leave with: 0 after --version or --help
// (printed to `out`), 2 after a flag that does not hold (the reason printed to `err`).
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err, int& exitCode);
// What ParseCommandLine gives for `argv0 --data-dir DATADIR` and nothing else, without building
// the parser (a page started with no parameters spends its first frame's time better).
CommandLine DefaultCommandLine(const char* argv0, const std::filesystem::path& dataDir);
// The page's parameters, `--name value` pairs of the few flags a page passes (--now, --game,
// --safe-area, --prefers, --telemetry-url, --consent-url, --ad-latency-ms, --ad-fill-rate),
// taken as ParseCommandLine takes them after `--data-dir DATADIR`, without building its parser
// (it costs a page's first frame several milliseconds); none, with the reason, for another name
// or a value that does not hold.
std::optional<CommandLine> ParsePageParameters(const char* argv0, const std::filesystem::path& dataDir,
                                               const std::vector<std::string>& args, std::string& error);

// The platform the flags ask for: headless, or a window.
std::unique_ptr<Platform> MakePlatform(const CommandLine& line);

}  // namespace app
