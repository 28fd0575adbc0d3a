// Painter.h: the small drawing interface a draw list is executed on.
//
// Coordinates are screen pixels, origin top-left, y down. Two implementations: the SDL
// renderer (platform/sdl/SdlPainter) and the recording one for tests (headless/RecordingPainter).
#pragma once

#include <string_view>
#include <vector>

#include "platform/FontMetrics.h"
#include "platform/Math.h"

namespace platform {

class Painter {
 public:
  virtual ~Painter() = default;
  virtual void Begin(int width, int height, Color clear) = 0;
  // Begins a frame that draws only inside `area` (whole pixels) and keeps every other pixel;
  // a painter that cannot keep them draws the whole frame.
  virtual void BeginPart(int width, int height, Color clear, Rect area) {
    (void)area;
    Begin(width, height, clear);
  }
  virtual void FillRect(Rect r, Color c) = 0;
  virtual void FillRoundedRect(Rect r, float radius, Color c) = 0;
  virtual void FillCircle(Vec2 centre, float radius, Color c) = 0;
  virtual void Polyline(const std::vector<Vec2>& points, float width, bool closed, Color c) = 0;
  // Three vertices per triangle.
  virtual void Triangles(const std::vector<Vec2>& vertices, Color c) = 0;
  // One line of text whose line box starts at `topLeft`; `boxHeight` is the line's height,
  // the glyphs are centred in it.
  virtual void Text(Vec2 topLeft, float boxHeight, std::string_view utf8, float pixelSize, bool bold, Color c) = 0;
  virtual void End() = 0;
  virtual const FontMetrics& metrics() const = 0;
  float MeasureText(std::string_view utf8, float pixelSize, bool bold) const {
    return metrics().MeasureText(utf8, pixelSize, bold);
  }
};

}  // namespace platform
