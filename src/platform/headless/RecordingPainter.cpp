// RecordingPainter.cpp: painter calls kept as draw commands.
#include "platform/headless/RecordingPainter.h"

namespace platform::headless {

// Turns each drawing call into one DrawCommand at the end of a list that Begin starts afresh, so
// the list holds a frame's calls in the order they were made. Add appends a command with its kind
// and colour and hands back a reference into the vector. Callers fill in the other fields at once,
// because the next append may move the storage and leave the reference dangling.
DrawCommand& RecordingPainter::Add(DrawCommand::Kind kind, Color c) {
  DrawCommand& d = _list.commands.emplace_back();
  d.kind = kind;
  d.color = c;
  return d;
}

void RecordingPainter::Begin(int width, int height, Color clear) {
  _list = DrawList{};
  _list.width = width;
  _list.height = height;
  _list.clear = clear;
}

void RecordingPainter::FillRect(Rect r, Color c) { Add(DrawCommand::Kind::Rect, c).rect = r; }

void RecordingPainter::FillRoundedRect(Rect r, float radius, Color c) {
  auto& d = Add(DrawCommand::Kind::RoundedRect, c);
  d.rect = r;
  d.radius = radius;
}

void RecordingPainter::FillCircle(Vec2 m, float radius, Color c) {
  auto& d = Add(DrawCommand::Kind::Circle, c);
  // The box around the circle: centre (10, 10) with radius 4 gives {6, 6, 8, 8}.
  d.rect = {m.x - radius, m.y - radius, 2 * radius, 2 * radius};
  d.radius = radius;
}

void RecordingPainter::Polyline(const std::vector<Vec2>& points, float width, bool closed, Color c) {
  auto& d = Add(DrawCommand::Kind::Polyline, c);
  d.points = points;
  d.width = width;
  d.closed = closed;
}

void RecordingPainter::Triangles(const std::vector<Vec2>& vertices, Color c) {
  Add(DrawCommand::Kind::Triangles, c).points = vertices;
}

void RecordingPainter::Text(Vec2 topLeft, float boxHeight, std::string_view utf8, float pixelSize, bool bold, Color c) {
  auto& d = Add(DrawCommand::Kind::Text, c);
  // The width is measured from the text, while the height is the caller's box, not that of the
  // glyphs.
  d.rect = {topLeft.x, topLeft.y, _metrics.MeasureText(utf8, pixelSize, bold), boxHeight};
  d.text = std::string(utf8);
  d.fontSize = pixelSize;
  d.bold = bold;
}

std::string RecordingPainter::AllText() const {
  std::string out;
  for (const DrawCommand* d : _list.Texts()) {
    if (!out.empty()) out += ' ';
    out += d->text;
  }
  return out;
}

}  // namespace platform::headless
