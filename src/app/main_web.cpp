// main_web.cpp: the browser build's main(): the page's parameters as flags, the host on the
// page's platform, and its frame loop run from the browser's animation frames.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/CommandSource.h"
#include "app/Host.h"
#include "app/WebPlatform.h"
#include "platform/BuildInfo.h"
#include "platform/Log.h"

namespace {

// Where the page puts things: the game's files (fonts, level packs), and the IndexedDB-backed folder (web/pre.js).
const char* const kAssets = "/assets";
const char* const kData = "/data";

// clang-format off
EM_JS(void, page_answer, (const char* line), {
  var resolve = tintorixPage.commands.waiting.shift();
  if (resolve) resolve(UTF8ToString(line));
});
// The page's own address (no query, no fragment): the game's web address in the share text.
EM_JS(char*, page_address, (), {
  var url = location.origin + location.pathname;
  var size = lengthBytesUTF8(url) + 1;
  var out = _malloc(size);
  stringToUTF8(url, out, size);
  return out;
});
EM_JS(void, page_first_frame, (), {
  window.tintorix.firstFrameMs = performance.now();
  Module.canvas.classList.remove("waiting");  // drawn at last: the page's ground gives way to it
  var early = window.tintorixFiles && window.tintorixFiles.gl;
  if (early && typeof GL !== "undefined" && GL.currentContext && GL.currentContext.GLctx !== early)
    console.warn("the renderer made a WebGL context of its own: the early one went unused");
  var loading = document.getElementById("loading");
  if (loading) loading.remove();
  tintorixPage.listenForGestures();
  if (tintorixPage.commands.ready) tintorixPage.commands.ready();
});
// Whether the loop rests (its animation frames paused), and how often it went to rest: tests
// wait on these instead of the clock, and measure the page at rest.
EM_JS(void, page_resting, (int resting), {
  window.tintorix.resting = !!resting;
  if (resting) window.tintorix.rests = (window.tintorix.rests || 0) + 1;
});
// Each animation frame that put a new picture on the canvas: the count and its time, for tests
// and the page's figures (a resize must be followed by a drawn frame).
EM_JS(void, page_presented, (double count), {
  window.tintorix.presented = count;
  window.tintorix.presentedMs = performance.now();
});
// The folder the page was loaded from, without its last "/": "https://host/games/tintorix".
EM_JS(int, page_base_url, (char* buffer, int size), {
  var base = new URL(".", location.href).href.replace(/[/]+$/, "");
  if (!/^https?:/.test(base) || lengthBytesUTF8(base) >= size) return 0;
  stringToUTF8(base, buffer, size);
  return 1;
});
EM_JS(void, page_stopped, (), {
  tintorixPage.flushNow();
  window.tintorix.stopped = true;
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

// The run of the page: the host and its loop, alive until the tab closes.
class PageRun {
 public:
  PageRun(app::CommandLine line, std::chrono::steady_clock::time_point startedAt)
      : _line(std::move(line)),
        _host(_line.host, std::make_unique<app::WebPlatform>(app::WebPlatform::Options{_line.safeArea},
                                                             _line.host.assetsDir)),
        _startedAt(startedAt) {}

  bool Open(std::string& error) {
    if (!_host.Open(error)) return false;
    _host.Start(_line.start);
    _loop.emplace(_host, app::LoopOptions{.commands = &_commands, .out = &_answers, .startedAt = _startedAt});
    return true;
  }

  // One animation frame: the steps due, or a rest until input, a command or the timer.
  void Frame() {
    if (!_loop || _inStep) return;
    StepGuard guard(_inStep);
    if (!_loop->Continue()) return Stop();
    if (const auto rest = _loop->RestSeconds(); rest && !_commands.ready()) return Rest(*rest);
    const uint64_t presentedBefore = _host.platform().presented();
    do {
      _loop->Step();
    } while (_loop->catchingUp() && _loop->Continue());
    if (const uint64_t presented = _host.platform().presented(); presented != presentedBefore)
      page_presented(static_cast<double>(presented));
    if (!_announced && _host.platform().presented() > 0) {
      _announced = true;
      page_first_frame();
    }
  }

  // A player's press or release, from inside the browser's own event (after SDL has queued
  // it): the game answers it in this turn. Clipboards, share sheets and new tabs are allowed
  // only inside the player's gesture (WebKit: the event itself or its next animation frame),
  // so what a tap starts must run now, not at the next frame.
  void InputTurn() {
    if (!_loop || _inStep) return;
    Wake();
    StepGuard guard(_inStep);
    if (!_loop->Continue()) return Stop();
    _loop->Step();
  }

  // The page's wake-up call: a resting loop runs again at the next animation frame.
  void Wake() {
    if (!_resting) return;
    _resting = false;
    page_resting(0);
    emscripten_clear_timeout(_restTimer);
    _loop->Rested();
    emscripten_resume_main_loop();
  }

  void Push(std::string line) {
    _commands.Push(std::move(line));
    Wake();
  }

 private:
  void Rest(double seconds) {
    _resting = true;
    page_resting(1);
    emscripten_pause_main_loop();
    _restTimer = emscripten_set_timeout([](void* self) { static_cast<PageRun*>(self)->Wake(); }, seconds * 1000, this);
  }

  void Stop() {
    emscripten_cancel_main_loop();
    _loop.reset();  // the platform's last word
    page_stopped();
  }

  // A step never starts inside another (an event handler run from within a step).
  struct StepGuard {
    explicit StepGuard(bool& flag) : _flag(flag) { _flag = true; }
    ~StepGuard() { _flag = false; }
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;
    bool& _flag;
  };

  app::CommandLine _line;
  app::Host _host;
  std::chrono::steady_clock::time_point _startedAt;
  app::CommandSource _commands = app::CommandSource::Open();
  PageAnswers _answerBuffer;
  std::ostream _answers{&_answerBuffer};
  std::optional<app::HostLoop> _loop;
  bool _resting = false, _announced = false, _inStep = false;
  long _restTimer = 0;
};

PageRun* g_run = nullptr;  // the page's one run, never destroyed: closing the tab ends it

// The page's parameters (already limited by the page to the testing ones) as the game's flags;
// a bad one is reported and the page plays without them.
std::optional<app::CommandLine> ParsePage(int argc, char** argv) {
  const char* argv0 = argc > 0 ? argv[0] : "tintorix";
  std::string error;
  std::optional<app::CommandLine> line =
      app::ParsePageParameters(argv0, kData, std::vector<std::string>(argv + std::min(argc, 1), argv + argc), error);
  if (!line) {
    platform::Log().warn("page parameters ignored: {}", error);
    line = app::DefaultCommandLine(argv0, kData);
  }
  if (line && platform::build::kWebSameOrigin) {
    // The page's own server answers the telemetry and the consent lookup, unless a URL was built
    // in or given (a page parameter, even an empty one, is the tester's choice).
    const auto given = [&](const char* flag) {
      for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == flag) return true;
      return false;
    };
    char base[2048];
    if (page_base_url(base, sizeof base))
      for (auto [url, flag] : {std::pair{&line->host.settings.TelemetryUrl, "--telemetry-url"},
                               std::pair{&line->host.settings.ConsentUrl, "--consent-url"}})
        if (url->empty() && !given(flag)) *url = base;
  }
  if (line) {
    line->host.assetsDir = kAssets;
    // A shared result points where this page is served, wherever a host put it.
    if (char* address = page_address()) {
      if (std::string(address).starts_with("http")) line->host.settings.GameUrl = address;
      std::free(address);
    }
    // A page has no thread to spare: the local ad network answers from the frame loop.
    if (line->host.adNetwork) line->host.adNetwork->worker = false;
  }
  return line;
}

}  // namespace

extern "C" {
// Input, a network reply or the page becoming visible.
EMSCRIPTEN_KEEPALIVE void tintorix_wake() {
  if (g_run) g_run->Wake();
}
// A press, release or key of the player, from inside its event (web/pre.js).
EMSCRIPTEN_KEEPALIVE void tintorix_input_turn() {
  if (g_run) g_run->InputTurn();
}
// window.tintorix.command(line): the line's bytes (NULs included, at most the command limit:
// the page refuses longer ones) are run as the desktop's --control - runs a line.
EMSCRIPTEN_KEEPALIVE void tintorix_command(const char* bytes, int length) {
  if (g_run && bytes && length >= 0) g_run->Push(std::string(bytes, static_cast<size_t>(length)));
}
}

int main(int argc, char** argv) {
  const auto startedAt = std::chrono::steady_clock::now();
  EM_ASM(window.tintorix.mainMs = performance.now());  // the page's figures split start-up here
  auto line = ParsePage(argc, argv);
  if (!line) return 1;
  g_run = new PageRun(std::move(*line), startedAt);
  std::string error;
  if (!g_run->Open(error)) {
    platform::Log().error("cannot start: {}", error);
    return 1;
  }
  emscripten_set_main_loop([] { g_run->Frame(); }, 0, false);
  return 0;
}
