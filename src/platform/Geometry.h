// Geometry.h: shapes turned into triangles (three vertices each), in screen pixels.
#pragma once

#include <vector>

#include "platform/Math.h"

namespace platform::geometry {

// Segments for a full circle of this radius: smooth at screen size, cheap when small.
int CircleSegments(float radius);
void AppendQuad(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c, Vec2 d);
// The outline of a convex shape, in order around it: a circle's, a rounded rectangle's.
void AppendCircleRim(std::vector<Vec2>& out, Vec2 centre, float radius);
void AppendRoundedRectRim(std::vector<Vec2>& out, Rect r, float radius);
// A convex polygon with a smooth edge, as triangles of three parts: the fill, drawn in the full
// colour, and two bands half a pixel wide each across the outline, drawn at two thirds and one
// third of its alpha, so that the edge fades over a pixel on any renderer.
struct SmoothConvex {
  std::vector<Vec2> fill, nearBand, farBand;
  void Clear() {
    fill.clear();
    nearBand.clear();
    farBand.clear();
  }
};
void AppendSmoothConvex(SmoothConvex& out, const std::vector<Vec2>& polygon);
// Points on a circle, for outlines.
void AppendCirclePoints(std::vector<Vec2>& out, Vec2 centre, float radius, int segments);

}  // namespace platform::geometry
