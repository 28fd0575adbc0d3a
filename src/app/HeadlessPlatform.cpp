// HeadlessPlatform.cpp: a pretended screen and facilities that record instead of acting.
#include "app/HeadlessPlatform.h"

#include "platform/DrawList.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SoftwareSurface.h"

namespace app {

// Without fontsFrom no fonts are loaded here, and fontMetrics gives null.
HeadlessPlatform::HeadlessPlatform(Options options) : _options(std::move(options)) {
  if (_options.fontsFrom) _fonts = std::make_unique<platform::sdl::SdlFonts>(*_options.fontsFrom);
}

HeadlessPlatform::~HeadlessPlatform() = default;

platform::FontMetrics* HeadlessPlatform::fontMetrics() { return _fonts && _fonts->ok() ? _fonts.get() : nullptr; }

bool HeadlessPlatform::Open(platform::Runtime& runtime, std::string&) {
  platform::Screen& s = runtime.screen();
  s.width = _options.width;
  s.height = _options.height;
  // Without a given safe area the whole screen counts, such as 0,0,720,1280 by default.
  s.safeArea = _options.safeArea.value_or(platform::Rect{0, 0, float(s.width), float(s.height)});
  return true;
}

bool HeadlessPlatform::SaveScreenshot(platform::Runtime& runtime, const std::filesystem::path& file, std::string& error) {
  // Drawing glyphs needs real fonts even when text is measured approximately. They are loaded at
  // the first screenshot and kept for later ones, while the layout in the draw list still follows
  // CurrentFontMetrics.
  if (!_fonts) _fonts = std::make_unique<platform::sdl::SdlFonts>();  // the system's fonts
  return platform::sdl::SaveScreenshot(platform::BuildDrawList(runtime, platform::CurrentFontMetrics()), *_fonts, file,
                                       error);
}

}  // namespace app
