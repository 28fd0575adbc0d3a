// WindowPlatform.cpp: opening the window and its sound; screenshots of what it would draw.
#include "app/WindowPlatform.h"

#include <SDL.h>

#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/sdl/SoftwareSurface.h"

namespace app {

// Runs the game in an SDL window. Construction prepares the fonts and ties the share notice and
// the text exchange to SDL; Open then creates the window and, only if that succeeds, the sound.
// PumpEvents needs that open window and also drives the audio with SDL's millisecond clock. Close
// just logs the frame counts, leaving the release of window and sound to the destructor.
WindowPlatform::WindowPlatform(platform::sdl::WindowOptions options, const std::filesystem::path& assetsDir)
    : _options(std::move(options)),
      _fonts(assetsDir),
      _share([this](const std::string& text) {
        // The window is looked up at each call, since none exists when this lambda is made;
        // without one the notice is dropped.
        if (_window) _window->ShowNotice(text);
      }) {
  _textExchange.folder = platform::FolderTextExchange::DownloadFolder();
  _textExchange.setClipboard = [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; };
  _textExchange.getClipboard = []() -> std::optional<std::string> {
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    // SDL allocated this text, so it is copied before SDL_free releases it.
    std::string out = text;
    SDL_free(text);
    return out;
  };
}

WindowPlatform::~WindowPlatform() {
  _window.reset();  // before the fonts it draws with
  _audio.reset();
}

bool WindowPlatform::Open(platform::Runtime& runtime, std::string& error) {
  _window = std::make_unique<platform::sdl::SdlWindow>(runtime, _fonts);
  if (!_window->Open(_options, error)) {
    error += " (try --headless)";
    // With the window dropped, frameSink() returns null, presented() stays 0 and Close logs
    // nothing.
    _window.reset();
    return false;
  }
  _audio = std::make_unique<platform::sdl::SdlAudio>();  // silent, not failing, without a device
  return true;
}

bool WindowPlatform::SaveScreenshot(platform::Runtime& runtime, const std::filesystem::path& file, std::string& error) {
  // The picture comes from a newly built draw list, not from the window's pixels.
  return platform::sdl::SaveScreenshot(platform::BuildDrawList(runtime, platform::CurrentFontMetrics()), _fonts, file,
                                       error);
}

void WindowPlatform::PumpEvents() {
  _window->PumpEvents();
  if (_audio) _audio->Tick(SDL_GetTicks64());
}

void WindowPlatform::Close() {
  if (_window)
    platform::Log().info("frames presented {} ({} drawn in part), skipped as unchanged {}", _window->presented(),
                         _window->drawnInPart(), _window->skipped());
}

}  // namespace app
