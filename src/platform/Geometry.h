// Geometry.h: shapes turned into triangles (three vertices each), in screen pixels.
#pragma once

#include <vector>

#include "platform/Math.h"

namespace platform::geometry {

// Segments for a full circle of this radius: smooth at screen size, cheap when small.
int CircleSegments(float radius);
void AppendCircle(std::vector<Vec2>& out, Vec2 centre, float radius);
void AppendRoundedRect(std::vector<Vec2>& out, Rect r, float radius);
void AppendQuad(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c, Vec2 d);
// A thick line: a quad per segment and a disc at every joint so corners stay closed.
void AppendPolyline(std::vector<Vec2>& out, const std::vector<Vec2>& points, float width, bool closed);
// Points on a circle, for outlines.
void AppendCirclePoints(std::vector<Vec2>& out, Vec2 centre, float radius, int segments);

}  // namespace platform::geometry
