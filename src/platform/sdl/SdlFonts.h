// SdlFonts.h: DejaVu Sans through SDL_ttf, by pixel size and weight; also the text metrics.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/FontMetrics.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::sdl {

class SdlFonts final : public FontMetrics {
 public:
  // Looks for the regular and bold faces in `assetsDir`/fonts, then among the system's fonts.
  explicit SdlFonts(const std::filesystem::path& assetsDir = {});
  ~SdlFonts() override;
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  // False when SDL_ttf or the font could not be opened; callers then fall back to ApproxFontMetrics.
  bool ok() const { return _ok; }
  TTF_Font* Get(float pixelSize, bool bold) const;

  float MeasureText(std::string_view utf8, float pixelSize, bool bold) const override;
  float GlyphHeight(float pixelSize) const override;

  static int PixelSizeOf(float pixelSize);

 private:
  bool _ok = false;
  bool _ttfStarted = false;
  static constexpr size_t kMaxFaceBytes = 32u << 20;
  std::filesystem::path _regular, _bold;
  std::string _regularData, _boldData;  // the faces' files, read once (empty: opened by path)
  mutable std::map<std::pair<int, bool>, TTF_Font*> _fonts;
  mutable std::unordered_map<std::string, float> _widths;  // "size|bold|text"
};

}  // namespace platform::sdl
