// Math.h: the small value types of the engine layer: vectors, colours, rectangles.
#pragma once

#include <cmath>

namespace platform {

// Plain float values with component-wise arithmetic, copied freely and usable in constant
// expressions. Nothing is clamped or checked, so ranges are up to the caller, and equality
// compares floats exactly, without a tolerance. Lerp builds on the vectors' operators, while
// colours bring their own version.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
};

// RGBA, every component from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  // Tints one colour by another: white leaves it unchanged, and alphas multiply too, so 0.5 over
  // 0.5 gives 0.25.
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  // From a 0xRRGGBB literal, for scheme tables.
  static constexpr Color Hex(unsigned rgb, float alpha = 1) {
    // 0xFF8000 gives 255/255 = 1, 128/255 = about 0.5, and 0; bits above the low 24 are ignored.
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
  }
};

// Axis-aligned rectangle; y grows upwards (world and canvas space) unless a caller says otherwise.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
  // All four edges count as inside, so a point on the border of two touching rectangles is in
  // both. A negative width or height contains nothing.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

template <class T>
constexpr T Lerp(const T& a, const T& b, float t) {
  // t is not clamped: from 0 to 10, t = 1.5 gives 15. T needs +, - and scaling by a float.
  return a + (b - a) * t;
}
// Color has no +, - or scaling by a float, so the template cannot serve it; this overload also
// blends alpha.
inline constexpr Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace platform
