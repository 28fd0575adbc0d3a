// FontMetrics.h: text measurement shared by layout, drawing and the link hit test.
#pragma once

#include <string_view>

namespace platform {

// Widths and heights of text at a pixel size. Layout, drawing and hit tests all go through the
// same instance, so that what is drawn and what is hit agree.
class FontMetrics {
 public:
  virtual ~FontMetrics() = default;
  // Advance width of a UTF-8 string, in pixels.
  virtual float MeasureText(std::string_view utf8, float pixelSize, bool bold) const = 0;
  // Height of one line of glyphs (ascent + descent), in pixels.
  virtual float GlyphHeight(float pixelSize) const = 0;
};

// Used when no font can be opened: a fixed advance per code point, close to DejaVu Sans.
class ApproxFontMetrics final : public FontMetrics {
 public:
  float MeasureText(std::string_view utf8, float pixelSize, bool bold) const override;
  float GlyphHeight(float pixelSize) const override { return pixelSize * 1.164f; }
};

// The metrics registered with the current runtime, or the approximation.
const FontMetrics& CurrentFontMetrics();

}  // namespace platform
