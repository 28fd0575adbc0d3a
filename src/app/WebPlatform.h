// WebPlatform.h: the browser platform: the page's canvas through SDL's Emscripten backend,
// Web Audio, fetch, new tabs and the share sheet, the phone's safe-area insets. The player's
// files are the page's /data folder; every change is handed to the page, which keeps each
// changed file in IndexedDB (web/storage.js).
#pragma once

#include <filesystem>
#include <memory>

#include "app/Platform.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/web/WebServices.h"
#include "platform/web/WebTextExchange.h"

namespace app {

class WebPlatform final : public Platform {
 public:
  struct Options {
    std::optional<platform::Rect> safeArea;  // a fixed safe area (testing); none: the page's insets
  };
  WebPlatform(Options options, const std::filesystem::path& assetsDir);
  ~WebPlatform() override;

  platform::HttpClient& http() override { return _http; }
  platform::AudioBackend& audio() override { return _audio; }
  platform::ShareSheet& shareSheet() override { return _share; }
  platform::UrlOpener& urlOpener() override { return _urls; }
  platform::TextExchange& textExchange() override { return _exchange; }
  platform::MonotonicClock* monotonicClock() override { return &_steadyClock; }
  platform::FontMetrics* fontMetrics() override { return _fonts.ok() ? &_fonts : nullptr; }

  bool Open(platform::Runtime& runtime, std::string& error) override;
  platform::FrameSink* frameSink() override { return _window.get(); }
  bool SaveScreenshot(platform::Runtime& runtime, const std::filesystem::path& file, std::string& error) override;

  bool paced() const override { return true; }
  // The page rests by pausing its animation frames; the host's own sleep is not used here.
  bool canRest() const override { return true; }
  void PumpEvents() override;
  uint64_t presented() const override { return _window ? _window->presented() : 0; }
  void Close() override;

 private:
  // The canvas's pixels changed size (rotation, zoom): the insets are read again.
  void FollowSafeArea();

  Options _options;
  platform::sdl::SdlFonts _fonts;
  platform::SteadyMonotonicClock _steadyClock;
  platform::HttpClient _http;
  platform::web::WebAudio _audio;
  platform::web::WebShareSheet _share;
  platform::web::WebUrlOpener _urls;
  platform::web::WebTextExchange _exchange;
  platform::Runtime* _runtime = nullptr;
  std::unique_ptr<platform::sdl::SdlWindow> _window;
  int _lastWidth = 0, _lastHeight = 0;
};

}  // namespace app
