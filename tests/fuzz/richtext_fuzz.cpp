// richtext_fuzz.cpp: the rich-text parser and line layout take any markup.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FontMetrics.h"
#include "platform/TextLayout.h"

using namespace platform;

// Input: 1 byte of layout options, then the markup.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t opts = data[0];
  std::string_view markup(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<TextSpan> spans = ParseRichText(markup);

  // Tags only go away: the spans hold no more text than the markup, no empty span, and no two
  // neighbours of the same style (those merge).
  size_t total = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].Text.empty()) __builtin_trap();
    if (i > 0 && spans[i].Bold == spans[i - 1].Bold && spans[i].Link == spans[i - 1].Link) __builtin_trap();
    total += spans[i].Text.size();
  }
  if (total > markup.size()) __builtin_trap();
  // Markup without '<' is one plain span of itself.
  if (markup.find('<') == std::string_view::npos) {
    const bool plain = markup.empty() ? spans.empty()
                                      : spans.size() == 1 && spans[0].Text == markup && !spans[0].Bold &&
                                            spans[0].Link.empty();
    if (!plain) __builtin_trap();
  }

  static const ApproxFontMetrics metrics;
  TextLayoutOptions o;
  o.PixelSize = 8.0f + (opts & 0x1F);
  o.Align = static_cast<TextAlign>((opts >> 5) % 3);
  o.VAlign = static_cast<TextVAlign>((opts >> 6) % 3);
  o.Wrap = (opts & 0x10) != 0;
  const float width = (opts & 0x08) ? 0.0f : 300.0f;
  std::vector<TextRun> runs = LayoutText(spans, {10, 20, width, 200}, o, metrics);
  size_t laidOut = 0;
  for (const TextRun& r : runs) {
    if (!std::isfinite(r.Box.x) || !std::isfinite(r.Box.y) || !(r.Box.width >= 0)) __builtin_trap();
    laidOut += r.Text.size();
  }
  if (laidOut > total) __builtin_trap();  // layout drops only spaces and breaks
  return 0;
}
