// Host.cpp: the services in the order they depend on each other, the scenes and the frame loop.
#include "app/Host.h"

#include <optional>
#include <ostream>
#include <utility>

#include "app/Automation.h"
#include "app/CommandSource.h"
#include "app/FramePacing.h"
#include "platform/Log.h"
#include "scenes/DemoScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/Scenes.h"

namespace app {

using SteadyClock = std::chrono::steady_clock;

// Times the HTTP client's polls: the automation reports the network's share of a frame.
class Host::TimedHttp final : public platform::FrameService {
 public:
  explicit TimedHttp(platform::FrameService& inner) : _inner(inner) {}
  void PollFrame() override {
    const auto start = SteadyClock::now();
    _inner.PollFrame();
    _seconds += std::chrono::duration<double>(SteadyClock::now() - start).count();
  }
  // Seconds spent polling since the previous call.
  double TakeSeconds() { return std::exchange(_seconds, 0.0); }

 private:
  platform::FrameService& _inner;
  double _seconds = 0;
};

Host::Host(HostOptions options, std::unique_ptr<Platform> platform)
    : _options(std::move(options)),
      _platform(std::move(platform)),
      _resources(_options.assetsDir),
      _dataDirectory{_options.dataDir},
      _settings(_options.settings) {
  if (_options.adNetwork) _adNetwork = std::make_unique<platform::AdNetwork>(*_options.adNetwork);
  if (_options.clockStart) _manualClock.emplace(*_options.clockStart);
}

Host::~Host() {
  if (_timedHttp) _runtime.RemoveFrameService(_timedHttp.get());
  if (_adNetwork) _runtime.RemoveFrameService(_adNetwork.get());
}

bool Host::Open(std::string& error) {
  if (!_platform->PrepareDataDirectory(_options.dataDir, error)) return false;
  _prefs.emplace(_options.dataDir / "prefs.json");
  SetServices();
  if (!_platform->Open(_runtime, error)) return false;
  if (_options.touchScreen) _runtime.screen().touchScreen = true;
  _runtime.SetService<platform::AudioBackend>(&_platform->audio());
  _runtime.SetService<platform::ShareSheet>(&_platform->shareSheet());
  _runtime.SetService<platform::TextExchange>(&_platform->textExchange());
  _runtime.SetService<platform::UrlOpener>(&_platform->urlOpener());
  _runtime.SetFrameSink(_platform->frameSink());
  _startObjects = scenes::RegisterAll(_runtime);
  scenes::RegisterDemo(_runtime);
  return true;
}

void Host::SetServices() {
  _runtime.SetService(&*_prefs);
  _runtime.SetService(&_resources);
  _runtime.SetService(&_dataDirectory);
  _runtime.SetService(&_settings);
  _runtime.SetService(&_options.systemPreferences);
  _runtime.SetService(&_platform->http());
  _timedHttp = std::make_unique<TimedHttp>(_platform->http());
  _runtime.AddFrameService(_timedHttp.get());  // replies complete at the start of each frame
  if (_adNetwork) {
    _runtime.SetService(_adNetwork.get());
    _runtime.AddFrameService(_adNetwork.get());  // events of a network without a worker fire here
  }
  if (auto* monotonic = _platform->monotonicClock()) _runtime.SetService<platform::MonotonicClock>(monotonic);
  if (_manualClock) {
    _runtime.SetService<platform::DeviceClock>(&*_manualClock);
    _runtime.SetService<platform::ManualDeviceClock>(&*_manualClock);
  } else {
    _runtime.SetService<platform::DeviceClock>(&_systemClock);
  }
  // One set of text metrics for layout, drawing and link hit tests.
  platform::FontMetrics* metrics = _platform->fontMetrics();
  _runtime.SetService<platform::FontMetrics>(metrics ? metrics : &_approxMetrics);
}

void Host::Start(const StartOptions& options) {
  if (options.puzzle) {
    scenes::RegisterGameScene(_runtime, _startObjects, *options.puzzle);
    // Loaded with the start scene, so the first frame shows it instead of loading the menu.
    _runtime.LoadSceneAsync(scenes::kGameScene);
  } else if (options.menuWithStartScene && !options.demo) {
    // The menu, too, comes with the start scene: the first frame shows it, not an empty ground.
    _runtime.LoadSceneAsync(scenes::kMainMenuScene);
  }
  _runtime.LoadStartScene(options.demo ? scenes::kDemoScene : scenes::kStartScene);
}

void Host::Run(const LoopOptions& options) {
  HostLoop loop(*this, options);
  while (loop.Continue()) {
    if (const auto rest = loop.RestSeconds()) {
      _platform->WaitForEvents(*rest);
      loop.Rested();
    }
    loop.Step();
    loop.WaitForNextFrame();
  }
}

// --- HostLoop ---------------------------------------------------------------------------

HostLoop::HostLoop(Host& host, const LoopOptions& options)
    : _host(host),
      _runtime(host.runtime()),
      _platform(host.platform()),
      _options(options),
      _window(_platform.frameSink() != nullptr),
      _pacing({.paced = _platform.paced(), .fixedSteps = !_window, .mayRest = _window && _platform.canRest()},
              _runtime.time().targetFrameRate, _clock) {
  if (options.commands) {
    _automation.emplace(
        _runtime, host.startObjects(),
        [this](const std::filesystem::path& file, std::string& error) {
          return _platform.SaveScreenshot(_runtime, file, error);
        },
        *options.out);
  }
}

HostLoop::~HostLoop() {
  // A preferences write still waiting gets one last try, as the results' does.
  platform::Prefs& prefs = _host.prefs();
  if (prefs.writePending() && !prefs.Save())
    platform::Log().error("the preferences could not be written before the end: {}", prefs.writeError());
  _platform.Close();
  _runtime.SetFrameSink(nullptr);
}

bool HostLoop::Continue() {
  if (_runtime.quitRequested()) return false;
  if (_automation) {
    // Headless time stands still between commands; a window keeps drawing while it waits.
    while (!_automation->busy() && !_runtime.quitRequested()) {
      auto line = _options.commands->Next(!_window);
      if (!line) break;
      _automation->Submit(*line);
    }
    if (!_automation->busy() && _options.commands->finished()) return false;
  } else if (!_window && _frame >= _options.frames) {
    return false;
  }
  return !(_options.frames > 0 && _frame >= _options.frames);
}

std::optional<double> HostLoop::RestSeconds() { return _pacing.RestSeconds(_runtime.input().HasQueuedEvents()); }

void HostLoop::Rested() { _pacing.Rested(); }

void HostLoop::Step() {
  _platform.PumpEvents();
  if (_runtime.input().HasQueuedEvents()) _pacing.InputArrived();
  const FramePacing::Step step = _pacing.BeginStep();
  const auto stepStart = SteadyClock::now();
  const uint64_t presentedBefore = _platform.presented();
  _runtime.Step(step.deltaSeconds);
  const double stepSeconds = std::chrono::duration<double>(SteadyClock::now() - stepStart).count();
  const bool presented = _platform.presented() != presentedBefore;
  // Start-up cost as the player feels it; the benchmarks read this line.
  if (_frame == 0)
    platform::Log().info("first frame after {:.1f} ms",
                         std::chrono::duration<double, std::milli>(SteadyClock::now() - _options.startedAt).count());
  // A step after a rest stands for the frame periods slept through: runs of N frames and the
  // automation count those, so their pace stays the frame cap's.
  _frame += step.frames;
  _pacing.EndStep(presented, _runtime.SecondsUntilScheduled(), _runtime.SecondsUntilPictureChanges());
  if (_automation) {
    _automation->RecordFrameWallTime(stepSeconds, _host.TakeNetworkSeconds(), presented, step.frames);
    _automation->AfterFrame(step.deltaSeconds, step.frames);
  }
}

void HostLoop::WaitForNextFrame() { _pacing.WaitForNextFrame(_runtime.time().targetFrameRate); }

bool HostLoop::catchingUp() const { return _pacing.owedSteps() > 0; }

double Host::TakeNetworkSeconds() { return _timedHttp ? _timedHttp->TakeSeconds() : 0.0; }

}  // namespace app
