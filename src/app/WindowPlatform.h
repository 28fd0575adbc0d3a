// WindowPlatform.h: the desktop platform: an SDL2 window, its renderer, sound and the clipboard.
#pragma once

#include <filesystem>
#include <memory>

#include "app/Platform.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlServices.h"
#include "platform/sdl/SdlWindow.h"

namespace app {

// Owns the desktop's services and lends them out by reference or pointer, so none may be used once
// the platform is gone. The fonts, sharing and link opening exist from construction, while the
// window and the sound appear only in a successful Open. Until then frameSink() is null,
// presented() is 0 and canRest() is false.
class WindowPlatform final : public Platform {
 public:
  // The fonts are looked for in `assetsDir`/fonts, then among the system's.
  WindowPlatform(platform::sdl::WindowOptions options, const std::filesystem::path& assetsDir);
  ~WindowPlatform() override;

  platform::HttpClient& http() override { return _http; }
  // Valid only after Open has succeeded: _audio is empty until then.
  platform::AudioBackend& audio() override { return *_audio; }
  platform::ShareSheet& shareSheet() override { return _share; }
  platform::UrlOpener& urlOpener() override { return _urls; }
  platform::MonotonicClock* monotonicClock() override { return &_steadyClock; }
  // Null when the fonts did not come up, so callers must check it.
  platform::FontMetrics* fontMetrics() override { return _fonts.ok() ? &_fonts : nullptr; }

  bool Open(platform::Runtime& runtime, std::string& error) override;
  platform::FrameSink* frameSink() override { return _window.get(); }
  bool SaveScreenshot(platform::Runtime& runtime, const std::filesystem::path& file, std::string& error) override;

  bool paced() const override { return true; }
  bool canRest() const override { return _window && _window->canRest(); }
  // Needs the window; a true canRest() just before guarantees there is one.
  void WaitForEvents(double seconds) override { _window->WaitForEvents(seconds); }
  void PumpEvents() override;
  uint64_t presented() const override { return _window ? _window->presented() : 0; }
  void Close() override;

 private:
  platform::sdl::WindowOptions _options;
  platform::sdl::SdlFonts _fonts;
  platform::SteadyMonotonicClock _steadyClock;
  platform::HttpClient _http;
  std::unique_ptr<platform::sdl::SdlAudio> _audio;  // opened with the window
  // Its callback captures this platform's address, so the object must stay where it was built.
  platform::sdl::ClipboardShareSheet _share;
  platform::sdl::SdlUrlOpener _urls;
  std::unique_ptr<platform::sdl::SdlWindow> _window;
};

}  // namespace app
