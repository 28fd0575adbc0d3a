// CommandLine.cpp: parsing and checking the game's flags.
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "Game/Level/LevelTypeMethods.h"
#include "platform/SystemPreferences.h"

namespace app {

namespace {

// A base URL for the paths the clients add themselves: http(s) or empty.
std::string CheckBaseUrl(const std::string& url) {
  // Follows CLI11's validator convention, where an empty string means accepted and other text is
  // the reason for refusal. ParsePageParameters calls it directly and reads the result the same
  // way. The prefix match is case-sensitive.
  if (url.empty() || url.starts_with("http://") || url.starts_with("https://")) return "";
  return "must start with http:// or https:// (or be empty)";
}

// "n12" or "n12:45": a level type id and an optional level number from 1.
std::optional<scenes::GameScenePuzzle> ParseGamePuzzle(const std::string& text, std::string& error) {
  scenes::GameScenePuzzle puzzle;
  // Without a colon, find gives npos and substr(0, npos) is the whole text, so "n12" and "n12:45"
  // both yield the id "n12".
  const auto colon = text.find(':');
  try {
    puzzle.levelType = Game::Level::LevelTypeMethods::FromId(text.substr(0, colon));
  } catch (const std::exception&) {
    error = "unknown level type id \"" + text.substr(0, colon) + "\" (tut8, n12, n15, n18, t12, t15, t18)";
    return std::nullopt;
  }
  if (colon != std::string::npos) {
    int level = 0;
    char extra = 0;
    // The %c catches trailing text: "45" converts one item and passes, "45x" converts two and
    // fails, and nothing after the colon converts none.
    if (std::sscanf(text.c_str() + colon + 1, "%d%c", &level, &extra) != 1 || level < 1) {
      error = "the level must be a whole number from 1";
      return std::nullopt;
    }
    puzzle.levelNumber = level;
  }
  return puzzle;
}

// Writes w and h even when it returns false, so callers must drop them on failure. "720x1280"
// converts exactly three items; a fourth means trailing text. The count is tested first, so x, w
// and h are read only once all are set.
bool ParseSize(const std::string& s, int& w, int& h) {
  char x = 0, extra = 0;
  return std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &extra) == 3 && (x == 'x' || x == 'X') && w >= 64 &&
         h >= 64 && w <= 8192 && h <= 8192;
}

// X,Y,W,H in pixels: finite and inside a screen of at most 8192 pixels a side (the safe area
// is kept within the actual screen when the layout reads it).
bool ParseRect(const std::string& s, platform::Rect& r) {
  char extra = 0;
  if (std::sscanf(s.c_str(), "%f,%f,%f,%f%c", &r.x, &r.y, &r.width, &r.height, &extra) != 4) return false;
  // %f also accepts "nan" and "inf". NaN would slip past both comparisons, so isfinite has to be
  // tested as well.
  for (float v : {r.x, r.y, r.width, r.height})
    if (!std::isfinite(v) || v < 0 || v > 8192) return false;
  // Each number can be in range while the far edge is not: x 8000 with width 300 ends at 8300 and
  // is refused.
  return r.width > 0 && r.height > 0 && r.x + r.width <= 8192 && r.y + r.height <= 8192;
}

// The flags as typed, before they are checked against each other.
struct Flags {
  // An empty string stands for a flag that was not given; Check and Finish rely on this, so
  // passing an empty value has the same effect as leaving the flag out.
  std::string dataDir, window, now, script, control, safeArea, game, prefers;
  bool version = false;
  // These defaults also serve ParsePageParameters and DefaultCommandLine, which never build the
  // parser, so they belong here rather than in AddFlags.
  int adLatencyMs = 800;
  double adFillRate = 1.0;
};

// Binds each option to a field by reference, so f and line must outlive the parse call. Values
// that need a further check or conversion go to f; the rest go straight into line.
void AddFlags(CLI::App& app, Flags& f, CommandLine& line) {
  app.add_option("--frames", line.frames, "Run this many frames, then quit")->check(CLI::NonNegativeNumber);
  app.add_option("--data-dir", f.dataDir, "Where the player's files live (default: XDG data home)");
  app.add_flag("--headless", line.headless, "No window: fixed 1/60 s steps as fast as the CPU allows");
  app.add_flag("--realtime", line.realtime, "Pace headless steps to the wall clock");
  app.add_option("--window", f.window, "Window (or headless screen) size in pixels, WxH");
  app.add_option("--now", f.now, "The device clock's start, YYYY-MM-DDTHH:MM:SS");
  app.add_option("--script", f.script, "Run the automation commands of this file, then quit");
  app.add_option("--control", f.control, "Read automation commands from standard input (-)");
  app.add_option("--safe-area", f.safeArea, "Safe area in pixels, X,Y,W,H with the origin bottom-left");
  app.add_flag("--demo", line.start.demo, "Show the drawing demo instead of the game");
  app.add_flag("--touch-screen", line.host.touchScreen,
               "Take the screen for a phone's touch screen (turned on its side, it asks to be turned back)");
  app.add_option("--game", f.game,
                 "Open a puzzle's game scene at start-up instead of the menu: a level type id, optionally "
                 ":LEVEL (default: today's), e.g. n12 or t15:40");
  app.add_flag("--version", f.version, "Print the version and quit");
  app.add_option("--prefers", f.prefers,
                 "Pretend the desktop's preferences, as a browser reports them: dark, light, reduced-motion, "
                 "full-motion (comma-separated)");
  app.add_option("--telemetry-url", line.host.settings.TelemetryUrl,
                 "Telemetry server base URL, for testing (empty: telemetry off)")
      ->check(CheckBaseUrl);
  app.add_option("--consent-url", line.host.settings.ConsentUrl,
                 "Consent-region service base URL, for testing (empty: the lookup fails at once)")
      ->check(CheckBaseUrl);
  // Both ends are included. ParsePageParameters repeats this range and the fill rate's by hand, so
  // a change here must be made there too.
  app.add_option("--ad-latency-ms", f.adLatencyMs, "The local ad network's answer time")->check(CLI::Range(0, 60000));
  app.add_option("--ad-fill-rate", f.adFillRate, "Share of ad loads the local network fills, 0 to 1")
      ->check(CLI::Range(0.0, 1.0));
}

// Checks what CLI11 cannot; the reason, or empty.
std::string Check(const Flags& f, CommandLine& line) {
  // Window size comes first because the safe-area check below reads line.width and line.height.
  // Check fills line as it goes, so after a refusal line is only partly set and must be discarded.
  if (!f.window.empty() && !ParseSize(f.window, line.width, line.height))
    return "--window: expected WxH between 64 and 8192, such as 720x1280";
  if (!f.safeArea.empty()) {
    platform::Rect r;
    // Within the screen where its size is given here; a window's default size is the platform's.
    const bool parsed = ParseRect(f.safeArea, r);
    // With no window size given, both are 0 and this test is skipped. For 720x1280, a safe area of
    // 0,0,720,1300 is outside because 1300 exceeds 1280.
    const bool outside = line.width > 0 && line.height > 0 &&
                         (r.x + r.width > static_cast<float>(line.width) || r.y + r.height > static_cast<float>(line.height));
    if (!parsed || outside) return "--safe-area: expected X,Y,W,H in pixels, finite and within the screen";
    line.safeArea = r;
  }
  if (!f.control.empty() && f.control != "-") return "--control: only - (standard input) is supported";
  // An explicit list wins over the desktop. A headless run without one keeps the default
  // preferences, so its result does not depend on the machine's desktop settings.
  if (!f.prefers.empty()) {
    auto p = platform::ParseSystemPreferences(f.prefers);
    if (!p) return "--prefers: expected a comma-separated list of dark, light, reduced-motion, full-motion";
    line.host.systemPreferences = *p;
  } else if (!line.headless) {
    line.host.systemPreferences = platform::DesktopPreferences();
  }
  platform::LocalTime start{};
  if (!f.now.empty() && !platform::ParseLocalTime(f.now.c_str(), start)) return "--now: expected YYYY-MM-DDTHH:MM:SS";
  // Headless runs step the clock with the frames, from the system's time of start without --now.
  if (!f.now.empty()) line.host.clockStart = start;
  else if (line.headless) line.host.clockStart = platform::SystemDeviceClock().NowLocal();
  if (!f.game.empty()) {
    std::string error;
    line.start.puzzle = ParseGamePuzzle(f.game, error);
    if (!line.start.puzzle) return "--game: " + error;
  }
  // A script takes precedence when both sources are given. FromFile reads the whole file now, so
  // an unreadable file or an overlong line is refused before the game starts.
  if (!f.script.empty()) {
    std::string error;
    line.commands = CommandSource::FromFile(f.script, error);
    if (!line.commands) return error;
  } else if (!f.control.empty()) {
    // This starts a detached reader thread that keeps a reference to the stream, which std::cin's
    // lifetime allows. It comes after every check that can fail, so a refused flag leaves no
    // thread reading input.
    line.commands = CommandSource::FromStream(std::cin);
  }
  return "";
}

// What follows from the checked flags.
void Finish(const Flags& f, CommandLine& line, const char* argv0) {
  // The clients add their own paths.
  for (std::string* url : {&line.host.settings.TelemetryUrl, &line.host.settings.ConsentUrl})
    while (url->ends_with('/')) url->pop_back();
  line.host.dataDir = f.dataDir.empty() ? platform::DefaultDataDirectory() : std::filesystem::path(f.dataDir);
  line.host.assetsDir = platform::FindAssetsDirectory(argv0);
  line.host.adNetwork = platform::AdNetworkSettings{std::chrono::milliseconds(f.adLatencyMs), f.adFillRate, 1};
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err, int& exitCode) {
  CLI::App app{"Tintorix: a daily color-ordering puzzle"};
  Flags f;
  CommandLine line;
  AddFlags(app, f, line);
  try {
    // CLI11 also throws for --help, so the handler below covers help as well as errors: app.exit
    // prints the right text to the right stream and returns the matching code.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    exitCode = app.exit(e, out, err);
    return std::nullopt;
  }
  // Tested before Check, so --version still answers when, say, --window has a bad size. Errors the
  // parser itself finds come earlier and win.
  if (f.version) {
    out << "tintorix " << platform::build::kVersion << "\n";
    exitCode = 0;
    return std::nullopt;
  }
  if (const std::string problem = Check(f, line); !problem.empty()) {
    err << problem << "\n";
    exitCode = 2;
    return std::nullopt;
  }
  Finish(f, line, argv[0]);
  return line;
}

std::optional<CommandLine> ParsePageParameters(const char* argv0, const std::filesystem::path& dataDir,
                                               const std::vector<std::string>& args, std::string& error) {
  Flags f;
  f.dataDir = dataDir.string();
  CommandLine line;
  // A whole number or a decimal of the given range, nothing around it.
  const auto number = [](const std::string& text, double low, double high, bool whole, double& out) {
    // strtoll and strtod skip leading spaces, so those must be refused here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    // The conversions set errno on a range error but never clear it, so an old value would look
    // like a failure.
    errno = 0;
    out = whole ? static_cast<double>(std::strtoll(text.c_str(), &end, 10)) : std::strtod(text.c_str(), &end);
    // The end pointer must reach the end of the text: as a whole number, "12.5" stops at the point
    // and is refused. out is written even on failure, so callers use it only after true.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out) && out >= low && out <= high;
  };
  // Takes two entries per step, so an odd count fails at the last name. A value is taken as it
  // stands, even if it looks like a flag, and a repeated name keeps its last value.
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& name = args[i];
    if (i + 1 >= args.size()) {
      error = name + ": a value is needed";
      return std::nullopt;
    }
    const std::string& value = args[i + 1];
    double n = 0;
    if (name == "--now") {
      f.now = value;
    } else if (name == "--game") {
      f.game = value;
    } else if (name == "--safe-area") {
      f.safeArea = value;
    } else if (name == "--prefers") {
      f.prefers = value;
    } else if (name == "--telemetry-url" || name == "--consent-url") {
      // Check does not look at the URLs, and no parser validator runs on this path, so they are
      // tested here.
      if (const std::string problem = CheckBaseUrl(value); !problem.empty()) {
        error = name + ": " + problem;
        return std::nullopt;
      }
      (name == "--telemetry-url" ? line.host.settings.TelemetryUrl : line.host.settings.ConsentUrl) = value;
    } else if (name == "--ad-latency-ms") {
      if (!number(value, 0, 60000, true, n)) {
        error = name + ": expected a whole number from 0 to 60000";
        return std::nullopt;
      }
      f.adLatencyMs = static_cast<int>(n);
    } else if (name == "--ad-fill-rate") {
      if (!number(value, 0, 1, false, n)) {
        error = name + ": expected a number from 0 to 1";
        return std::nullopt;
      }
      f.adFillRate = n;
    } else {
      // Flags such as --headless, --window and --script end here too, so on this path Check always
      // sees a windowed run with no size and no command source.
      error = name + ": not a page parameter";
      return std::nullopt;
    }
  }
  if (std::string problem = Check(f, line); !problem.empty()) {
    error = std::move(problem);
    return std::nullopt;
  }
  Finish(f, line, argv0);
  return line;
}

CommandLine DefaultCommandLine(const char* argv0, const std::filesystem::path& dataDir) {
  Flags f;
  f.dataDir = dataDir.string();
  CommandLine line;
  // Still needed for its side effect: as line is not headless, it fills in the desktop's
  // preferences.
  Check(f, line);  // nothing given, nothing to refuse
  Finish(f, line, argv0);
  return line;
}

}  // namespace app
