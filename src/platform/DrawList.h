// DrawList.h: what one frame shows, as backend-independent draw commands in screen pixels.
//
// Order: the camera's background, the canvases of negative sortOrder (a scene's ground), then
// world sprites and lines back to front (higher z is farther; then sortingOrder; then
// hierarchy order), then the other canvases by sortOrder, each with its graphics in hierarchy
// order. Inactive objects and disabled components are left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FontMetrics.h"
#include "platform/Math.h"
#include "platform/Painter.h"

namespace platform {

class Runtime;

struct DrawCommand {
  enum class Kind { Rect, RoundedRect, Circle, Polyline, Triangles, Text };
  Kind kind = Kind::Rect;
  Color color;
  Rect rect;                 // Rect, RoundedRect; Circle: its bounding box; Text: the line box
  float radius = 0;          // RoundedRect's corners, Circle's radius
  std::vector<Vec2> points;  // Polyline's points, Triangles' vertices
  float width = 0;           // Polyline
  bool closed = false;       // Polyline
  std::string text;          // Text: one run of one style
  float fontSize = 0;        // Text, pixels
  bool bold = false;
  std::string link;          // Text: the link id of the run, if any
  std::string source;        // path of the object that drew it, for tests and dumps
};

struct DrawList {
  int width = 0, height = 0;
  Color clear{0, 0, 0, 1};
  std::vector<DrawCommand> commands;

  // A cheap fingerprint: equal lists give equal hashes, so an unchanged frame can be skipped.
  uint64_t Hash() const;
  // The commands that came from this object path (or from below it).
  std::vector<const DrawCommand*> From(const std::string& pathPrefix) const;
  // The text commands, in draw order.
  std::vector<const DrawCommand*> Texts() const;
};

DrawList BuildDrawList(Runtime& runtime, const FontMetrics& metrics);
// The same into `list`, reusing its storage (for drawing every frame).
void BuildDrawList(Runtime& runtime, const FontMetrics& metrics, DrawList& list);
void Execute(const DrawList& list, Painter& painter);

// Where `after` can look different from `before`, in pixels, padded for smooth edges and glyph
// overhang: an empty rectangle when both look the same, nullopt when the whole screen must be
// drawn again (another size or ground, commands added, taken away or reordered).
std::optional<Rect> ChangedArea(const DrawList& before, const DrawList& after);
// The pixels a command can touch.
Rect Reach(const DrawCommand& command);
// Draws only the part of the list inside `area`, leaving the target's other pixels as they are.
void Execute(const DrawList& list, Painter& painter, const Rect& area);

}  // namespace platform
