// RichText.cpp: label layout in screen pixels and the link hit test.
#include "platform/RichText.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace platform {

struct Text::LayoutCache {
  // Everything a layout depends on.
  struct Inputs {
    std::string text;
    Rect rect;
    float pixelSize = 0, lineSpacing = 0;
    int align = 0, valign = 0;
    bool wrap = false, bold = false, rich = false;
    const FontMetrics* metrics = nullptr;
  };
  Inputs inputs;
  std::vector<TextRun> runs;
};

namespace {

// Grown lines stay inside the box with a little air at the sides: no line wider, and from the
// first line's top to the last line's glyphs no taller (the last line's spacing may hang out).
bool Fits(const std::vector<TextRun>& runs, const Rect& box, const TextLayoutOptions& o) {
  if (runs.empty()) return true;
  constexpr float kSlack = 0.5f;  // pixels
  const float room = box.width * 0.94f;
  float top = runs.front().Box.y, bottom = top;
  float lineLeft = runs.front().Box.x, lineTop = top;
  for (const TextRun& r : runs) {
    if (r.Box.x < box.x - kSlack || r.Box.x + r.Box.width > box.x + box.width + kSlack) return false;
    if (r.Box.y != lineTop) lineLeft = r.Box.x, lineTop = r.Box.y;
    if (r.Box.x + r.Box.width - lineLeft > room + kSlack) return false;
    top = std::min(top, r.Box.y);
    bottom = std::max(bottom, r.Box.y);
  }
  return bottom + o.PixelSize - top <= box.height + kSlack;
}

}  // namespace

void Text::GrowAlike(std::initializer_list<Text*> labels) {
  auto group = std::make_shared<SizeGroup>();
  for (Text* t : labels) {
    group->members.push_back(t);
    t->sizeGroup = group;
  }
}

namespace {
// The largest step of the player's text scale at which `label`'s lines fit its box, alone.
float FittedScale(const Text& label, const FontMetrics& metrics, float textScale) {
  RectTransform* rt = label.rectTransform();
  Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas) return 1.0f;
  const Rect rect = rt->ScreenRect();
  const float baseSize = label.fontSize * canvas->scaleFactor();
  TextLayoutOptions o;
  o.Align = static_cast<TextAlign>(label.align);
  o.VAlign = static_cast<TextVAlign>(label.valign);
  o.Wrap = label.wrap;
  o.LineSpacing = label.lineSpacing;
  std::vector<TextSpan> spans = ComponentAs<RichText>(&label) ? ParseRichText(label.text)
                                                               : std::vector<TextSpan>{{label.text, false, {}}};
  if (label.bold)
    for (TextSpan& s : spans) s.Bold = true;
  float scale = textScale;
  for (; scale > 1.0f + 1e-3f; scale -= 0.05f) {
    o.PixelSize = baseSize * scale;
    if (Fits(LayoutText(spans, rect, o, metrics), rect, o)) break;
  }
  return std::max(1.0f, scale);
}
}  // namespace

const std::vector<TextRun>& LayoutLabel(const Text& label, const FontMetrics& metrics) {
  static const std::vector<TextRun> kNoRuns;
  RectTransform* rt = label.rectTransform();
  Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas) return kNoRuns;
  const bool rich = ComponentAs<RichText>(&label) != nullptr;
  const Rect rect = rt->ScreenRect();
  const float baseSize = label.fontSize * canvas->scaleFactor();
  float textScale = std::max(1.0f, label.runtime().screen().textScale);
  // In a size group, no member grows past what the tightest of them can.
  if (label.sizeGroup && textScale > 1.0f)
    for (const Text* member : label.sizeGroup->members)
      if (member != &label && member->isActiveAndEnabled())
        textScale = std::min(textScale, FittedScale(*member, metrics, textScale));
  const float pixelSize = baseSize * textScale;
  if (label._layout) {
    const Text::LayoutCache::Inputs& in = label._layout->inputs;
    // Compared field by field, so that a hit copies nothing.
    if (in.text == label.text && in.rect == rect && in.pixelSize == pixelSize && in.lineSpacing == label.lineSpacing &&
        in.align == static_cast<int>(label.align) && in.valign == static_cast<int>(label.valign) &&
        in.wrap == label.wrap && in.bold == label.bold && in.rich == rich && in.metrics == &metrics)
      return label._layout->runs;
  }

  TextLayoutOptions o;
  o.PixelSize = pixelSize;
  o.Align = static_cast<TextAlign>(label.align);
  o.VAlign = static_cast<TextVAlign>(label.valign);
  o.Wrap = label.wrap;
  o.LineSpacing = label.lineSpacing;
  std::vector<TextSpan> spans;
  if (rich)
    spans = ParseRichText(label.text);
  else
    spans.push_back({label.text, false, {}});
  if (label.bold)
    for (TextSpan& s : spans) s.Bold = true;
  std::vector<TextRun> runs = LayoutText(spans, rect, o, metrics);
  // A larger text size takes the room its box has, and no more: it steps back towards the
  // designed size until the lines fit (the designed size itself is kept whatever it needs).
  for (float scale = textScale - 0.05f; scale > 1.0f - 1e-3f && !Fits(runs, rect, o); scale -= 0.05f) {
    o.PixelSize = baseSize * std::max(1.0f, scale);
    runs = LayoutText(spans, rect, o, metrics);
  }
  if (!label._layout) label._layout = std::make_shared<Text::LayoutCache>();
  label._layout->inputs = Text::LayoutCache::Inputs{label.text,
                                   rect,
                                   pixelSize,
                                   label.lineSpacing,
                                   static_cast<int>(label.align),
                                   static_cast<int>(label.valign),
                                   label.wrap,
                                   label.bold,
                                   rich,
                                   &metrics};
  label._layout->runs = std::move(runs);
  return label._layout->runs;
}

std::optional<std::string> RichText::LinkAt(Vec2 p) const {
  if (!isActiveAndEnabled()) return std::nullopt;
  for (const TextRun& r : LayoutLabel(*this, CurrentFontMetrics()))
    if (!r.Link.empty() && r.Box.Contains(p)) return r.Link;
  return std::nullopt;
}

}  // namespace platform
