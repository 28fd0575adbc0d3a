// Geometry.cpp: tessellation of circles, rounded rectangles and thick lines.
#include "platform/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::geometry {

// Enough segments that the facets of a small disc (a tile marker) do not show.
int CircleSegments(float radius) { return std::clamp(static_cast<int>(radius * 1.5f), 24, 128); }

void AppendCircle(std::vector<Vec2>& out, Vec2 c, float r) {
  if (r <= 0) return;
  const int n = CircleSegments(r);
  Vec2 prev{c.x + r, c.y};
  for (int i = 1; i <= n; ++i) {
    float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    Vec2 p{c.x + r * std::cos(a), c.y + r * std::sin(a)};
    out.insert(out.end(), {c, prev, p});
    prev = p;
  }
}

void AppendQuad(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c, Vec2 d) { out.insert(out.end(), {a, b, c, a, c, d}); }

void AppendRoundedRect(std::vector<Vec2>& out, Rect r, float radius) {
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
  if (radius <= 0.5f) {
    AppendQuad(out, {r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()});
    return;
  }
  // One fan around the centre: neighbouring triangles share whole edges, so no seam (a
  // T-junction between separate quads) lets the background show through.
  const float x1 = r.x + radius, x2 = r.xMax() - radius;
  const float y1 = r.y + radius, y2 = r.yMax() - radius;
  const int n = std::max(3, CircleSegments(radius) / 4);
  const Vec2 centres[4] = {{x2, y1}, {x1, y1}, {x1, y2}, {x2, y2}};
  const float start[4] = {-90, 180, 90, 0};
  const int order[4] = {0, 3, 2, 1};  // around the rectangle: corners at -90..0, 0..90, 90..180, 180..270
  std::vector<Vec2> rim;
  rim.reserve(static_cast<size_t>(4 * (n + 1)));
  for (int k = 0; k < 4; ++k) {
    const int q = order[k];
    for (int i = 0; i <= n; ++i) {
      float a = (start[q] + 90.0f * static_cast<float>(i) / static_cast<float>(n)) * std::numbers::pi_v<float> / 180;
      rim.push_back({centres[q].x + radius * std::cos(a), centres[q].y + radius * std::sin(a)});
    }
  }
  const Vec2 c = r.center();
  for (size_t i = 0; i < rim.size(); ++i) out.insert(out.end(), {c, rim[i], rim[(i + 1) % rim.size()]});
}

void AppendPolyline(std::vector<Vec2>& out, const std::vector<Vec2>& pts, float width, bool closed) {
  if (pts.size() < 2 || width <= 0) return;
  const float h = width / 2;
  const size_t n = pts.size();
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % n];
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) continue;
    Vec2 nrm{-dy / len * h, dx / len * h};
    AppendQuad(out, a + nrm, b + nrm, b - nrm, a - nrm);
  }
  if (width < 3) return;  // joints of thin lines are invisible
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) AppendCircle(out, pts[i], h);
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
