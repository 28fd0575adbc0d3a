// Host.h: the one place that makes a run of the game: the runtime, its services, the scenes
// and the frame loop, on a given platform.
//
// The game, the tests and the tools all start it the same way:
//   Host host(options, std::make_unique<HeadlessPlatform>(...));   // or WindowPlatform
//   if (!host.Open(error)) ...;            // data directory, services, window, scenes
//   host.Start();                          // the start scene (a harness may swap scenes first)
//   host.Run(loop);                        // or step host.runtime() by hand, as tests do
// A platform whose frames come from outside (a browser's animation frame) drives a HostLoop
// itself, one frame per callback.
// What differs between platforms is behind app::Platform (Platform.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/Automation.h"
#include "app/FramePacing.h"
#include "app/Platform.h"
#include "platform/AdNetwork.h"
#include "platform/BuildSettings.h"
#include "platform/DataDirectory.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/SystemPreferences.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

namespace app {

class CommandSource;

struct HostOptions {
  std::filesystem::path dataDir;    // the player's files; made when missing
  std::filesystem::path assetsDir;  // the level packs (and fonts, where packaged)
  platform::BuildSettings settings;
  // The device clock starts here and advances with the frames; none: the system's clock.
  std::optional<platform::LocalTime> clockStart;
  // The local ad network; none: the run has no ad network at all.
  std::optional<platform::AdNetworkSettings> adNetwork = platform::AdNetworkSettings{};
  // What the desktop (or --prefers) says about theme and motion, for the "system" choices.
  platform::SystemPreferences systemPreferences;
  // The screen is a phone's touch screen (--touch-screen; the page reports its own).
  bool touchScreen = false;
};

struct StartOptions {
  std::optional<scenes::GameScenePuzzle> puzzle;  // opened with the start scene instead of the menu
  bool demo = false;                              // the drawing demo instead of the game
  // The menu loaded with the start scene, so that the first frame shows it (the game's own
  // start); off, the application root loads it on the first frame.
  bool menuWithStartScene = false;
};

struct LoopOptions {
  int64_t frames = 0;               // quit after this many frames; 0: no limit (headless: none run)
  CommandSource* commands = nullptr;  // automation; answers go to `out`
  std::ostream* out = nullptr;
  std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
};

class Host {
 public:
  Host(HostOptions options, std::unique_ptr<Platform> platform);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Makes the data directory, sets every service, opens the platform and registers the
  // scenes. False with `error` when the run cannot go on.
  bool Open(std::string& error);
  // Builds the start scene (or the demo); with a puzzle, the game scene loads with it.
  void Start(const StartOptions& options = {});
  // The frame loop until the runtime quits, the frames are done or the commands end.
  void Run(const LoopOptions& options);

  platform::Runtime& runtime() { return _runtime; }
  Platform& platform() { return *_platform; }
  platform::Prefs& prefs() { return *_prefs; }  // from Open on
  platform::BuildSettings& settings() { return _settings; }
  platform::Resources& resources() { return _resources; }
  platform::DataDirectory& dataDirectory() { return _dataDirectory; }
  // The start scene's shared objects, once it is built; for a scene registered again (tests).
  const scenes::StartSlot& startObjects() const { return _startObjects; }
  // The device clock a test or --now steps; none when the system's clock runs.
  platform::ManualDeviceClock* manualClock() { return _manualClock ? &*_manualClock : nullptr; }
  platform::AdNetwork* adNetwork() { return _adNetwork.get(); }
  // Seconds the HTTP client's polls took since the previous call.
  double TakeNetworkSeconds();

 private:
  class TimedHttp;
  void SetServices();

  HostOptions _options;
  // Every facility outlives the runtime: components may still use them while it tears down.
  std::unique_ptr<Platform> _platform;
  std::optional<platform::Prefs> _prefs;  // read once the data directory is there
  scenes::StartSlot _startObjects;        // filled when the start scene is built
  platform::Resources _resources;
  platform::DataDirectory _dataDirectory;
  platform::BuildSettings _settings;
  std::unique_ptr<platform::AdNetwork> _adNetwork;
  platform::SystemDeviceClock _systemClock;
  std::optional<platform::ManualDeviceClock> _manualClock;
  platform::ApproxFontMetrics _approxMetrics;
  std::unique_ptr<TimedHttp> _timedHttp;
  platform::Runtime _runtime;
  platform::CurrentRuntime _current{_runtime};  // the one runtime of this run, for the Get() lookups
};

// The frame loop of a run, one piece at a time. Host::Run is
//   while (loop.Continue()) { if (rest) { wait; loop.Rested(); } loop.Step(); loop.WaitForNextFrame(); }
// and a browser page runs the same pieces from its animation frames, resting by pausing them.
class HostLoop {
 public:
  HostLoop(Host& host, const LoopOptions& options);
  ~HostLoop();  // the platform's last word; the frame sink is let go
  HostLoop(const HostLoop&) = delete;
  HostLoop& operator=(const HostLoop&) = delete;

  // Takes the commands that are ready; false when the run is over (quit, frames done,
  // commands ended).
  bool Continue();
  // The seconds the loop may sleep before its next step (the picture stands still), or none;
  // after such a sleep, Rested.
  std::optional<double> RestSeconds();
  void Rested();
  // Input, one step, the automation's bookkeeping.
  void Step();
  // Sleeps to the frame cap, unless the next frame rests or catches up.
  void WaitForNextFrame();
  // Frame periods slept through are still to be stepped.
  bool catchingUp() const;
  int64_t frames() const { return _frame; }

 private:
  Host& _host;
  platform::Runtime& _runtime;
  Platform& _platform;
  LoopOptions _options;
  bool _window;
  SteadyPacingClock _clock;
  FramePacing _pacing;
  std::optional<Automation> _automation;
  int64_t _frame = 0;
};

}  // namespace app
