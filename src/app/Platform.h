// Platform.h: what the host asks of the platform it runs on, and nothing more.
//
// The seam between the one host (Host.h) and a platform: a window and its frame loop, the
// player's files, HTTP, audio, the URL opener, the share sheet and the painter. The game and
// the host are the same everywhere; a platform is one class that answers these calls. There
// are three: HeadlessPlatform (tests, tools, --headless), WindowPlatform (SDL2) and
// WebPlatform (the browser: the page's frame callback, a persistent in-browser file system
// mounted at the data directory, fetch and WebGL).
#pragma once

#include <filesystem>
#include <string>

#include "platform/Audio.h"
#include "platform/FontMetrics.h"
#include "platform/HttpClient.h"
#include "platform/Runtime.h"
#include "platform/ShareSheet.h"
#include "platform/TextExchange.h"
#include "platform/Time.h"
#include "platform/UrlOpener.h"

namespace app {

class Platform {
 protected:
  platform::FolderTextExchange _textExchange;

 public:
  virtual ~Platform() = default;

  // --- files: the player's data directory must exist (and, in a browser, be mounted) before
  // anything reads it. False with `error` when it cannot be made.
  virtual bool PrepareDataDirectory(const std::filesystem::path& directory, std::string& error);

  // --- facilities handed to the runtime as services; each lives as long as the platform.
  virtual platform::HttpClient& http() = 0;
  virtual platform::AudioBackend& audio() = 0;
  virtual platform::ShareSheet& shareSheet() = 0;
  virtual platform::UrlOpener& urlOpener() = 0;
  // The clipboard and files of the player's choice (moving a history); by default a folder's
  // files (the data directory's, headless) and a clipboard of the process.
  virtual platform::TextExchange& textExchange() { return _textExchange; }
  // Real time that goes on through stalls; none: real time is the sum of the steps (headless).
  virtual platform::MonotonicClock* monotonicClock() { return nullptr; }
  // How text is measured for layout and hit tests; none: the approximate metrics.
  virtual platform::FontMetrics* fontMetrics() = 0;

  // --- the window and its painter. Open is called once, after every service is set and
  // before the first scene is built; false with `error` when the run cannot go on.
  virtual bool Open(platform::Runtime& runtime, std::string& error) = 0;
  // Draws the runtime's frames; none: nothing is drawn (headless).
  virtual platform::FrameSink* frameSink() = 0;
  // A PNG of the screen as the runtime would draw it now (the automation's `screenshot`).
  virtual bool SaveScreenshot(platform::Runtime& runtime, const std::filesystem::path& file, std::string& error) = 0;

  // --- the frame loop
  // Whether frames follow the wall clock (a window, or a headless run asked to be realtime).
  virtual bool paced() const = 0;
  // Whether the loop may sleep while the picture stands still: only where input still wakes
  // it at once.
  virtual bool canRest() const { return false; }
  // Sleeps up to `seconds`, less when an event comes.
  virtual void WaitForEvents(double seconds) { (void)seconds; }
  // Feeds pending input into the runtime; a closed window asks the runtime to quit.
  virtual void PumpEvents() {}
  // Frames put on screen so far.
  virtual uint64_t presented() const { return 0; }
  // The run is over: a last word for the log.
  virtual void Close() {}
};

}  // namespace app
