// SdlFonts.cpp: finding, opening and caching the font faces.
#include "platform/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/AtomicFile.h"
#include "platform/Log.h"

namespace platform::sdl {

namespace fs = std::filesystem;

namespace {
// Finds the DejaVu faces, opens them by pixel size and weight on demand, and measures text with
// them. The constructor picks the files, reads them into memory and tries one face; after that Get
// opens and caches faces, and the two metrics methods go through it, using approximate metrics
// when it returns null. Opened faces keep reading from the stored bytes, so those strings must
// stay unchanged until the destructor has closed the faces.
fs::path FindFace(const fs::path& assetsDir, const char* file) {
  std::vector<fs::path> candidates;
  if (!assetsDir.empty()) candidates.push_back(assetsDir / "fonts" / file);
  candidates.push_back(fs::path("/usr/share/fonts/truetype/dejavu") / file);
  candidates.push_back(fs::path("/usr/local/share/fonts/truetype/dejavu") / file);
  std::error_code ec;
  for (auto& c : candidates)
    if (fs::is_regular_file(c, ec)) return c;
  return {};
}
}  // namespace

SdlFonts::SdlFonts(const fs::path& assetsDir) {
  _regular = FindFace(assetsDir, "DejaVuSans.ttf");
  _bold = FindFace(assetsDir, "DejaVuSans-Bold.ttf");
  // Without a bold file both weights share the regular one; equal paths then tell Get to use
  // _regularData.
  if (_bold.empty()) _bold = _regular;
  if (_regular.empty()) {
    Log().warn("DejaVu Sans not found; text is measured approximately and not drawn");
    return;
  }
  if (TTF_Init() != 0) {
    Log().warn("SDL_ttf failed to start: {}", TTF_GetError());
    return;
  }
  _ttfStarted = true;
  // Each size opens a face of its own: from these bytes, read once, rather than from the file,
  // whose reads come a few bytes at a time (through the page's JavaScript file system).
  const auto read = [](const fs::path& path) {
    FileRead r = ReadRegularFile(path, kMaxFaceBytes);
    return r.text ? std::move(*r.text) : std::string();
  };
  _regularData = read(_regular);
  if (_bold != _regular) _boldData = read(_bold);
  _ok = Get(40, false) != nullptr;
}

SdlFonts::~SdlFonts() {
  // Failed openings are stored as null, hence the check. Faces must be closed before TTF_Quit.
  for (auto& [key, font] : _fonts)
    if (font) TTF_CloseFont(font);
  if (_ttfStarted) TTF_Quit();
}

// Sizes are rounded so that near ones share a face: 13.6 and 14.2 both give 14, while 0.2 is
// raised to 1.
int SdlFonts::PixelSizeOf(float pixelSize) { return std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 512); }

TTF_Font* SdlFonts::Get(float pixelSize, bool bold) const {
  if (!_ttfStarted) return nullptr;
  auto key = std::make_pair(PixelSizeOf(pixelSize), bold);
  auto it = _fonts.find(key);
  if (it != _fonts.end()) return it->second;
  const std::string& data = bold && _bold != _regular ? _boldData : _regularData;
  // The 1 hands the SDL_RWops to SDL_ttf, which frees it with the face; the bytes stay owned by
  // this object.
  TTF_Font* f = data.empty()
                    ? TTF_OpenFont((bold ? _bold : _regular).c_str(), key.first)
                    : TTF_OpenFontRW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1, key.first);
  if (!f) Log().warn("cannot open {} at {} px: {}", (bold ? _bold : _regular).string(), key.first, TTF_GetError());
  // A null is cached too, so a size that cannot be opened is tried and logged once.
  _fonts[key] = f;
  return f;
}

float SdlFonts::MeasureText(std::string_view utf8, float pixelSize, bool bold) const {
  TTF_Font* f = Get(pixelSize, bold);
  if (!f) return ApproxFontMetrics().MeasureText(utf8, pixelSize, bold);
  std::string key = std::to_string(PixelSizeOf(pixelSize)) + (bold ? "|b|" : "|r|");
  key.append(utf8);
  if (auto it = _widths.find(key); it != _widths.end()) return it->second;
  int w = 0, h = 0;
  std::string s(utf8);
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) w = 0;
  // The whole cache is dropped when it grows too large; widths are simply measured again.
  if (_widths.size() > 8192) _widths.clear();
  _widths.emplace(std::move(key), static_cast<float>(w));
  return static_cast<float>(w);
}

float SdlFonts::GlyphHeight(float pixelSize) const {
  TTF_Font* f = Get(pixelSize, false);
  return f ? static_cast<float>(TTF_FontHeight(f)) : ApproxFontMetrics().GlyphHeight(pixelSize);
}

}  // namespace platform::sdl
