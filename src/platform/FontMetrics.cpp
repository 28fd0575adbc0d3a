// FontMetrics.cpp: the fallback metrics and the lookup of the registered ones.
#include "platform/FontMetrics.h"

#include "platform/Runtime.h"

namespace platform {

float ApproxFontMetrics::MeasureText(std::string_view utf8, float pixelSize, bool bold) const {
  int codePoints = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++codePoints;
  return codePoints * pixelSize * (bold ? 0.62f : 0.56f);
}

const FontMetrics& CurrentFontMetrics() {
  static const ApproxFontMetrics approx;
  if (Runtime::HasCurrent())
    if (auto* m = Runtime::Current().TryService<FontMetrics>()) return *m;
  return approx;
}

}  // namespace platform
