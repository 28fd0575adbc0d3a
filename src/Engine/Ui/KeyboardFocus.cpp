// KeyboardFocus.cpp: which controls Tab reaches, what the keys do, and where the ring goes.
#include "Engine/Ui/KeyboardFocus.h"

#include <algorithm>
#include <cmath>

#include "Engine/Ui/KeyTarget.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace Engine::Ui {

using platform::Component;
using platform::Key;

namespace {

// Lets the keyboard operate buttons and sliders. Once a key is pressed, Update rebuilds the list
// of reachable controls, applies the key to the focus, a slider or the board, and places the ring.
// The focus is stored as an object id and looked up in the fresh list, so a control that has
// vanished or been covered is simply not found. A pointer press leaves keyboard mode, which hides
// the ring but keeps the id for the next key.
bool IsControl(const Component& c) {
  if (!c.isActiveAndEnabled()) return false;
  if (auto* b = dynamic_cast<const platform::Button*>(&c)) return b->interactable;
  if (auto* s = dynamic_cast<const platform::Slider*>(&c)) return s->interactable;
  return false;
}

// What a tap on this graphic reaches: the first control on it or on a parent, as the event
// system finds it.
const platform::GameObject* TapOwner(const platform::Graphic* g) {
  for (const platform::GameObject* o = g ? &g->gameObject() : nullptr; o; o = o->parent())
    for (auto& c : o->components())
      if (c->isActiveAndEnabled() &&
          (dynamic_cast<platform::PointerClickHandler*>(c.get()) || dynamic_cast<platform::Slider*>(c.get())))
        return o;
  return nullptr;
}

void Collect(const platform::GameObject& o, std::vector<Component*>& out) {
  // An inactive object ends the walk for its whole subtree.
  if (!o.activeInHierarchy()) return;
  for (auto& c : o.components())
    if (IsControl(*c)) {
      out.push_back(c.get());
      // One entry per object, because the focus is an object id: with two entries of the same id,
      // Step would find the first each time and never move forward past the pair.
      break;
    }
  for (auto& child : o.children()) Collect(*child, out);
}

platform::Rect ScreenRectOf(const Component& c) {
  auto* rt = c.GetComponent<platform::RectTransform>();
  return rt ? rt->ScreenRect() : platform::Rect{};
}

}  // namespace

KeyboardFocus* KeyboardFocus::Get() { return platform::Runtime::Current().FindComponent<KeyboardFocus>(kObjectName); }

std::vector<Component*> KeyboardFocus::ReachableControls() const {
  std::vector<Component*> all;
  for (auto& s : runtime().scenes())
    for (auto& r : s->roots()) Collect(*r, all);
  const platform::EventSystem* events = platform::EventSystem::Current();
  const platform::Screen& screen = runtime().screen();
  std::vector<Component*> reachable;
  for (Component* c : all) {
    auto* rt = c->GetComponent<platform::RectTransform>();
    if (!rt || !rt->canvas()) continue;
    const platform::Vec2 p = rt->ScreenRect().center();
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(screen.width) || p.y >= static_cast<float>(screen.height))
      continue;
    // A control counts only if a tap at its centre would reach its own object, so one covered by
    // something else drops out. Without an event system this test is skipped.
    if (events && TapOwner(events->Raycast(p)) != &c->gameObject()) continue;
    reachable.push_back(c);
  }
  // Reading order: rows from the top (a few pixels count as one row), then left to right.
  std::stable_sort(reachable.begin(), reachable.end(), [](Component* a, Component* b) {
    const platform::Rect ra = ScreenRectOf(*a), rb = ScreenRectOf(*b);
    // Centres at y 101 and 107 both round to row 13 and are ordered by x; 109 gives row 14 and
    // comes later. Comparing rounded rows, not distances, keeps the ordering consistent, as the
    // sort requires.
    const long ya = std::lround(ra.center().y / 8), yb = std::lround(rb.center().y / 8);
    return ya != yb ? ya < yb : ra.x < rb.x;
  });
  return reachable;
}

Component* KeyboardFocus::focused() const {
  if (_focusedObject == 0) return nullptr;
  // Runs the full search, raycasts included, on each call while an object has the focus.
  for (Component* c : ReachableControls())
    if (c->gameObject().id() == _focusedObject) return c;
  return nullptr;
}

void KeyboardFocus::Step(const std::vector<Component*>& controls, int step) {
  if (controls.empty()) return;
  const int n = static_cast<int>(controls.size());
  auto at = std::find_if(controls.begin(), controls.end(),
                         [&](Component* c) { return c->gameObject().id() == _focusedObject; });
  // Without a focus, a forward step starts at the first control and a backward one at the last.
  // Adding n keeps the remainder from going negative: with 4 controls, back from 0 gives (0 - 1 +
  // 4) % 4 = 3, and forward from 3 gives 0.
  int i = at == controls.end() ? (step > 0 ? 0 : n - 1) : (static_cast<int>(at - controls.begin()) + step + n) % n;
  _focusedObject = controls[i]->gameObject().id();
}

void KeyboardFocus::Activate(Component& control) {
  // The same call a tap on it makes, so locks, sounds and telemetry stay as they are.
  if (auto* b = dynamic_cast<platform::Button*>(&control)) b->OnPointerClick(ScreenRectOf(control).center());
}

void KeyboardFocus::Update() {
  platform::Input& in = runtime().input();
  if (in.pointerDown()) _keyboardMode = false;
  const std::optional<Key> key = in.keyPressed();
  // Read after the pointer, so a key pressed in the same frame as a tap wins.
  if (key) _keyboardMode = true;
  // Nothing to do (and no raycasts) until the keyboard is used.
  if (!key && (!_keyboardMode || _focusedObject == 0)) {
    PlaceRing(nullptr);
    return;
  }
  const std::vector<Component*> controls = ReachableControls();
  Component* current = nullptr;
  for (Component* c : controls)
    if (c->gameObject().id() == _focusedObject) current = c;
  // Forgetting a control that is no longer reachable makes the next step start from an end of the
  // list.
  if (!current) _focusedObject = 0;
  auto* slider = dynamic_cast<platform::Slider*>(current);
  const bool board = _target && _target->WantsKeys();

  if (key) switch (*key) {
      case Key::Tab:
      case Key::TabBack:
        in.TakeKey(*key);
        Step(controls, *key == Key::Tab ? 1 : -1);
        break;
      case Key::Up:
      case Key::Down:
        in.TakeKey(*key);
        if (board) {
          // Drops the control focus so that the next Enter goes to the board; a focused control
          // would take it first.
          ClearFocus();
          _target->MoveFocus(*key == Key::Up ? -1 : 1);
        } else {
          Step(controls, *key == Key::Up ? -1 : 1);
        }
        break;
      case Key::Left:
      case Key::Right:
        // A focused slider takes these keys even while the board wants keys. With the board active
        // and no slider focused, the key is not taken.
        if (slider) {
          in.TakeKey(*key);
          // A slider from 0 to 50 without whole numbers moves by 5 a press.
          const float step = slider->wholeNumbers ? 1 : (slider->maxValue - slider->minValue) / 10;
          slider->SetValue(slider->value() + (*key == Key::Left ? -step : step));
        } else if (!board) {
          in.TakeKey(*key);
          Step(controls, *key == Key::Left ? -1 : 1);
        }
        break;
      case Key::Enter:
        in.TakeKey(*key);
        // With neither a focused control nor the board, Enter only focuses the first control; a
        // second Enter then presses it if it is a button.
        if (current)
          Activate(*current);
        else if (board)
          _target->Choose();
        else
          Step(controls, 1);
        break;
      default: break;  // the number keys belong to the menu
    }
  Component* shown = nullptr;
  // Searched again because the key may have moved or cleared the focus since `current` was found.
  for (Component* c : controls)
    if (c->gameObject().id() == _focusedObject) shown = c;
  PlaceRing(_keyboardMode ? shown : nullptr);
}

void KeyboardFocus::PlaceRing(Component* control) {
  if (!ring) return;
  platform::Canvas* canvas = ring->canvas();
  if (!control || !canvas) {
    if (ring->gameObject().activeSelf()) ring->gameObject().SetActive(false);
    return;
  }
  const float s = canvas->scaleFactor();
  const platform::Rect r = ScreenRectOf(*control);
  const float screenH = static_cast<float>(runtime().screen().height);
  ring->anchorMin = ring->anchorMax = ring->pivot = {0, 0};
  // Screen rectangles count y from the top, the ring from the bottom, hence the flip. With scale
  // 2, gap 4 and height 1000, a control at (100, 200) sized 300 by 80 puts the ring at (46, 356),
  // sized 158 by 48.
  ring->anchoredPosition = {r.x / s - ringGap, (screenH - r.y - r.height) / s - ringGap};
  ring->sizeDelta = {r.width / s + 2 * ringGap, r.height / s + 2 * ringGap};
  if (!ring->gameObject().activeSelf()) ring->gameObject().SetActive(true);
}

}  // namespace Engine::Ui
