// RecordingPainter.h: a painter that keeps every call, so tests can read what a player would see.
#pragma once

#include <string>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Painter.h"

namespace platform::headless {

class RecordingPainter final : public Painter {
 public:
  explicit RecordingPainter(const FontMetrics& metrics = CurrentFontMetrics()) : _metrics(metrics) {}

  void Begin(int width, int height, Color clear) override;
  void FillRect(Rect r, Color c) override;
  void FillRoundedRect(Rect r, float radius, Color c) override;
  void FillCircle(Vec2 centre, float radius, Color c) override;
  void Polyline(const std::vector<Vec2>& points, float width, bool closed, Color c) override;
  void Triangles(const std::vector<Vec2>& vertices, Color c) override;
  void Text(Vec2 topLeft, float boxHeight, std::string_view utf8, float pixelSize, bool bold, Color c) override;
  void End() override { ++_frames; }
  const FontMetrics& metrics() const override { return _metrics; }

  // The last frame's calls, as commands (without their source).
  const DrawList& recorded() const { return _list; }
  int frames() const { return _frames; }
  // Every text drawn, in order, joined by single spaces per call.
  std::string AllText() const;

 private:
  DrawCommand& Add(DrawCommand::Kind kind, Color c);
  const FontMetrics& _metrics;
  DrawList _list;
  int _frames = 0;
};

}  // namespace platform::headless
