// HeadlessPlatform.h: the platform without a window: tests, tools and --headless runs.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/Platform.h"
#include "platform/headless/HeadlessServices.h"

namespace platform::sdl {
class SdlFonts;
}

namespace app {

// Silent audio that counts, a share sheet and a URL opener that record what they were given,
// nothing drawn; screenshots are rendered in software from the draw list.
class HeadlessPlatform final : public Platform {
 public:
  struct Options {
    int width = 720, height = 1280;         // the pretended screen, pixels
    std::optional<platform::Rect> safeArea;  // pixels, origin bottom-left; default: the whole screen
    // Where the fonts are looked for (assets/fonts, then the system's): text is then measured
    // as a window measures it. None: approximate metrics, the same on every machine (tests).
    std::optional<std::filesystem::path> fontsFrom;
    bool realtime = false;  // pace the steps to the wall clock
  };

  explicit HeadlessPlatform(Options options);
  ~HeadlessPlatform() override;

  platform::HttpClient& http() override { return _http; }
  platform::AudioBackend& audio() override { return _audio; }
  platform::ShareSheet& shareSheet() override { return _share; }
  platform::UrlOpener& urlOpener() override { return _urls; }
  platform::FontMetrics* fontMetrics() override;

  bool Open(platform::Runtime& runtime, std::string& error) override;
  platform::FrameSink* frameSink() override { return nullptr; }
  bool SaveScreenshot(platform::Runtime& runtime, const std::filesystem::path& file, std::string& error) override;
  bool paced() const override { return _options.realtime; }

  // What the run did with the facilities, for tests.
  platform::headless::SilentAudio& silentAudio() { return _audio; }
  platform::headless::RecordingShareSheet& recordingShareSheet() { return _share; }
  platform::headless::RecordingUrlOpener& recordingUrlOpener() { return _urls; }

 private:
  Options _options;
  platform::HttpClient _http;
  platform::headless::SilentAudio _audio;
  platform::headless::RecordingShareSheet _share;
  platform::headless::RecordingUrlOpener _urls;
  std::unique_ptr<platform::sdl::SdlFonts> _fonts;  // none: approximate metrics
};

}  // namespace app
