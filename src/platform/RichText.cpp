// RichText.cpp: label layout in screen pixels and the link hit test.
#include "platform/RichText.h"

namespace platform {

std::vector<TextRun> LayoutLabel(const Text& label, const FontMetrics& metrics) {
  RectTransform* rt = label.rectTransform();
  Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas) return {};
  TextLayoutOptions o;
  o.PixelSize = label.fontSize * canvas->scaleFactor();
  o.Align = static_cast<TextAlign>(label.align);
  o.VAlign = static_cast<TextVAlign>(label.valign);
  o.Wrap = label.wrap;
  o.LineSpacing = label.lineSpacing;
  std::vector<TextSpan> spans;
  if (auto* rich = dynamic_cast<const RichText*>(&label))
    spans = rich->Spans();
  else
    spans.push_back({label.text, false, {}});
  if (label.bold)
    for (TextSpan& s : spans) s.Bold = true;
  return LayoutText(spans, rt->ScreenRect(), o, metrics);
}

std::optional<std::string> RichText::LinkAt(Vec2 p) const {
  if (!isActiveAndEnabled()) return std::nullopt;
  for (const TextRun& r : LayoutLabel(*this, CurrentFontMetrics()))
    if (!r.Link.empty() && r.Box.Contains(p)) return r.Link;
  return std::nullopt;
}

}  // namespace platform
