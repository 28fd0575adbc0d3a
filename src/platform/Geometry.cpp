// Geometry.cpp: outlines of circles and rounded rectangles, and convex shapes with smooth edges.
#include "platform/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::geometry {

// Enough segments that the facets of a small disc (a tile marker) do not show.
int CircleSegments(float radius) { return std::clamp(static_cast<int>(radius * 1.5f), 24, 128); }

void AppendQuad(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c, Vec2 d) { out.insert(out.end(), {a, b, c, a, c, d}); }

void AppendCircleRim(std::vector<Vec2>& out, Vec2 c, float r) {
  if (r <= 0) return;
  const int n = CircleSegments(r);
  for (int i = 0; i < n; ++i) {
    float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
}

void AppendRoundedRectRim(std::vector<Vec2>& out, Rect r, float radius) {
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
  if (radius <= 0.5f) {
    out.insert(out.end(), {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}});
    return;
  }
  const float x1 = r.x + radius, x2 = r.xMax() - radius;
  const float y1 = r.y + radius, y2 = r.yMax() - radius;
  const int n = std::max(3, CircleSegments(radius) / 4);
  const Vec2 centres[4] = {{x2, y1}, {x1, y1}, {x1, y2}, {x2, y2}};
  const float start[4] = {-90, 180, 90, 0};
  const int order[4] = {0, 3, 2, 1};  // around the rectangle: corners at -90..0, 0..90, 90..180, 180..270
  for (int k = 0; k < 4; ++k) {
    const int q = order[k];
    for (int i = 0; i <= n; ++i) {
      float a = (start[q] + 90.0f * static_cast<float>(i) / static_cast<float>(n)) * std::numbers::pi_v<float> / 180;
      out.push_back({centres[q].x + radius * std::cos(a), centres[q].y + radius * std::sin(a)});
    }
  }
}

void AppendSmoothConvex(SmoothConvex& out, const std::vector<Vec2>& poly) {
  const size_t n = poly.size();
  if (n < 3) return;
  // Outward is to the left or the right of each edge depending on the winding.
  float area = 0;
  for (size_t i = 0; i < n; ++i) area += poly[i].x * poly[(i + 1) % n].y - poly[(i + 1) % n].x * poly[i].y;
  const float side = area > 0 ? 1.0f : -1.0f;
  auto edgeNormal = [&](size_t i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % n];
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    return len > 0 ? Vec2{side * dy / len, -side * dx / len} : Vec2{0, 0};
  };
  // Each vertex moves along its miter: a pixel's offset keeps every edge a pixel away (kept
  // short at sharp tips).
  std::vector<Vec2> miter(n);
  Vec2 centre{0, 0};
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = edgeNormal((i + n - 1) % n), b = edgeNormal(i);
    const Vec2 m{a.x + b.x, a.y + b.y};
    const float dot = m.x * b.x + m.y * b.y;
    const float k = dot > 0.25f ? 1 / dot : 4;
    miter[i] = {m.x * k, m.y * k};
    centre = centre + poly[i];
  }
  centre = {centre.x / static_cast<float>(n), centre.y / static_cast<float>(n)};
  auto at = [&](size_t i, float d) { return Vec2{poly[i].x + miter[i].x * d, poly[i].y + miter[i].y * d}; };
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    out.fill.insert(out.fill.end(), {centre, at(i, -0.5f), at(j, -0.5f)});
    AppendQuad(out.nearBand, at(i, -0.5f), at(j, -0.5f), at(j, 0), at(i, 0));
    AppendQuad(out.farBand, at(i, 0), at(j, 0), at(j, 0.5f), at(i, 0.5f));
  }
}

void AppendCirclePoints(std::vector<Vec2>& out, Vec2 c, float r, int segments) {
  if (segments <= 0) return;
  // Outlines are rebuilt every frame: one rotation step instead of a sine and cosine a point.
  const double step = 2 * std::numbers::pi / segments;
  const double cs = std::cos(step), sn = std::sin(step);
  double x = 1, y = 0;
  for (int i = 0; i < segments; ++i) {
    out.push_back({c.x + r * static_cast<float>(x), c.y + r * static_cast<float>(y)});
    const double nx = x * cs - y * sn;
    y = x * sn + y * cs;
    x = nx;
  }
}

}  // namespace platform::geometry
