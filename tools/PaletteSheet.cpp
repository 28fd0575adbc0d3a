// PaletteSheet.cpp: laying out and drawing the palette sheet.
#include "PaletteSheet.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "Game/Level/ColorVision.h"
#include "Game/Level/PackRules.h"
#include "scenes/Palette.h"

namespace tools {
using namespace Game::Level;

// Renders a picture with one row per day, in which the level's colours appear four times, once as
// they are and once through each of three simulated deficiencies. RenderPaletteSheet sizes the
// image first and then paints in order: ground, headings, and for each day its strips and dots.
// Fill, Dot and the glyphs of SheetFont::Draw all reach the pixels through Blend, which does the
// clipping for them. Text needs a font from SheetFont::Load; a null font gives the same layout
// without words.
struct SheetFont::Face {
  stbtt_fontinfo info;
};

namespace {
uint32_t Hex(const platform::Color& c) {
  const auto rgb = PackRules::ToRgb8(c);
  return (uint32_t{rgb.r} << 16) | (uint32_t{rgb.g} << 8) | rgb.b;
}
const uint32_t kGround = Hex(scenes::palette::kBackground);
const uint32_t kText = Hex(scenes::palette::kText);
const uint32_t kMuted = Hex(scenes::palette::kTextMuted);

// Mixes rgb over the pixel, with alpha from 0 to 255. Pixels outside the image are dropped, so
// callers may draw across an edge. Adding 127 rounds to nearest: 200 over 100 at alpha 128 gives
// 38427 / 255 = 150.
void Blend(SheetImage& image, int x, int y, uint32_t rgb, int alpha) {
  if (x < 0 || y < 0 || x >= image.Width || y >= image.Height || alpha <= 0) return;
  uint8_t* p = &image.Rgb[(static_cast<size_t>(y) * image.Width + x) * 3];
  const int channels[3] = {static_cast<int>(rgb >> 16) & 255, static_cast<int>(rgb >> 8) & 255, static_cast<int>(rgb) & 255};
  for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((channels[k] * alpha + p[k] * (255 - alpha) + 127) / 255);
}

void Fill(SheetImage& image, int x, int y, int w, int h, uint32_t rgb) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Blend(image, i, j, rgb, 255);
}

// A small round mark, anti-aliased by coverage of a 4x4 grid per pixel.
void Dot(SheetImage& image, double cx, double cy, double r, uint32_t rgb) {
  for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
    for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
      // Counts the samples, taken at cell centres, that lie in the circle: 16 give alpha 255, 8
      // give 127, and 0 leaves the pixel alone.
      int covered = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const double dx = x + (sx + 0.5) / 4 - cx, dy = y + (sy + 0.5) / 4 - cy;
          covered += dx * dx + dy * dy <= r * r;
        }
      Blend(image, x, y, rgb, covered * 255 / 16);
    }
}

// Layout, in pixels.
constexpr int kMargin = 28;
constexpr int kLabelWidth = 190;
constexpr int kPanelWidth = 396;  // a strip, whatever the colour count
constexpr int kPanelGap = 30;
constexpr int kHeaderHeight = 96;
constexpr int kStripHeight = 30;
constexpr int kRowGap = 8;
}  // namespace

std::unique_ptr<SheetFont> SheetFont::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::unique_ptr<SheetFont> font(new SheetFont);
  // stb_truetype keeps a pointer into these bytes instead of copying them, so _data must stay
  // unchanged for as long as _face is used.
  font->_data.assign(std::istreambuf_iterator<char>(in), {});
  font->_face = std::make_unique<Face>();
  const int offset = stbtt_GetFontOffsetForIndex(font->_data.data(), 0);
  if (font->_data.size() < 12 || offset < 0 || !stbtt_InitFont(&font->_face->info, font->_data.data(), offset)) return nullptr;
  return font;
}

// Defined here because unique_ptr can delete a Face only where the type is complete, and the
// header just declares it.
SheetFont::~SheetFont() = default;

void SheetFont::Draw(SheetImage& image, int x, int baseline, const std::string& text, float pixelSize, uint32_t rgb) const {
  const float scale = stbtt_ScaleForPixelHeight(&_face->info, pixelSize);
  float pen = static_cast<float>(x);
  std::vector<int> codepoints;  // UTF-8 decoded; a broken sequence shows its bytes
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The number of continuation bytes the lead byte calls for. The mask on the next line keeps
    // its payload bits: C3 A9 starts as 3, then 3 * 64 + 41 gives 233, which is U+00E9.
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    int cp = extra ? c & (0x3F >> extra) : c;
    bool whole = i + extra < text.size();
    for (int k = 1; whole && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    // After a broken sequence only one byte is consumed, so decoding resumes at the very next byte
    // and no text is skipped.
    codepoints.push_back(whole ? cp : c);
    i += whole ? extra + 1 : 1;
  }
  for (size_t i = 0; i < codepoints.size(); ++i) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&_face->info, codepoints[i], &advance, &bearing);
    int w = 0, h = 0, ox = 0, oy = 0;
    // The fraction of pen goes into the rasteriser and its whole part into the pixel position. A
    // glyph without a shape, such as a space, yields an empty bitmap, so only the pen moves.
    unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&_face->info, scale, scale, pen - static_cast<int>(pen), 0,
                                                             codepoints[i], &w, &h, &ox, &oy);
    for (int j = 0; j < h; ++j)
      for (int k = 0; k < w; ++k) Blend(image, static_cast<int>(pen) + ox + k, baseline + oy + j, rgb, bitmap[j * w + k]);
    stbtt_FreeBitmap(bitmap, nullptr);
    pen += advance * scale;
    if (i + 1 < codepoints.size()) pen += scale * stbtt_GetCodepointKernAdvance(&_face->info, codepoints[i], codepoints[i + 1]);
  }
}

std::filesystem::path FindSheetFontFile() {
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/local/share/fonts/truetype/dejavu"}) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::path(dir) / "DejaVuSans.ttf";
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return {};
}

SheetImage RenderPaletteSheet(const std::string& title, std::span<const SheetDay> days, const SheetFont* font) {
  const size_t colorCount = days.empty() ? 1 : days.front().Level.Colors.size();
  // Whole pixels per colour, so a panel can be narrower than kPanelWidth: 15 colours give 26 each
  // and a panel of 390. The max keeps a first day without colours from dividing by zero.
  const int swatch = kPanelWidth / static_cast<int>(std::max<size_t>(colorCount, 1));
  const int panel = swatch * static_cast<int>(colorCount);
  static constexpr ColorVision kVisions[] = {ColorVision::Normal, ColorVision::Protanopia, ColorVision::Deuteranopia,
                                             ColorVision::Tritanopia};
  SheetImage image;
  image.Width = 2 * kMargin + kLabelWidth + 4 * panel + 3 * kPanelGap;
  // The last row has no gap below it, so one is taken off: 31 days need 56 + 96 + 31 * 38 - 8 =
  // 1322 pixels.
  image.Height = 2 * kMargin + kHeaderHeight + static_cast<int>(days.size()) * (kStripHeight + kRowGap) - kRowGap;
  image.Rgb.resize(static_cast<size_t>(image.Width) * image.Height * 3);
  Fill(image, 0, 0, image.Width, image.Height, kGround);

  const int left = kMargin + kLabelWidth;
  if (font) {
    font->Draw(image, kMargin, kMargin + 26, title, 28, kText);
    for (int v = 0; v < 4; ++v) {
      const std::string heading = v == 0 ? "as shown" : std::string(ColorVisionName(kVisions[v])) + " (simulated)";
      font->Draw(image, left + v * (panel + kPanelGap), kMargin + kHeaderHeight - 14, heading, 19, kMuted);
    }
  }
  for (size_t d = 0; d < days.size(); ++d) {
    const LevelData& level = days[d].Level;
    const int top = kMargin + kHeaderHeight + static_cast<int>(d) * (kStripHeight + kRowGap);
    if (font) font->Draw(image, kMargin, top + kStripHeight / 2 + 7, days[d].Label, 18, kText);
    for (int v = 0; v < 4; ++v) {
      const int x0 = left + v * (panel + kPanelGap);
      // Days with more colours than the first day are cut off at its count, and days with fewer
      // leave the ground showing.
      for (size_t i = 0; i < level.Colors.size() && i < colorCount; ++i) {
        const auto seen = SimulateColorVision(PackRules::ToRgb8(level.Colors[i]), kVisions[v]);
        const uint32_t rgb = (uint32_t{seen.r} << 16) | (uint32_t{seen.g} << 8) | seen.b;
        Fill(image, x0 + static_cast<int>(i) * swatch, top, swatch, kStripHeight, rgb);
        const bool locked =
            std::find(level.LockedColors.begin(), level.LockedColors.end(), static_cast<int32_t>(i)) != level.LockedColors.end();
        if (locked) {
          // Judged on the simulated colour, as the same swatch can be light in one panel and dark
          // in another.
          const bool light = ColorMath::ToLab(seen).L > 60;
          Dot(image, x0 + (i + 0.5) * swatch, top + kStripHeight / 2.0, 3.2, light ? kText : 0xFFFFFF);
        }
      }
    }
  }
  return image;
}

}  // namespace tools
