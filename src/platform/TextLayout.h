// TextLayout.h: styled text spans, the rich-text tag parser and line layout inside a rectangle.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FontMetrics.h"
#include "platform/Math.h"

namespace platform {

// A piece of text with one style.
struct TextSpan {
  std::string Text;
  bool Bold = false;
  std::string Link;  // empty: not a link
  bool operator==(const TextSpan&) const = default;
};

// Parses <b>…</b> and <link="id">…</link> (the id may also stand unquoted). Anything that is
// not one of these tags, or a closing tag with nothing open, stays literal text. Adjacent
// pieces of the same style are merged.
std::vector<TextSpan> ParseRichText(std::string_view markup);

// One laid-out run: a piece of one style on one line, in screen pixels.
struct TextRun {
  std::string Text;
  Rect Box;  // x, y = top-left of the line box (y down), width = advance, height = line height
  float PixelSize = 0;
  bool Bold = false;
  std::string Link;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextLayoutOptions {
  float PixelSize = 40;
  TextAlign Align = TextAlign::Center;
  TextVAlign VAlign = TextVAlign::Middle;
  bool Wrap = true;
  float LineSpacing = 1.2f;  // line height as a multiple of the pixel size
};

// Lays the spans out in `box` (screen pixels, y down): words wrap at spaces when Wrap is set,
// '\n' always breaks; a word wider than the box stands alone on its line.
std::vector<TextRun> LayoutText(const std::vector<TextSpan>& spans, Rect box, const TextLayoutOptions& options,
                                const FontMetrics& metrics);

}  // namespace platform
