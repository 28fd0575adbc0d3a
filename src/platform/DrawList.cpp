// DrawList.cpp: walks the loaded scenes into draw commands, and plays them on a painter.
#include "platform/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Camera.h"
#include "platform/ColorMap.h"
#include "platform/Geometry.h"
#include "platform/RichText.h"
#include "platform/Runtime.h"
#include "platform/SpriteRenderer.h"
#include "platform/Ui.h"

namespace platform {

namespace {

// Turns the loaded scenes into a flat list of screen-space commands and plays that list on a
// painter. BuildDrawList puts canvases with a negative sortOrder first, then the camera's sprites
// and lines from back to front, then the other canvases; later commands paint over earlier ones.
// Theme colours are applied while commands are made, so painters get final colours. ChangedArea
// compares two lists and gives the area to repaint, which the Execute overload with an area
// redraws, both measuring commands with Reach.
struct WorldItem {
  float z;
  int sortingOrder;
  size_t hierarchy;
  Component* component;
};

// Walks parents before children. An inactive object hides its whole subtree, while a disabled
// component hides only itself. The length of `out` serves as a running number across all roots, so
// `hierarchy` is unique and later settles ties.
void CollectWorld(const GameObject& o, std::vector<WorldItem>& out) {
  if (!o.activeInHierarchy()) return;
  for (auto& c : o.components()) {
    if (!c->enabled() || c->destroyed()) continue;
    if (auto* s = ComponentAs<SpriteRenderer>(c.get()))
      out.push_back({o.transform().position().z, s->sortingOrder, out.size(), s});
    else if (auto* l = ComponentAs<LineRenderer>(c.get()))
      out.push_back({o.transform().position().z, l->sortingOrder, out.size(), l});
  }
  for (auto& ch : o.children()) CollectWorld(*ch, out);
}

// Fills a list in place: the commands, their strings and point arrays keep their storage from
// the frame before, so that a frame like the last one allocates nothing.
class Builder {
 public:
  explicit Builder(DrawList& list) : _list(list) {}
  // Drops what a longer frame left behind: after 50 commands, a frame of 30 cuts the last 20.
  // Until the builder is destroyed the list may still hold such leftovers.
  ~Builder() { _list.commands.resize(_used); }
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // Resets every field, since the command may be a used one from the frame before; a new field of
  // DrawCommand needs its reset here as well. The reference holds only until the next Add, which
  // may move the commands, so callers finish one command before adding another.
  DrawCommand& Add(DrawCommand::Kind kind, Color color, const std::string& source) {
    if (_used == _list.commands.size()) _list.commands.emplace_back();
    DrawCommand& d = _list.commands[_used++];
    d.kind = kind;
    d.color = color;
    d.rect = {};
    d.radius = 0;
    d.points.clear();
    d.width = 0;
    d.closed = false;
    d.text.clear();
    d.fontSize = 0;
    d.bold = false;
    d.link.clear();
    d.source.assign(source);
    return d;
  }
 private:
  DrawList& _list;
  size_t _used = 0;
};

void AddWorld(Builder& out, const Camera& cam, const WorldItem& item, const ColorMap* map) {
  const GameObject& o = item.component->gameObject();
  const float ppu = cam.PixelsPerUnit();
  if (auto* s = ComponentAs<SpriteRenderer>(item.component)) {
    Vec3 scale = o.transform().lossyScale();
    Vec2 c = cam.WorldToScreenPoint(o.transform().position());
    // The absolute value keeps mirrored objects drawable: size 2 at scale -1.5 and 40 pixels per
    // unit gives 120 pixels.
    float w = std::abs(s->size.x * scale.x) * ppu, h = std::abs(s->size.y * scale.y) * ppu;
    bool circle = s->shape == SpriteRenderer::Shape::Circle;
    // A sprite marked contentColor keeps its designed colour under any colour map.
    DrawCommand& d = out.Add(circle ? DrawCommand::Kind::Circle : DrawCommand::Kind::Rect,
                             s->contentColor ? s->color : Shown(map, s->color, ColorUse::Ground), o.Path());
    d.rect = {c.x - w / 2, c.y - h / 2, w, h};
    // Half the shorter side, so a circle fits inside a box that is not square.
    d.radius = std::min(w, h) / 2;
  } else if (auto* l = ComponentAs<LineRenderer>(item.component)) {
    // Tested before Add, because an added command cannot be taken back.
    if (l->points.size() < 2) return;
    DrawCommand& d = out.Add(DrawCommand::Kind::Polyline, Shown(map, l->color, ColorUse::Ink), o.Path());
    for (Vec3 p : l->points) d.points.push_back(cam.WorldToScreenPoint(l->useWorldSpace ? p : o.transform().TransformPoint(p)));
    Vec3 scale = o.transform().lossyScale();
    // A line in local space scales its width by x alone. Thin lines stay visible: 0.4 pixels
    // becomes 1.
    d.width = std::max(1.0f, l->width * (l->useWorldSpace ? 1 : std::abs(scale.x)) * ppu);
    d.closed = l->loop;
  }
}

// Vector icons, in a square centred in the rectangle.
void AddIcon(Builder& out, Image::Icon icon, Rect r, Color c, const std::string& src) {
  using K = DrawCommand::Kind;
  // Every icon measure below is a fraction of the shorter side, offset from the centre with y
  // down. In a 100 by 60 rectangle s is 60, so P(-0.28, -0.36) lies 16.8 pixels left of the centre
  // and 21.6 above it.
  const float s = std::min(r.width, r.height);
  const Vec2 m = r.center();
  auto P = [&](float dx, float dy) { return Vec2{m.x + dx * s, m.y + dy * s}; };
  // Takes the top left corner as an offset from the centre, in fractions.
  auto rect = [&](float x, float y, float w, float h) {
    DrawCommand& d = out.Add(K::Rect, c, src);
    d.rect = {m.x + x * s, m.y + y * s, w * s, h * s};
  };
  auto line = [&](std::initializer_list<Vec2> pts, float width, bool closed) {
    DrawCommand& d = out.Add(K::Polyline, c, src);
    d.points.assign(pts.begin(), pts.end());
    d.width = std::max(1.0f, width * s);
    d.closed = closed;
  };
  // The radius runs along the middle of the stroke: 0.24 with width 0.14 covers 0.17 to 0.31.
  auto ring = [&](float radius, int segments, float width) {
    DrawCommand& d = out.Add(K::Polyline, c, src);
    geometry::AppendCirclePoints(d.points, m, radius * s, segments);
    d.width = std::max(1.0f, width * s);
    d.closed = true;
  };
  // Unlike the position given to `rect`, the centre is already in pixels, as P returns it; only
  // the radius is a fraction.
  auto circle = [&](Vec2 centre, float radius) {
    DrawCommand& d = out.Add(K::Circle, c, src);
    d.radius = radius * s;
    d.rect = {centre.x - d.radius, centre.y - d.radius, 2 * d.radius, 2 * d.radius};
  };
  switch (icon) {
    case Image::Icon::None: break;
    case Image::Icon::Play: {
      DrawCommand& d = out.Add(K::Triangles, c, src);
      d.points.assign({P(-0.28f, -0.36f), P(0.38f, 0), P(-0.28f, 0.36f)});
      break;
    }
    case Image::Icon::Check: line({P(-0.34f, 0.02f), P(-0.1f, 0.26f), P(0.36f, -0.26f)}, 0.12f, false); break;
    case Image::Icon::Cross:
      line({P(-0.3f, -0.3f), P(0.3f, 0.3f)}, 0.12f, false);
      line({P(0.3f, -0.3f), P(-0.3f, 0.3f)}, 0.12f, false);
      break;
    case Image::Icon::Gear: {
      DrawCommand& teeth = out.Add(K::Triangles, c, src);
      // Eight teeth, 45 degrees apart, all in one command. `at` turns a distance outwards and a
      // sideways offset by the tooth's angle: for i = 2, at(0.44, 0.08) is P(-0.08, 0.44). Teeth
      // start at 0.24, inside the ring's stroke, so no gap shows between them.
      for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * 3.14159265f / 4;
        float ca = std::cos(a), sa = std::sin(a), w = 0.08f;
        auto at = [&](float rad, float side) { return P(ca * rad - sa * side, sa * rad + ca * side); };
        geometry::AppendQuad(teeth.points, at(0.24f, -w), at(0.44f, -w), at(0.44f, w), at(0.24f, w));
      }
      ring(0.24f, 32, 0.14f);
      break;
    }
    case Image::Icon::Info:
      ring(0.42f, 48, 0.07f);
      circle(P(0, -0.2f), 0.065f);
      rect(-0.045f, -0.07f, 0.09f, 0.32f);
      break;
    case Image::Icon::Menu:
      for (float y : {-0.25f, 0.0f, 0.25f}) rect(-0.35f, y - 0.05f, 0.7f, 0.1f);
      break;
    case Image::Icon::Chart:
      // Each bar's top and height add up to 0.35, which puts all three on one base line.
      rect(-0.33f, -0.05f, 0.16f, 0.4f);
      rect(-0.08f, -0.35f, 0.16f, 0.7f);
      rect(0.17f, -0.2f, 0.16f, 0.55f);
      break;
    case Image::Icon::Circle: circle(m, 0.4f); break;
  }
}

void AddLabel(Builder& out, const Text& label, const FontMetrics& metrics, const std::string& src, const ColorMap* map) {
  const auto* rich = ComponentAs<RichText>(&label);
  // The map matches designed colours, so it has to come before the tint; a tinted colour would no
  // longer be found.
  const Color base = Shown(map, label.color, ColorUse::Ink) * label.tint;
  for (const TextRun& run : LayoutLabel(label, metrics)) {
    Color c = base;
    if (rich && !run.Link.empty()) c = Shown(map, rich->linkColor, ColorUse::Ink) * label.tint;
    DrawCommand& d = out.Add(DrawCommand::Kind::Text, c, src);
    d.rect = run.Box;
    d.text.assign(run.Text);
    d.fontSize = run.PixelSize;
    d.bold = run.Bold;
    d.link.assign(run.Link);
    if (rich && rich->underlineLinks && !run.Link.empty()) {
      const Rect box = run.Box;
      const float px = run.PixelSize;
      DrawCommand& u = out.Add(DrawCommand::Kind::Rect, c, src);
      // One pixel for every 14 of text size, rounded and at least 1: 28 pixel text gets a line of
      // 2.
      float thick = std::max(1.0f, std::round(px / 14));
      // Measured from the middle of the box, where the text is centred, so extra box height does
      // not push the line away from the letters.
      u.rect = {box.x, box.y + box.height / 2 + metrics.GlyphHeight(px) * 0.36f, box.width, thick};
    }
  }
}

void AddGraphic(Builder& out, Graphic& g, const FontMetrics& metrics, const ColorMap* map) {
  RectTransform* rt = g.rectTransform();
  if (!rt) return;
  // An invisible graphic adds no command. One that fades out fully therefore changes the command
  // count, and ChangedArea then asks for a full repaint.
  if (g.shownColor().a <= 0) return;
  const std::string& src = g.gameObject().Path();
  if (auto* label = ComponentAs<Text>(&g)) {
    AddLabel(out, *label, metrics, src, map);
    return;
  }
  auto* image = ComponentAs<Image>(&g);
  if (!image) return;
  // Before the tint: a pressed or disabled button darkens its themed colour.
  const Color c =
      Shown(map, g.color, ImageUse(image->icon != Image::Icon::None, image->icon == Image::Icon::Circle)) * g.tint;
  Rect r = rt->ScreenRect();
  if (image->icon != Image::Icon::None) {
    AddIcon(out, image->icon, r, c, src);
    return;
  }
  Canvas* canvas = rt->canvas();
  // The corner radius is in canvas units: 8 at a scale factor of 1.5 becomes 12 pixels.
  float radius = image->cornerRadius * (canvas ? canvas->scaleFactor() : 1);
  DrawCommand& d = out.Add(radius > 0 ? DrawCommand::Kind::RoundedRect : DrawCommand::Kind::Rect, c, src);
  d.rect = r;
  d.radius = radius;
}

// FNV-1a over the bytes that make a command look as it does.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Hashes the raw memory of the value, so T must have no padding and no pointers; otherwise equal
  // values could hash differently.
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
};

}  // namespace

// Starts from an empty list, so no storage is reused; a caller drawing every frame gains by
// keeping one list and passing it to the other overload.
DrawList BuildDrawList(Runtime& runtime, const FontMetrics& metrics) {
  DrawList list;
  BuildDrawList(runtime, metrics, list);
  return list;
}

void BuildDrawList(Runtime& runtime, const FontMetrics& metrics, DrawList& list) {
  list.width = runtime.screen().width;
  list.height = runtime.screen().height;
  // The list may still hold the last frame's background; without a camera the default has to
  // stand.
  list.clear = DrawList{}.clear;
  Builder out(list);
  // Scratch kept between frames (the draw runs on the main thread only).
  thread_local std::vector<WorldItem> items;
  thread_local std::vector<Canvas*> canvases;
  thread_local std::vector<Graphic*> graphics;
  const ColorMap* map = runtime.screen().colorMap;
  Camera* cam = Camera::Main(runtime);
  canvases.clear();
  CollectCanvasGraphics(runtime, canvases);
  // Run twice, round the world objects: a sortOrder of -1 lands beneath them, 0 or more on top.
  auto drawCanvases = [&](bool below) {
    for (Canvas* canvas : canvases) {
      if ((canvas->sortOrder < 0) != below) continue;
      graphics.clear();
      CollectGraphics(*canvas, graphics);
      for (Graphic* g : graphics) AddGraphic(out, *g, metrics, map);
    }
  };
  drawCanvases(true);
  // Without a camera there is no mapping from world to screen, so only canvases are drawn.
  if (cam) {
    list.clear = Shown(map, cam->backgroundColor, ColorUse::Ground);
    // The scratch list still points at components of the last frame, which may be gone by now.
    items.clear();
    for (auto& s : runtime.scenes())
      for (auto& r : s->roots()) CollectWorld(*r, items);
    // Larger z is drawn first and so lies behind. At equal z the higher sortingOrder ends on top,
    // and after that the object met later in the walk.
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
      if (a.z != b.z) return a.z > b.z;
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      return a.hierarchy < b.hierarchy;
    });
    for (const WorldItem& item : items) AddWorld(out, *cam, item, map);
  }
  drawCanvases(false);
}

namespace {

void Draw(const DrawCommand& d, Painter& p) {
  switch (d.kind) {
    case DrawCommand::Kind::Rect: p.FillRect(d.rect, d.color); break;
    case DrawCommand::Kind::RoundedRect: p.FillRoundedRect(d.rect, d.radius, d.color); break;
    case DrawCommand::Kind::Circle: p.FillCircle(d.rect.center(), d.radius, d.color); break;
    case DrawCommand::Kind::Polyline: p.Polyline(d.points, d.width, d.closed, d.color); break;
    case DrawCommand::Kind::Triangles: p.Triangles(d.points, d.color); break;
    case DrawCommand::Kind::Text: p.Text({d.rect.x, d.rect.y}, d.rect.height, d.text, d.fontSize, d.bold, d.color); break;
  }
}

}  // namespace

void Execute(const DrawList& list, Painter& p) {
  p.Begin(list.width, list.height, list.clear);
  for (const DrawCommand& d : list.commands) {
    Draw(d, p);
  }
  p.End();
}

namespace {

// An empty rectangle counts as nothing, not as a point at the origin; ChangedArea can so start
// from an empty area without stretching it to the corner.
Rect Union(const Rect& a, const Rect& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}

// Strict comparisons: rectangles that only share an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

Rect Grown(const Rect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// Whether two commands draw the same pixels (the source path and link only name them).
bool LooksTheSame(const DrawCommand& a, const DrawCommand& b) {
  // Floats are compared exactly, so the slightest move counts as a change. The sizes must be
  // compared before std::equal, which reads as many points from b as a has.
  return a.kind == b.kind && a.color == b.color && a.rect == b.rect && a.radius == b.radius && a.width == b.width &&
         a.closed == b.closed && a.fontSize == b.fontSize && a.bold == b.bold && a.text == b.text &&
         a.points.size() == b.points.size() &&
         std::equal(a.points.begin(), a.points.end(), b.points.begin(),
                    [](Vec2 p, Vec2 q) { return p.x == q.x && p.y == q.y; });
}

}  // namespace

// The box a command may touch on screen. Too large only costs some redrawing; too small would
// leave old pixels standing.
Rect Reach(const DrawCommand& d) {
  // Two pixels round every shape: whole-pixel rounding and the smooth edge's bands.
  constexpr float kEdge = 2;
  switch (d.kind) {
    case DrawCommand::Kind::Polyline:
    case DrawCommand::Kind::Triangles: {
      if (d.points.empty()) return {};
      float x0 = d.points[0].x, y0 = d.points[0].y, x1 = x0, y1 = y0;
      for (Vec2 p : d.points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
      // Half the stroke lies on either side of the points: a line from (10, 10) to (50, 10) of
      // width 6 grows by 5 into {5, 5, 50, 10}. Triangles have width 0 and get the edge alone.
      return Grown({x0, y0, x1 - x0, y1 - y0}, d.width / 2 + kEdge);
    }
    case DrawCommand::Kind::Text:
      // The rendered line can be taller than its box (centred in it) and overhang its measured
      // width by a glyph's side bearing: an em all round covers both.
      return Grown(d.rect, d.fontSize + kEdge);
    // Add leaves fontSize at 0 for these shapes, so only the edge is added.
    default: return Grown(d.rect, d.fontSize + kEdge);
  }
}

// nullopt means repaint everything; an empty rectangle means nothing visible changed. Commands are
// paired by position, so lists of different length are not compared further.
std::optional<Rect> ChangedArea(const DrawList& before, const DrawList& after) {
  if (before.width != after.width || before.height != after.height || !(before.clear == after.clear) ||
      before.commands.size() != after.commands.size())
    return std::nullopt;
  Rect area;
  for (size_t i = 0; i < after.commands.size(); ++i) {
    const DrawCommand &a = before.commands[i], &b = after.commands[i];
    if (LooksTheSame(a, b)) continue;
    // Both places count, the old one to erase and the new one to draw: a box moving from x 10..20
    // to 30..40 gives 8..42 with the edges.
    area = Union(area, Union(Reach(a), Reach(b)));
  }
  if (area.width <= 0 || area.height <= 0) return Rect{};
  // Whole pixels, inside the screen.
  const float x0 = std::max(0.0f, std::floor(area.x)), y0 = std::max(0.0f, std::floor(area.y));
  // Rounded outwards, so a partly covered pixel is repainted whole, and cut at the screen's
  // border.
  const float x1 = std::min(static_cast<float>(after.width), std::ceil(area.xMax()));
  const float y1 = std::min(static_cast<float>(after.height), std::ceil(area.yMax()));
  // Reached when everything that changed lies off the screen.
  if (x1 <= x0 || y1 <= y0) return Rect{};
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Redraws each command that reaches into the area, changed or not, in list order, since unchanged
// shapes may lie under or over the changed ones.
void Execute(const DrawList& list, Painter& p, const Rect& area) {
  p.BeginPart(list.width, list.height, list.clear, area);
  for (const DrawCommand& d : list.commands) {
    if (!Overlaps(Reach(d), area)) continue;
    Draw(d, p);
  }
  p.End();
}

// Covers what LooksTheSame compares, plus the size and background; source and link are left out,
// so renaming an object keeps the hash.
uint64_t DrawList::Hash() const {
  Hasher h;
  h.Value(width);
  h.Value(height);
  h.Value(clear);
  for (const DrawCommand& d : commands) {
    h.Value(d.kind);
    h.Value(d.color);
    h.Value(d.rect);
    h.Value(d.radius);
    h.Value(d.width);
    h.Value(d.closed);
    h.Value(d.fontSize);
    h.Value(d.bold);
    if (!d.points.empty()) h.Bytes(d.points.data(), d.points.size() * sizeof(Vec2));
    h.Bytes(d.text.data(), d.text.size());
    // The length marks where one command's text ends and the next command's bytes begin.
    h.Value(d.text.size());
  }
  return h.h;
}

// Matches whole path steps: "Menu" finds "Menu" and "Menu/Play" but not "MenuBar". The pointers
// lead into `commands` and hold only until the list is changed or rebuilt.
std::vector<const DrawCommand*> DrawList::From(const std::string& prefix) const {
  std::vector<const DrawCommand*> out;
  for (const DrawCommand& d : commands)
    if (d.source == prefix || (d.source.size() > prefix.size() && d.source.compare(0, prefix.size(), prefix) == 0 &&
                               d.source[prefix.size()] == '/'))
      out.push_back(&d);
  return out;
}

std::vector<const DrawCommand*> DrawList::Texts() const {
  std::vector<const DrawCommand*> out;
  for (const DrawCommand& d : commands)
    if (d.kind == DrawCommand::Kind::Text) out.push_back(&d);
  return out;
}

}  // namespace platform
