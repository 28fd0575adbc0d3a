// RichText.cpp: label layout in screen pixels and the link hit test.
#include "platform/RichText.h"

#include <unordered_map>

namespace platform {

namespace {

// Everything a layout depends on. A cache entry is used only when all of it matches, so an
// entry left by a destroyed label whose address is reused can never give a wrong layout.
struct LayoutInputs {
  std::string text;
  Rect rect;
  float pixelSize = 0, lineSpacing = 0;
  int align = 0, valign = 0;
  bool wrap = false, bold = false, rich = false;
  const FontMetrics* metrics = nullptr;
  bool operator==(const LayoutInputs&) const = default;
};

struct CachedLayout {
  LayoutInputs inputs;
  std::vector<TextRun> runs;
};

// Labels are laid out every frame for drawing; most never change, so their layout is kept.
thread_local std::unordered_map<const Text*, CachedLayout> t_layouts;
constexpr size_t kMaxCachedLayouts = 4096;

}  // namespace

std::vector<TextRun> LayoutLabel(const Text& label, const FontMetrics& metrics) {
  RectTransform* rt = label.rectTransform();
  Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas) return {};
  const auto* rich = dynamic_cast<const RichText*>(&label);
  LayoutInputs in{label.text,
                  rt->ScreenRect(),
                  label.fontSize * canvas->scaleFactor(),
                  label.lineSpacing,
                  static_cast<int>(label.align),
                  static_cast<int>(label.valign),
                  label.wrap,
                  label.bold,
                  rich != nullptr,
                  &metrics};
  if (auto it = t_layouts.find(&label); it != t_layouts.end() && it->second.inputs == in) return it->second.runs;

  TextLayoutOptions o;
  o.PixelSize = in.pixelSize;
  o.Align = static_cast<TextAlign>(label.align);
  o.VAlign = static_cast<TextVAlign>(label.valign);
  o.Wrap = label.wrap;
  o.LineSpacing = label.lineSpacing;
  std::vector<TextSpan> spans;
  if (rich)
    spans = rich->Spans();
  else
    spans.push_back({label.text, false, {}});
  if (label.bold)
    for (TextSpan& s : spans) s.Bold = true;
  std::vector<TextRun> runs = LayoutText(spans, in.rect, o, metrics);
  if (t_layouts.size() >= kMaxCachedLayouts) t_layouts.clear();
  t_layouts[&label] = CachedLayout{std::move(in), runs};
  return runs;
}

std::optional<std::string> RichText::LinkAt(Vec2 p) const {
  if (!isActiveAndEnabled()) return std::nullopt;
  for (const TextRun& r : LayoutLabel(*this, CurrentFontMetrics()))
    if (!r.Link.empty() && r.Box.Contains(p)) return r.Link;
  return std::nullopt;
}

}  // namespace platform
