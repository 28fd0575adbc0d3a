// RichText.h: a text label with <link="id">…</link> and <b>…</b> tags and a link hit test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/FontMetrics.h"
#include "platform/TextLayout.h"
#include "platform/Ui.h"

namespace platform {

class RichText : public Text {
 public:
  Color linkColor{0.12f, 0.42f, 0.85f, 1};
  bool underlineLinks = true;

  using RoleClass = RichText;
  static constexpr Role kRole = Role::RichText;
  RichText() {
    raycastTarget = true;  // links are tapped
    SetRole(kRole);
  }
  // The id of the link under a screen point (pixels, origin top-left), if any; the gap
  // between two links belongs to neither.
  std::optional<std::string> LinkAt(Vec2 screenPixels) const;
};

// How a label's text lies on screen, exactly as it is drawn: plain text for a Text, parsed
// tags for a RichText. Empty when the label has no rectangle. The label keeps it until its
// text, size, place or style changes; the reference holds until the label is laid out again.
const std::vector<TextRun>& LayoutLabel(const Text& label, const FontMetrics& metrics);

}  // namespace platform
