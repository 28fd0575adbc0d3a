// Ui.cpp: rectangle layout, canvas scaling, button tints, slider values and tap delivery.
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace platform {

// --- RectTransform -----------------------------------------------------------------------

RectTransform* RectTransform::parentRect() const {
  // Only a found parent is cached; a null result is looked up again on the next call, so a
  // RectTransform that appears on the parent later is still picked up.
  if (_parentRect) return _parentRect;
  GameObject* p = gameObject().parent();
  _parentRect = p ? p->GetComponent<RectTransform>() : nullptr;
  return _parentRect;
}

Canvas* RectTransform::OwnCanvas() const {
  if (_ownCanvas) return _ownCanvas;
  _ownCanvas = GetComponent<Canvas>();
  return _ownCanvas;
}

Canvas* RectTransform::canvas() const {
  if (_canvas) return _canvas;
  // The search starts at the object itself, so for an object that carries a canvas this is its own
  // canvas, not the one around it.
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return _canvas = c;
  return nullptr;
}

// This rectangle inside its parent's, both in canvas coordinates.
Rect RectTransform::PlaceIn(const Rect& parent) const {
  // Anchors span a share of the parent and sizeDelta is added to it: in a parent 1000 wide,
  // anchors 0.25 to 0.75 with sizeDelta -20 give 1000 * 0.5 - 20 = 480.
  const float w = parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
  const float h = parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
  const float ax0 = parent.width * anchorMin.x, ax1 = parent.width * anchorMax.x;
  const float ay0 = parent.height * anchorMin.y, ay1 = parent.height * anchorMax.y;
  // The pivot point sits at the same fraction between the anchors as inside the rectangle.
  // Continuing the example with pivot 0.5 and no offset: 250 + 500 * 0.5 = 500, so the left edge
  // is at 500 - 240 = 260.
  const float px = parent.x + ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
  const float py = parent.y + ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::CanvasRect() const {
  // Walk up to the canvas once, then place each rectangle in its parent's on the way down:
  // linear in the depth of the tree (this runs for every element every frame).
  const RectTransform* chain[64];
  int n = 0;
  // Stays empty when no canvas is found on the way up; the chain is then placed from a zero-sized
  // parent at the origin.
  Rect r{0, 0, 0, 0};
  for (const RectTransform* cur = this; cur; cur = cur->parentRect()) {
    if (Canvas* c = cur->OwnCanvas()) {
      RectTransform* up = cur->parentRect();
      Canvas* outer = up ? up->canvas() : nullptr;
      if (outer) {
        // Nested: its place in the parent, in the parent's units, turned into its own.
        const Rect p = cur->PlaceIn(up->CanvasRect());
        // Converts outer units to this canvas's units through pixels: with scales 1 and 0.5, k is
        // 2, and a width of 100 outer units (100 pixels) becomes 200 units here.
        const float k = outer->scaleFactor() / c->scaleFactor();
        r = {p.x * k, p.y * k, p.width * k, p.height * k};
      } else {
        // An outermost canvas covers the whole screen, whatever its own anchors and sizeDelta say.
        Vec2 s = c->size();
        r = {0, 0, s.x, s.y};
      }
      break;
    }
    if (n == 64) break;  // deeper than any user interface: place from here
    chain[n++] = cur;
  }
  while (n > 0) r = chain[--n]->PlaceIn(r);
  return r;
}

Rect RectTransform::rect() const {
  Rect r = CanvasRect();
  // The pivot becomes the origin: a width of 200 with pivot.x 0.25 runs from -50 to 150.
  return {-r.width * pivot.x, -r.height * pivot.y, r.width, r.height};
}

Rect RectTransform::ScreenRect() const {
  Canvas* c = canvas();
  if (!c) return {};
  float s = c->scaleFactor();
  Rect r = CanvasRect();
  float screenH = static_cast<float>(runtime().screen().height);
  // Flips y: the top edge in canvas units, r.y + r.height, becomes the distance from the top of
  // the screen. With height 1920, scale 2, y 100 and height 50, the result is 1920 - 300 = 1620.
  return {r.x * s, screenH - (r.y + r.height) * s, r.width * s, r.height * s};
}

// --- Canvas ------------------------------------------------------------------------------

float Canvas::scaleFactor() const {
  const Screen& sc = runtime().screen();
  const ScaleInputs in{sc.width, sc.height, referenceResolution, screenMatchMode, matchWidthOrHeight};
  // The key holds every value Compute reads, so the public fields may change at any time without a
  // reset call. An input added to Compute must be added to ScaleInputs too, or a stale scale is
  // returned. The initial 0 forces the first computation.
  if (_scale > 0 && in == _scaleInputs) return _scale;
  _scaleInputs = in;
  _scale = Compute(sc);
  return _scale;
}

float Canvas::Compute(const Screen& sc) const {
  const float sw = static_cast<float>(sc.width) / referenceResolution.x;
  const float sh = static_cast<float>(sc.height) / referenceResolution.y;
  // The smaller ratio lets both reference sides fit: for 1080 x 1920 on a 1080 x 2400 screen the
  // ratios are 1 and 1.25, so the scale is 1 and the canvas is 2400 units high.
  if (screenMatchMode == ScreenMatchMode::Expand) return std::min(sw, sh);
  float lw = std::log2(sw);
  float lh = std::log2(sh);
  // Blending logarithms gives a geometric mean: ratios 2 and 1 at 0.5 yield about 1.41, not 1.5.
  return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

Vec2 Canvas::size() const {
  const Screen& sc = runtime().screen();
  float s = scaleFactor();
  return {sc.width / s, sc.height / s};
}

namespace {
void Collect(const GameObject& o, std::vector<Graphic*>& out) {
  if (!o.activeInHierarchy()) return;
  // An object's own graphics go in before its children's, so children draw over their parent. A
  // disabled graphic drops out alone, while an inactive object takes its whole subtree with it.
  for (auto& c : o.components())
    if (auto* g = ComponentAs<Graphic>(c.get()); g && g->enabled() && !g->destroyed()) out.push_back(g);
  for (auto& ch : o.children()) Collect(*ch, out);
}

void FindCanvases(const GameObject& o, std::vector<Canvas*>& out) {
  if (!o.activeInHierarchy()) return;
  // A disabled canvas does not end the descent, so an enabled canvas below it is listed in its own
  // right.
  if (auto* c = o.GetComponent<Canvas>(); c && c->enabled()) {
    out.push_back(c);
    return;  // nested canvases draw with their parent
  }
  for (auto& ch : o.children()) FindCanvases(*ch, out);
}
}  // namespace

void CollectCanvasGraphics(Runtime& runtime, std::vector<Canvas*>& canvases) {
  for (auto& s : runtime.scenes())
    for (auto& r : s->roots()) FindCanvases(*r, canvases);
  // Stability matters: canvases with equal sortOrder keep their scene and hierarchy order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
}

void CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out) { Collect(canvas.gameObject(), out); }

// --- Button ------------------------------------------------------------------------------

void Button::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  // Set directly, so a new button shows its state at once instead of fading into it.
  if (targetGraphic) targetGraphic->tint = interactable ? normalColor : disabledColor;
}

void Button::OnPointerClick(Vec2) {
  if (interactable && isActiveAndEnabled() && onClick) onClick();
}

void Button::Update() {
  if (_pressed && !runtime().input().pointerHeld()) _pressed = false;
  if (!targetGraphic) return;
  Color target = !interactable ? disabledColor : _pressed ? pressedColor : normalColor;
  Color& t = targetGraphic->tint;
  if (t == target) return;
  // Move towards the state's tint so that the whole fade takes fadeDuration.
  float dt = runtime().time().unscaledDeltaTime;
  // The step is a share of the full 0 to 1 channel range: with fadeDuration 0.1 and a frame of
  // 0.016 s it is 0.16, so a channel going from 1 to 0.85 arrives in one frame.
  float step = fadeDuration > 0 ? std::min(1.0f, dt / fadeDuration) : 1.0f;
  auto approach = [step](float from, float to) {
    float d = to - from;
    return std::fabs(d) <= step ? to : from + (d > 0 ? step : -step);
  };
  t = {approach(t.r, target.r), approach(t.g, target.g), approach(t.b, target.b), approach(t.a, target.a)};
}

// --- Slider ------------------------------------------------------------------------------

float Slider::Clamp(float v) const {
  // Ordering the bounds keeps std::clamp's precondition when minValue is above maxValue, as in a
  // reversed slider.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  v = Clamp(v);
  // A drag sets the value every frame, so this keeps onValueChanged to real changes. The new value
  // is stored before the callback, which can therefore read it through value().
  if (v == _value) return;
  _value = v;
  UpdateVisuals();
  if (onValueChanged) onValueChanged(_value);
}

void Slider::SetValueWithoutNotify(float v) {
  _value = Clamp(v);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (fillRect) fillRect->anchorMax.x = n;
  // Moving both anchors together shifts the handle without changing its width.
  if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = n;
}

float Slider::normalizedValue() const {
  // Guards the division for an empty range. Reversed bounds work: value 4 between 10 and 0 gives
  // -6 / -10 = 0.6.
  return maxValue == minValue ? 0 : (_value - minValue) / (maxValue - minValue);
}

void Slider::SetFromScreenPoint(Vec2 p) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt || !interactable) return;
  Rect r = rt->ScreenRect();
  // A pointer past either end gives that end's value. For a rectangle at x 100, 200 wide, a
  // pointer at 150 gives 0.25, which is 2 on a range of 0 to 8.
  float n = r.width > 0 ? std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f) : 0;
  SetValue(minValue + n * (maxValue - minValue));
}

// --- EventSystem -------------------------------------------------------------------------

EventSystem* EventSystem::Current() {
  for (auto& s : Runtime::Current().scenes())
    for (auto& r : s->roots())
      if (auto* e = r->GetComponentInChildren<EventSystem>()) return e;
  return nullptr;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 p) const {
  std::vector<Canvas*> canvases;
  CollectCanvasGraphics(runtime(), canvases);
  std::vector<Graphic*> hits;
  // Both loops run against the draw order, so what is drawn last comes first in the result.
  for (auto cit = canvases.rbegin(); cit != canvases.rend(); ++cit) {
    std::vector<Graphic*> gs;
    CollectGraphics(**cit, gs);
    for (auto it = gs.rbegin(); it != gs.rend(); ++it) {
      Graphic* g = *it;
      if (!g->raycastTarget) continue;
      auto* rt = g->rectTransform();
      if (!rt) continue;
      Rect r = rt->ScreenRect();
      if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) hits.push_back(g);
    }
  }
  return hits;
}

Graphic* EventSystem::Raycast(Vec2 p) const {
  auto hits = RaycastAll(p);
  return hits.empty() ? nullptr : hits.front();
}

namespace {
// The click handler or slider on the hit object or the nearest parent that has one.
Component* HandlerFor(Graphic* g) {
  for (GameObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent()) {
    for (auto& c : o->components()) {
      // Disabled handlers are passed over and the search goes on to the parents. A button that is
      // merely not interactable is still found here and takes the tap without acting on it.
      if (!c->isActiveAndEnabled()) continue;
      if (dynamic_cast<PointerClickHandler*>(c.get()) || dynamic_cast<Slider*>(c.get())) return c.get();
    }
  }
  return nullptr;
}
}  // namespace

bool EventSystem::ControlAt(Vec2 screenPixels) const { return HandlerFor(Raycast(screenPixels)) != nullptr; }

void EventSystem::Update() {
  Input& in = runtime().input();
  Vec2 pos = in.pointerPosition();
  if (in.pointerDown()) {
    Component* h = HandlerFor(Raycast(pos));
    // The id is kept instead of a pointer, so an object destroyed before the release simply fails
    // to match.
    _pressedObject = h ? h->gameObject().id() : 0;
    _pressPosition = pos;
    _dragging = nullptr;
    if (auto* s = dynamic_cast<Slider*>(h)) {
      _dragging = s;
      s->SetFromScreenPoint(pos);
    } else if (auto* b = dynamic_cast<Button*>(h)) {
      b->SetPressed(b->interactable);
    }
  }
  if (_dragging) {
    // The slider may have gone with its scene since the press.
    Component* h = HandlerFor(Raycast(_pressPosition));
    // The old pointer is only compared, never followed, until a fresh lookup at the press position
    // returns the same slider. Anything that now covers that point also ends the drag.
    if (h != _dragging) _dragging = nullptr;
  }
  if (_dragging && in.pointerHeld()) _dragging->SetFromScreenPoint(pos);
  // Runs after the press block, so a press already released within the same frame still clicks.
  // Releasing over another handler's object clicks nothing.
  if (!in.pointerHeld() && _pressedObject != 0) {
    Component* h = HandlerFor(Raycast(pos));
    if (h && h->gameObject().id() == _pressedObject && !dynamic_cast<Slider*>(h)) {
      if (auto* click = dynamic_cast<PointerClickHandler*>(h)) click->OnPointerClick(pos);
    }
    _pressedObject = 0;
    _dragging = nullptr;
  }
}

}  // namespace platform
