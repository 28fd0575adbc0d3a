// SdlPainter.cpp: draw commands on an SDL renderer.
#include "platform/sdl/SdlPainter.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/Geometry.h"
#include "platform/Log.h"

namespace platform::sdl {

namespace {
// Draws a frame's commands on an SDL renderer: Begin or BeginPart opens the frame, the shape and
// text calls follow, and End closes it. Curved shapes, line segments and single triangles become
// convex polygons, which SmoothConvex turns into a solid fill and two fainter edge bands for
// Geometry to send. Upright rectangles and their outlines go through FillRect instead. Text comes
// from cached textures, dated by the frame counter so that End can drop stale ones. _blend mirrors
// the renderer's blend mode, so code that changes one must change the other.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
constexpr uint64_t kTextKeepFrames = 120;  // a text unseen this long gives its texture back
}  // namespace

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

SdlPainter::SdlPainter(SDL_Renderer* renderer, const SdlFonts& fonts) : _renderer(renderer), _fonts(fonts) {}

SdlPainter::~SdlPainter() {
  // Textures belong to the renderer, so the painter must be destroyed before it, as SdlWindow's
  // destructor does.
  for (auto& [key, t] : _texts)
    if (t.texture) SDL_DestroyTexture(t.texture);
}

const FontMetrics& SdlPainter::metrics() const { return _fonts; }

void SdlPainter::Begin(int, int, Color clear) {
  ++_frame;
  SDL_Color c = ToSdl(clear);
  // Set without comparing, so that _blend is right whatever was done to the renderer between
  // frames.
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  _blend = SDL_BLENDMODE_BLEND;
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
  SDL_RenderClear(_renderer);
}

void SdlPainter::BeginPart(int, int, Color clear, Rect area) {
  ++_frame;
  // The clear ignores the clip rectangle, so the area's ground is filled instead.
  const SDL_Rect clip{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.width),
                      static_cast<int>(area.height)};
  SDL_RenderSetClipRect(_renderer, &clip);
  _clipped = true;
  SDL_Color c = ToSdl(clear);
  // Without blending, the fill replaces the old picture in the area as a clear would.
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  _blend = SDL_BLENDMODE_NONE;
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
  SDL_RenderFillRect(_renderer, &clip);
}

void SdlPainter::FillRect(Rect r, Color c) {
  // Edges on whole pixels: neighbouring rectangles meet without a seam, and a rectangle keeps
  // its width wherever it stands.
  SDL_Color s = ToSdl(c);
  SDL_SetRenderDrawColor(_renderer, s.r, s.g, s.b, s.a);
  Blend(s.a);
  // Both edges are rounded, not the width: x 10.4 with width 5.2 covers 10 to 16, and a neighbour
  // starting at 15.6 begins at 16.
  const int x0 = static_cast<int>(std::lround(r.x)), x1 = static_cast<int>(std::lround(r.xMax()));
  const int y0 = static_cast<int>(std::lround(r.y)), y1 = static_cast<int>(std::lround(r.yMax()));
  if (x1 <= x0 || y1 <= y0) return;
  SDL_Rect f{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderFillRect(_renderer, &f);
}

void SdlPainter::Blend(Uint8 alpha) {
  // An opaque colour needs no blending: the software renderer then fills instead of mixing,
  // several times faster on a large screen.
  const SDL_BlendMode mode = alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (mode != _blend) SDL_SetRenderDrawBlendMode(_renderer, mode);
  _blend = mode;
}

void SdlPainter::Geometry(const std::vector<Vec2>& v, Color c) {
  if (v.size() < 3) return;
  SDL_Color s = ToSdl(c);
  Blend(s.a);
  _vertices.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i) _vertices[i] = SDL_Vertex{{v[i].x, v[i].y}, s, {0, 0}};
  Submit();
}

void SdlPainter::Submit() {
  // The count is cut to whole triangles: 8 vertices draw as 6.
  if (SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size() / 3 * 3), nullptr, 0) != 0)
    Log().warn("SDL_RenderGeometry: {}", SDL_GetError());
}

void SdlPainter::SmoothConvex(const std::vector<Vec2>& polygon, Color c) {
  _smooth.Clear();
  geometry::AppendSmoothConvex(_smooth, polygon);
  Geometry(_smooth.fill, c);
  // The bands step the opacity down outside the fill: a colour of alpha 0.9 gets bands of 0.6 and
  // 0.3.
  Geometry(_smooth.nearBand, {c.r, c.g, c.b, c.a * 2 / 3});
  Geometry(_smooth.farBand, {c.r, c.g, c.b, c.a / 3});
}

void SdlPainter::FillRoundedRect(Rect r, float radius, Color c) {
  // _scratch is reused between calls to save allocations; SmoothConvex may read it by reference
  // because it writes only to _smooth and _vertices.
  _scratch.clear();
  geometry::AppendRoundedRectRim(_scratch, r, radius);
  SmoothConvex(_scratch, c);
}

void SdlPainter::FillCircle(Vec2 centre, float radius, Color c) {
  _scratch.clear();
  geometry::AppendCircleRim(_scratch, centre, radius);
  SmoothConvex(_scratch, c);
}

void SdlPainter::Polyline(const std::vector<Vec2>& points, float width, bool closed, Color c) {
  if (points.size() < 2 || width <= 0) return;
  // An outline of an upright rectangle: four whole-pixel bars of one width.
  if (closed && points.size() == 4 && points[0].y == points[1].y && points[1].x == points[2].x &&
      points[2].y == points[3].y && points[3].x == points[0].x) {
    // With corners at 10 and 30 and width 3, x0 is 9 and x1 is 32, so the side bars cover 9 to 12
    // and 29 to 32.
    const float w = std::max(1.0f, std::round(width));
    const float x0 = std::round(std::min(points[0].x, points[1].x) - w / 2);
    const float x1 = std::round(std::max(points[0].x, points[1].x) - w / 2) + w;
    const float y0 = std::round(std::min(points[0].y, points[2].y) - w / 2);
    const float y1 = std::round(std::max(points[0].y, points[2].y) - w / 2) + w;
    FillRect({x0, y0, x1 - x0, w}, c);
    FillRect({x0, y1 - w, x1 - x0, w}, c);
    // The side bars stop short of the top and bottom ones, so a translucent colour is not laid
    // twice at the corners.
    FillRect({x0, y0 + w, w, y1 - y0 - 2 * w}, c);
    FillRect({x1 - w, y0 + w, w, y1 - y0 - 2 * w}, c);
    return;
  }
  const float h = width / 2;
  const size_t n = points.size();
  // A closed line has one segment more, from the last point back to the first through the modulo.
  for (size_t i = 0; i < (closed ? n : n - 1); ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % n];
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    // Repeated points give no direction, and the division below would be by zero.
    if (len <= 0) continue;
    // The normal is half the width long: from (0,0) to (10,0) with width 4 it is (0,2), so the
    // quad reaches 2 to each side.
    const Vec2 nrm{-dy / len * h, dx / len * h};
    _quad = {a + nrm, b + nrm, b - nrm, a - nrm};
    SmoothConvex(_quad, c);
  }
  if (width < 3) return;  // joints of thin lines are invisible
  // Discs fill the gaps between segments at the joints; the two ends of an open line get none and
  // stay flat.
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) FillCircle(points[i], h, c);
}

void SdlPainter::Triangles(const std::vector<Vec2>& vertices, Color c) {
  if (vertices.size() == 3) {
    SmoothConvex(vertices, c);  // one shape (an icon): its edge drawn smooth
    return;
  }
  Geometry(vertices, c);
}

void SdlPainter::Text(Vec2 topLeft, float boxHeight, std::string_view utf8, float pixelSize, bool bold, Color c) {
  if (utf8.empty()) return;
  TTF_Font* font = _fonts.Get(pixelSize, bold);
  if (!font) return;
  // The colour is not part of the key: the text is rendered white and tinted below, so one texture
  // serves every colour.
  std::string key = std::to_string(SdlFonts::PixelSizeOf(pixelSize)) + (bold ? "|b|" : "|r|");
  key.append(utf8);
  auto it = _texts.find(key);
  if (it == _texts.end()) {
    CachedText t;
    std::string s(utf8);
    if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255})) {
      t.texture = SDL_CreateTextureFromSurface(_renderer, surface);
      t.width = surface->w;
      t.height = surface->h;
      SDL_FreeSurface(surface);
      if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    if (!t.texture) Log().warn("cannot draw text \"{}\": {}", s, SDL_GetError());
    // A failed text is stored with a null texture, so it is not rendered and logged again each
    // frame while it stays in use.
    it = _texts.emplace(std::move(key), t).first;
  }
  CachedText& t = it->second;
  t.lastUsed = _frame;
  if (!t.texture) return;
  SDL_Color s = ToSdl(c);
  SDL_SetTextureColorMod(t.texture, s.r, s.g, s.b);
  SDL_SetTextureAlphaMod(t.texture, s.a);
  // The text is centred vertically in its box: at y 100, a texture 24 high in a box of 40 starts
  // at 108.
  SDL_FRect dst{std::round(topLeft.x), std::round(topLeft.y + (boxHeight - static_cast<float>(t.height)) / 2),
                static_cast<float>(t.width), static_cast<float>(t.height)};
  SDL_RenderCopyF(_renderer, t.texture, nullptr, &dst);
}

void SdlPainter::End() {
  // The clip would otherwise persist and confine the next whole frame to this area.
  if (_clipped) SDL_RenderSetClipRect(_renderer, nullptr);
  _clipped = false;
  for (auto it = _texts.begin(); it != _texts.end();) {
    // A text last drawn in frame 10 is kept through frame 130 and dropped at the end of frame 131.
    if (_frame - it->second.lastUsed > kTextKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = _texts.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform::sdl
