// main.cpp: flags, facilities, the backend (window or headless), the start scene and the frame loop.
#include <CLI/CLI.hpp>
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "Game/Level/LevelTypeMethods.h"
#include "app/Automation.h"
#include "app/Flags.h"
#include "app/FramePacer.h"
#include "app/CommandSource.h"
#include "app/IdleStepper.h"
#include "platform/AdNetwork.h"
#include "platform/BuildInfo.h"
#include "platform/BuildSettings.h"
#include "platform/DataDirectory.h"
#include "platform/DrawList.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlServices.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoftwareSurface.h"
#include "scenes/DemoScene.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;
using app::CheckBaseUrl;
using app::FramePacer;
using app::ParseGamePuzzle;
using app::ParseRect;
using app::ParseSize;
using app::SteadyClock;

struct Options {
  int frames = 0;
  std::string dataDir, window, now, script, control, safeArea;
  bool version = false, headless = false, realtime = false, demo = false;
  std::string game;  // "n12" or "n12:45": open this puzzle's game scene at start-up
  int adLatencyMs = 800;
  double adFillRate = 1.0;
};

// Times another frame service's polls: the automation reports the network's share of a frame.
class TimedFrameService final : public platform::FrameService {
 public:
  explicit TimedFrameService(platform::FrameService& inner) : _inner(inner) {}
  void PollFrame() override {
    const auto start = SteadyClock::now();
    _inner.PollFrame();
    _lastSeconds += std::chrono::duration<double>(SteadyClock::now() - start).count();
  }
  // Seconds spent polling since the previous call.
  double TakeSeconds() { return std::exchange(_lastSeconds, 0.0); }

 private:
  platform::FrameService& _inner;
  double _lastSeconds = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const auto processStart = SteadyClock::now();
  CLI::App app{"Tintorix: a daily colour-ordering puzzle"};
  Options o;
  app.add_option("--frames", o.frames, "Run this many frames, then quit")->check(CLI::NonNegativeNumber);
  app.add_option("--data-dir", o.dataDir, "Where the player's files live (default: XDG data home)");
  app.add_flag("--headless", o.headless, "No window: fixed 1/60 s steps as fast as the CPU allows");
  app.add_flag("--realtime", o.realtime, "Pace headless steps to the wall clock");
  app.add_option("--window", o.window, "Window (or headless screen) size in pixels, WxH");
  app.add_option("--now", o.now, "The device clock's start, YYYY-MM-DDTHH:MM:SS");
  app.add_option("--script", o.script, "Run the automation commands of this file, then quit");
  app.add_option("--control", o.control, "Read automation commands from standard input (-)");
  app.add_option("--safe-area", o.safeArea, "Safe area in pixels, X,Y,W,H with the origin bottom-left");
  app.add_flag("--demo", o.demo, "Show the drawing demo instead of the game");
  app.add_option("--game", o.game,
                 "Open a puzzle's game scene at start-up instead of the menu: a level type id, optionally "
                 ":LEVEL (default: today's), e.g. n12 or t15:40");
  app.add_flag("--version", o.version, "Print the version and quit");
  platform::BuildSettings settings;
  app.add_option("--telemetry-url", settings.TelemetryUrl,
                 "Telemetry server base URL, for testing (empty: telemetry off)")
      ->check(CheckBaseUrl);
  app.add_option("--consent-url", settings.ConsentUrl,
                 "Consent-region service base URL, for testing (empty: the lookup fails at once)")
      ->check(CheckBaseUrl);
  app.add_option("--ad-latency-ms", o.adLatencyMs, "The local ad network's answer time")->check(CLI::Range(0, 60000));
  app.add_option("--ad-fill-rate", o.adFillRate, "Share of ad loads the local network fills, 0 to 1")
      ->check(CLI::Range(0.0, 1.0));
  CLI11_PARSE(app, argc, argv);
  // The clients add their own paths.
  while (settings.TelemetryUrl.ends_with('/')) settings.TelemetryUrl.pop_back();
  while (settings.ConsentUrl.ends_with('/')) settings.ConsentUrl.pop_back();
  if (o.version) {
    std::cout << "tintorix " << platform::build::kVersion << "\n";
    return 0;
  }
  int width = 0, height = 0;
  if (!o.window.empty() && !ParseSize(o.window, width, height)) {
    std::cerr << "--window: expected WxH between 64 and 8192, such as 720x1280\n";
    return 2;
  }
  platform::Rect safeArea;
  if (!o.safeArea.empty() && !ParseRect(o.safeArea, safeArea)) {
    std::cerr << "--safe-area: expected X,Y,W,H in pixels\n";
    return 2;
  }
  if (!o.control.empty() && o.control != "-") {
    std::cerr << "--control: only - (standard input) is supported\n";
    return 2;
  }
  platform::LocalTime start{};
  if (!o.now.empty() && !platform::ParseLocalTime(o.now.c_str(), start)) {
    std::cerr << "--now: expected YYYY-MM-DDTHH:MM:SS\n";
    return 2;
  }
  std::optional<app::CommandSource> commands;
  if (!o.script.empty()) {
    std::string error;
    commands = app::CommandSource::FromFile(o.script, error);
    if (!commands) {
      std::cerr << error << "\n";
      return 2;
    }
  } else if (!o.control.empty()) {
    commands = app::CommandSource::FromStream(std::cin);
  }

  fs::path data = o.dataDir.empty() ? platform::DefaultDataDirectory() : fs::path(o.dataDir);
  std::error_code ec;
  fs::create_directories(data, ec);
  if (ec) {
    platform::Log().error("cannot create the data directory {}: {}", data.string(), ec.message());
    return 1;
  }

  int exitCode = 0;
  {
    // The facilities outlive the runtime: components may still use them while it tears down.
    platform::Prefs prefs(data / "prefs.json");
    platform::Resources resources(platform::FindAssetsDirectory(argv[0]));
    platform::Log().info("assets from {}", resources.directory().string());
    platform::DataDirectory dataDirectory{data};
    platform::HttpClient http;
    platform::AdNetwork adNetwork({std::chrono::milliseconds(o.adLatencyMs), o.adFillRate, 1});
    platform::Runtime runtime;
    runtime.SetService(&prefs);
    runtime.SetService(&resources);
    runtime.SetService(&dataDirectory);
    runtime.SetService(&settings);
    runtime.SetService(&http);
    TimedFrameService timedHttp(http);
    runtime.AddFrameService(&timedHttp);  // replies complete at the start of each frame
    runtime.SetService(&adNetwork);

    // The device clock: given (--now) and stepped with the frames, or the system's; headless
    // runs are stepped from the system's time of start when no --now is given.
    platform::SystemDeviceClock systemClock;
    std::optional<platform::ManualDeviceClock> manualClock;
    if (!o.now.empty() || o.headless) manualClock.emplace(o.now.empty() ? systemClock.NowLocal() : start);
    // A window's real time is the system's steady clock; headless runs count their steps.
    platform::SteadyMonotonicClock steadyClock;
    if (!o.headless) runtime.SetService<platform::MonotonicClock>(&steadyClock);
    if (manualClock) {
      runtime.SetService<platform::DeviceClock>(&*manualClock);
      runtime.SetService<platform::ManualDeviceClock>(&*manualClock);
    } else {
      runtime.SetService<platform::DeviceClock>(&systemClock);
    }

    // One set of text metrics for layout, drawing and link hit tests, windowed or not.
    platform::sdl::SdlFonts fonts(resources.directory());
    platform::ApproxFontMetrics approxMetrics;
    runtime.SetService<platform::FontMetrics>(fonts.ok() ? static_cast<platform::FontMetrics*>(&fonts) : &approxMetrics);

    platform::headless::SilentAudio silentAudio;
    platform::headless::RecordingShareSheet recordingShare;
    platform::headless::RecordingUrlOpener recordingUrls;
    std::unique_ptr<platform::sdl::SdlWindow> window;
    std::unique_ptr<platform::sdl::SdlAudio> audio;
    std::unique_ptr<platform::sdl::ClipboardShareSheet> clipboardShare;
    platform::sdl::SdlUrlOpener urlOpener;
    if (o.headless) {
      platform::Screen& s = runtime.screen();
      s.width = width > 0 ? width : 720;
      s.height = height > 0 ? height : 1280;
      s.safeArea = o.safeArea.empty() ? platform::Rect{0, 0, float(s.width), float(s.height)} : safeArea;
      runtime.SetService<platform::AudioBackend>(&silentAudio);
      runtime.SetService<platform::ShareSheet>(&recordingShare);
      runtime.SetService<platform::UrlOpener>(&recordingUrls);
    } else {
      window = std::make_unique<platform::sdl::SdlWindow>(runtime, fonts);
      platform::sdl::WindowOptions wo;
      wo.width = width;
      wo.height = height;
      if (!o.safeArea.empty()) wo.safeArea = safeArea;
      std::string error;
      if (!window->Open(wo, error)) {
        platform::Log().error("{} (try --headless)", error);
        return 1;
      }
      audio = std::make_unique<platform::sdl::SdlAudio>();
      auto* w = window.get();
      clipboardShare = std::make_unique<platform::sdl::ClipboardShareSheet>([w](const std::string& t) { w->ShowNotice(t); });
      runtime.SetService<platform::AudioBackend>(audio.get());
      runtime.SetService<platform::ShareSheet>(clipboardShare.get());
      runtime.SetService<platform::UrlOpener>(&urlOpener);
      runtime.SetFrameSink(window.get());
    }

    scenes::RegisterAll(runtime);
    scenes::RegisterDemo(runtime);
    std::optional<scenes::GameScenePuzzle> puzzle;
    if (!o.game.empty()) {
      std::string error;
      puzzle = ParseGamePuzzle(o.game, error);
      if (!puzzle) {
        std::cerr << "--game: " << error << "\n";
        return 2;
      }
      runtime.SetService(&*puzzle);
      // Loaded with the start scene, so the first frame shows it instead of loading the menu.
      runtime.LoadSceneAsync(scenes::kGameScene);
    }
    bool demo = o.demo || !runtime.HasSceneBuilder(scenes::kStartScene);
    runtime.LoadStartScene(demo ? scenes::kDemoScene : scenes::kStartScene);

    std::optional<app::Automation> automation;
    if (commands) {
      automation.emplace(
          runtime,
          [&](const fs::path& file, std::string& error) {
            return platform::sdl::SaveScreenshot(platform::BuildDrawList(runtime, platform::CurrentFontMetrics()), fonts,
                                                 file, error);
          },
          std::cout);
    }

    FramePacer pacer;
    const float fixedStep = 1.0f / 60.0f;
    int64_t frame = 0;
    // Only a window paced to the wall clock rests, where input still wakes it at once; headless
    // runs keep their fixed steps.
    const bool mayRest = window && !o.headless && window->canRest();
    app::IdleStepper idle(1.0 / std::max(1, runtime.time().targetFrameRate));
    int owed = 0;  // steps still to run for the time slept through
    auto lastStep = SteadyClock::now();
    while (!runtime.quitRequested()) {
      if (automation) {
        // Headless time stands still between commands; a window keeps drawing while it waits.
        while (!automation->busy() && !runtime.quitRequested()) {
          auto line = commands->Next(o.headless);
          if (!line) break;
          automation->Submit(*line);
        }
        if (!automation->busy() && commands->finished()) break;
      } else if (o.headless && frame >= o.frames) {
        break;
      }
      if (o.frames > 0 && frame >= o.frames) break;
      if (mayRest && runtime.input().HasQueuedEvents()) idle.Wake();  // a driver's tap, say
      if (mayRest && owed == 0 && idle.resting()) {
        window->WaitForEvents(idle.SleepSeconds());
        owed = idle.StepsFor(std::chrono::duration<double>(SteadyClock::now() - lastStep).count());
      }
      if (window) window->PumpEvents();
      if (mayRest && runtime.input().HasQueuedEvents()) idle.Wake();
      // Steps owed for a sleep run back to back; only the last one is drawn.
      if (window) window->SetDrawing(owed <= 1);
      float dt = o.headless ? fixedStep : owed > 0 ? static_cast<float>(idle.period()) : pacer.Delta();
      const auto stepStart = SteadyClock::now();
      lastStep = stepStart;
      const uint64_t presentedBefore = window ? window->presented() : 0;
      runtime.Step(dt);
      const double stepSeconds = std::chrono::duration<double>(SteadyClock::now() - stepStart).count();
      const bool presented = window && window->presented() != presentedBefore;
      // Start-up cost as the player feels it; the benchmarks read this line.
      if (frame == 0)
        platform::Log().info("first frame after {:.1f} ms",
                             std::chrono::duration<double, std::milli>(SteadyClock::now() - processStart).count());
      ++frame;
      if (mayRest) idle.AfterStep(presented, runtime.SecondsUntilScheduled());
      if (owed > 0) {
        --owed;
        pacer.Reset();
      }
      if (automation) {
        automation->RecordFrameWallTime(stepSeconds, timedHttp.TakeSeconds(), presented);
        automation->AfterFrame(dt);
        // A finished command is answered at once; the time still owed is counted from the last step.
        if (!automation->busy()) owed = 0;
      }
      if (window) window->SetDrawing(true);
      const bool sleepsNext = mayRest && owed == 0 && idle.resting();
      if ((!o.headless || o.realtime) && owed == 0 && !sleepsNext) pacer.Wait(runtime.time().targetFrameRate);
    }
    if (window)
      platform::Log().info("frames presented {}, skipped as unchanged {}", window->presented(), window->skipped());
    runtime.SetFrameSink(nullptr);
  }
  SDL_Quit();
  return exitCode;
}
