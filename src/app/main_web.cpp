// main_web.cpp: the browser build's main(): page parameters, facilities, the canvas, and a
// frame loop on the browser's animation frames that rests while the picture stands still.
#include <CLI/CLI.hpp>
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "app/Automation.h"
#include "app/Flags.h"
#include "app/FramePacer.h"
#include "app/IdleStepper.h"
#include "platform/AdNetwork.h"
#include "platform/BuildSettings.h"
#include "platform/DataDirectory.h"
#include "platform/DrawList.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoftwareSurface.h"
#include "platform/web/WebServices.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;
using app::SteadyClock;

// Where the page puts things: the packed assets, and the IndexedDB-backed folder (web/pre.js).
const fs::path kAssets = "/assets";
const fs::path kData = "/data";

struct PageOptions {
  std::string now, game, safeArea;
  int adLatencyMs = 800;
  double adFillRate = 1.0;
  platform::BuildSettings settings;
};

// clang-format off
// The next command line the page queued (malloc'd), or 0.
EM_JS(char*, page_next_command, (), {
  var commands = tintorixPage.commands;
  return commands.lines.length ? allocateUTF8(commands.lines.shift()) : 0;
});
EM_JS(void, page_answer, (const char* line), {
  var resolve = tintorixPage.commands.waiting.shift();
  if (resolve) resolve(UTF8ToString(line));
});
EM_JS(int, page_has_commands, (), { return tintorixPage.commands.lines.length > 0; });
EM_JS(void, page_first_frame, (double ms), {
  window.tintorix.firstFrameMs = performance.now();
  var loading = document.getElementById("loading");
  if (loading) loading.remove();
  if (tintorixPage.commands.ready) tintorixPage.commands.ready(ms);
});
EM_JS(void, page_stopped, (), {
  tintorixPage.flushNow();
  window.tintorix.stopped = true;
});
// The phone's safe-area insets in CSS pixels (top, right, bottom, left), from env(safe-area-inset-*).
EM_JS(void, page_safe_insets, (float* out), {
  var style = getComputedStyle(document.documentElement);
  ["--inset-top", "--inset-right", "--inset-bottom", "--inset-left"].forEach(function (name, i) {
    var v = parseFloat(style.getPropertyValue(name));
    HEAPF32[(out >> 2) + i] = isFinite(v) && v > 0 ? v : 0;
  });
});
// clang-format on

// Answer lines go back to the page, each to the promise of its command.
class PageAnswers final : public std::streambuf {
 protected:
  int overflow(int c) override {
    if (c == '\n') {
      page_answer(_line.c_str());
      _line.clear();
    } else if (c != EOF) {
      _line.push_back(static_cast<char>(c));
    }
    return c;
  }

 private:
  std::string _line;
};

// Everything the desktop's main() keeps on its stack, alive for as long as the page is open.
class WebGame {
 public:
  explicit WebGame(const PageOptions& o);
  bool Open(std::string& error);
  void Frame();
  // Input, a command or a reply arrived: a resting loop runs again at the next animation frame.
  void Wake();

 private:
  void Rest(double seconds);
  void FollowSafeArea();
  void Stop();

  PageOptions _o;
  platform::Prefs _prefs{kData / "prefs.json"};
  platform::Resources _resources{kAssets};
  platform::DataDirectory _dataDirectory{kData};
  platform::HttpClient _http;
  platform::AdNetwork _adNetwork;
  platform::SystemDeviceClock _systemClock;
  std::optional<platform::ManualDeviceClock> _manualClock;
  platform::Runtime _runtime;
  platform::sdl::SdlFonts _fonts{kAssets};
  platform::ApproxFontMetrics _approxMetrics;
  platform::sdl::SdlWindow _window{_runtime, _fonts};
  platform::web::WebAudio _audio;
  platform::web::WebShareSheet _share{[this](const std::string& text) { _window.ShowNotice(text); }};
  platform::web::WebUrlOpener _urls;
  std::optional<scenes::GameScenePuzzle> _puzzle;
  PageAnswers _answerBuffer;
  std::ostream _answers{&_answerBuffer};
  std::optional<app::Automation> _automation;

  app::FramePacer _pacer;
  app::IdleStepper _idle{1.0 / 60};
  SteadyClock::time_point _start = SteadyClock::now(), _lastStep = SteadyClock::now();
  int64_t _frame = 0;
  int _owed = 0;            // steps still to run for the time slept through
  bool _resting = false;
  long _restTimer = 0;
  int _lastWidth = 0, _lastHeight = 0;
};

WebGame::WebGame(const PageOptions& o)
    : _o(o), _adNetwork({std::chrono::milliseconds(o.adLatencyMs), o.adFillRate, 1, /*worker=*/false}) {}

bool WebGame::Open(std::string& error) {
  // The values were checked when the parameters were read.
  platform::LocalTime start{};
  if (!_o.now.empty() && platform::ParseLocalTime(_o.now.c_str(), start)) _manualClock.emplace(start);
  platform::Rect safeArea;
  const bool fixedSafeArea = !_o.safeArea.empty() && app::ParseRect(_o.safeArea, safeArea);
  if (!_o.game.empty()) _puzzle = app::ParseGamePuzzle(_o.game, error);

  platform::Runtime& r = _runtime;
  r.SetService(&_prefs);
  r.SetService(&_resources);
  r.SetService(&_dataDirectory);
  r.SetService(&_o.settings);
  r.SetService(&_http);
  r.AddFrameService(&_http);  // replies complete at the start of each frame
  r.SetService(&_adNetwork);
  r.AddFrameService(&_adNetwork);  // no worker thread in a page: its events fire here
  r.AddFrameService(&_share);
  if (_manualClock) {
    r.SetService<platform::DeviceClock>(&*_manualClock);
    r.SetService<platform::ManualDeviceClock>(&*_manualClock);
  } else {
    r.SetService<platform::DeviceClock>(&_systemClock);
  }
  r.SetService<platform::FontMetrics>(_fonts.ok() ? static_cast<platform::FontMetrics*>(&_fonts) : &_approxMetrics);

  platform::sdl::WindowOptions wo;  // the page's CSS sizes the canvas; SDL follows it
  wo.width = 390;
  wo.height = 844;
  if (fixedSafeArea) wo.safeArea = safeArea;
  if (!_window.Open(wo, error)) return false;
  r.SetService<platform::AudioBackend>(&_audio);
  r.SetService<platform::ShareSheet>(&_share);
  r.SetService<platform::UrlOpener>(&_urls);
  r.SetFrameSink(&_window);

  scenes::RegisterAll(r);
  if (_puzzle) {
    r.SetService(&*_puzzle);
    r.LoadSceneAsync(scenes::kGameScene);
  }
  r.LoadStartScene(scenes::kStartScene);
  _automation.emplace(
      r,
      [this](const fs::path& file, std::string& why) {
        return platform::sdl::SaveScreenshot(platform::BuildDrawList(_runtime, platform::CurrentFontMetrics()), _fonts,
                                             file, why);
      },
      _answers);
  return true;
}

void WebGame::FollowSafeArea() {
  const platform::Screen& s = _runtime.screen();
  if (!_o.safeArea.empty() || (s.width == _lastWidth && s.height == _lastHeight)) return;
  _lastWidth = s.width;
  _lastHeight = s.height;
  float insets[4] = {};  // CSS pixels: top, right, bottom, left
  page_safe_insets(insets);
  const float ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
  const float top = insets[0] * ratio, right = insets[1] * ratio, bottom = insets[2] * ratio, left = insets[3] * ratio;
  const float w = static_cast<float>(s.width) - left - right, h = static_cast<float>(s.height) - top - bottom;
  if (w <= 0 || h <= 0) return;
  _window.SetSafeArea(platform::Rect{left, bottom, w, h});
  _lastWidth = _runtime.screen().width;
  _lastHeight = _runtime.screen().height;
}

void WebGame::Frame() {
  // Commands from the page: instant ones all at once, a timed one holds the rest back.
  while (!_automation->busy() && !_runtime.quitRequested()) {
    char* line = page_next_command();
    if (!line) break;
    _automation->Submit(line);
    std::free(line);
  }
  _window.PumpEvents();
  FollowSafeArea();
  if (_runtime.input().HasQueuedEvents()) _idle.Wake();

  // Steps owed for a rest run back to back; only the last one is drawn.
  const int steps = std::max(1, std::exchange(_owed, 0));
  for (int i = 0; i < steps && !_runtime.quitRequested(); ++i) {
    const bool last = i == steps - 1;
    _window.SetDrawing(last);
    const float dt = steps > 1 ? static_cast<float>(_idle.period()) : _pacer.Delta();
    const bool commandRunning = _automation->busy();
    const auto stepStart = SteadyClock::now();
    _lastStep = stepStart;
    const uint64_t presentedBefore = _window.presented();
    _runtime.Step(dt);
    const double stepSeconds = std::chrono::duration<double>(SteadyClock::now() - stepStart).count();
    const bool presented = _window.presented() != presentedBefore;
    if (_frame++ == 0) {
      const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - _start).count();
      platform::Log().info("first frame after {:.1f} ms", ms);
      page_first_frame(ms);
    }
    _idle.AfterStep(presented, _runtime.SecondsUntilScheduled());
    _automation->RecordFrameWallTime(stepSeconds, 0, presented);
    _automation->AfterFrame(dt);
    if (steps > 1) _pacer.Reset();
    // A finished command is answered at once; the next one starts without the time still owed.
    if (commandRunning && !_automation->busy()) break;
  }
  _window.SetDrawing(true);
  if (_runtime.quitRequested()) return Stop();
  if (_idle.resting() && !page_has_commands()) Rest(_idle.SleepSeconds());
}

void WebGame::Rest(double seconds) {
  if (seconds <= 0) return;
  _resting = true;
  emscripten_pause_main_loop();
  _restTimer = emscripten_set_timeout([](void* self) { static_cast<WebGame*>(self)->Wake(); }, seconds * 1000, this);
}

void WebGame::Wake() {
  if (!_resting) return;
  _resting = false;
  emscripten_clear_timeout(_restTimer);
  _owed = _idle.StepsFor(std::chrono::duration<double>(SteadyClock::now() - _lastStep).count());
  emscripten_resume_main_loop();
}

void WebGame::Stop() {
  emscripten_cancel_main_loop();
  platform::Log().info("stopped; frames presented {}, skipped as unchanged {}", _window.presented(), _window.skipped());
  _runtime.SetFrameSink(nullptr);
  page_stopped();
}

WebGame* g_game = nullptr;  // the page's one game, never destroyed: the page ends it

}  // namespace

// The page's wake-up call (input, a command, a network reply).
extern "C" EMSCRIPTEN_KEEPALIVE void tintorix_wake() {
  if (g_game) g_game->Wake();
}

int main(int argc, char** argv) {
  EM_ASM(window.tintorix.mainMs = performance.now());  // the page's figures split start-up here
  CLI::App app{"Tintorix in the browser: the page's parameters"};
  PageOptions o;
  app.add_option("--now", o.now, "The device clock's start, YYYY-MM-DDTHH:MM:SS")->check([](const std::string& s) {
    platform::LocalTime t{};
    return platform::ParseLocalTime(s.c_str(), t) ? "" : "expected YYYY-MM-DDTHH:MM:SS";
  });
  app.add_option("--game", o.game, "Open a puzzle's game scene at start-up instead of the menu")
      ->check([](const std::string& s) {
        std::string error;
        return app::ParseGamePuzzle(s, error) ? "" : error;
      });
  app.add_option("--safe-area", o.safeArea, "Safe area in pixels, X,Y,W,H with the origin bottom-left")
      ->check([](const std::string& s) {
        platform::Rect r;
        return app::ParseRect(s, r) ? "" : "expected X,Y,W,H in pixels";
      });
  app.add_option("--telemetry-url", o.settings.TelemetryUrl, "Telemetry server base URL")->check(app::CheckBaseUrl);
  app.add_option("--consent-url", o.settings.ConsentUrl, "Consent-region service base URL")->check(app::CheckBaseUrl);
  app.add_option("--ad-latency-ms", o.adLatencyMs, "The local ad network's answer time")->check(CLI::Range(0, 60000));
  app.add_option("--ad-fill-rate", o.adFillRate, "Share of ad loads the local network fills")->check(CLI::Range(0.0, 1.0));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A bad test parameter is reported and ignored: the page still plays.
    platform::Log().warn("page parameters ignored: {}", e.what());
    o = PageOptions{};
  }
  while (o.settings.TelemetryUrl.ends_with('/')) o.settings.TelemetryUrl.pop_back();
  while (o.settings.ConsentUrl.ends_with('/')) o.settings.ConsentUrl.pop_back();

  g_game = new WebGame(o);
  std::string error;
  if (!g_game->Open(error)) {
    platform::Log().error("cannot start: {}", error);
    return 1;
  }
  emscripten_set_main_loop([] { g_game->Frame(); }, 0, false);
  return 0;
}
