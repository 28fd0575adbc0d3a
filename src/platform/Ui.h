// Ui.h: the user-interface layer: canvas, rectangles with anchors, graphics, buttons, slider.
//
// A Canvas sits on a root object and covers the screen; it is scaled from a reference
// resolution. A canvas nested in another keeps its place in its parent's layout and scales
// what lies under it by its own reference (a dialog that must stay legible on small screens). Every UI element carries a RectTransform whose rectangle is placed inside its
// parent's by anchors (fractions of the parent), pivot, anchored position and size delta, in
// canvas units with y up. Graphics draw in hierarchy order within a canvas; canvases draw by
// sortOrder above the world. Taps go to the top-most graphic with raycastTarget set.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"  // the inline component lookups need its template definitions
#include "platform/Math.h"

namespace platform {

class Canvas;
class FontMetrics;
struct Screen;
struct TextRun;

class RectTransform : public Component {
 public:
  using RoleClass = RectTransform;
  static constexpr Role kRole = Role::RectTransform;
  RectTransform() : Component(kRole) {}
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Fills the parent exactly.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
  }
  // This rectangle in its own coordinates (relative to the pivot), canvas units.
  Rect rect() const;
  // This rectangle in canvas coordinates (origin at the canvas's lower-left corner).
  Rect CanvasRect() const;
  // This rectangle on screen, in pixels with the origin at the top-left corner.
  Rect ScreenRect() const;
  Canvas* canvas() const;
  RectTransform* parentRect() const;

 private:
  Rect PlaceIn(const Rect& parent) const;
  Canvas* OwnCanvas() const;
  // Lookups cached once found: parents outlive their children, and a component goes only
  // with its object, so nothing found can go first.
  mutable Canvas* _ownCanvas = nullptr;
  mutable RectTransform* _parentRect = nullptr;
  mutable Canvas* _canvas = nullptr;
};

class Canvas : public Component {
 public:
  using RoleClass = Canvas;
  static constexpr Role kRole = Role::Canvas;
  Canvas() : Component(kRole) {}
  enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blends width and height by matchWidthOrHeight
    Expand,              // the whole reference rectangle fits: the canvas grows in one direction
  };
  Vec2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;  // 0 follows width, 1 follows height (logarithmic blend)
  int sortOrder = 0;  // negative: drawn below the world (a scene's ground)

  float scaleFactor() const;  // screen pixels per canvas unit
  Vec2 size() const;          // the canvas in canvas units (the screen divided by the scale)

 private:
  // Asked for by every element drawn, every frame: kept while its inputs stay the same.
  struct ScaleInputs {
    int width = 0, height = 0;
    Vec2 reference;
    ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
    float match = 0;
    bool operator==(const ScaleInputs&) const = default;
  };
  float Compute(const Screen& screen) const;
  mutable ScaleInputs _scaleInputs;
  mutable float _scale = 0;
};

// Base of what a canvas draws. The colour shown is color × tint (tint is a button's state).
class Graphic : public Component {
 public:
  using RoleClass = Graphic;
  static constexpr Role kRole = Role::Graphic;
  Graphic() : Component(kRole) {}
  Color color{1, 1, 1, 1};
  Color tint{1, 1, 1, 1};
  bool raycastTarget = true;
  Color shownColor() const { return color * tint; }
  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
};

// A filled rectangle, optionally with rounded corners, or a simple vector icon.
class Image : public Graphic {
 public:
  using RoleClass = Image;
  static constexpr Role kRole = Role::Image;
  Image() { SetRole(kRole); }
  enum class Icon { None, Play, Check, Cross, Gear, Info, Menu, Chart, Circle };
  float cornerRadius = 0;  // canvas units
  Icon icon = Icon::None;  // drawn inside the rectangle in `color` when set
};

class Text : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  enum class VAlign { Top, Middle, Bottom };
  std::string text;
  float fontSize = 40;  // canvas units
  Align align = Align::Center;
  VAlign valign = VAlign::Middle;
  bool bold = false;
  bool wrap = true;
  float lineSpacing = 1.2f;
  // Labels of one kind side by side (two buttons' words, a row of choices): a larger text size
  // grows them alike, as far as the tightest of them fits. Shared by the members; the scene
  // that builds them keeps them alive together.
  struct SizeGroup {
    std::vector<const Text*> members;
  };
  std::shared_ptr<SizeGroup> sizeGroup;
  // Puts `labels` in one size group.
  static void GrowAlike(std::initializer_list<Text*> labels);
  using RoleClass = Text;
  static constexpr Role kRole = Role::Text;
  Text() {
    raycastTarget = false;
    SetRole(kRole);
  }

 private:
  friend const std::vector<TextRun>& LayoutLabel(const Text& label, const FontMetrics& metrics);
  struct LayoutCache;
  // The last layout and what it was made from: labels are laid out every frame for drawing,
  // and most never change.
  mutable std::shared_ptr<LayoutCache> _layout;
};

// Something that reacts to a tap on its graphic (or on a child's).
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  // `screenPixels` is where the tap landed.
  virtual void OnPointerClick(Vec2 screenPixels) = 0;
};

class Button : public Component, public PointerClickHandler {
 public:
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.85f, 0.85f, 0.85f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration = 0.1f;  // seconds for the tint to follow a state change
  Graphic* targetGraphic = nullptr;  // defaults to the graphic on the same object
  std::function<void()> onClick;

  void OnPointerClick(Vec2 screenPixels) override;
  void SetPressed(bool pressed) { _pressed = pressed; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool _pressed = false;
};

class Slider : public Component {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  std::function<void(float)> onValueChanged;
  // Optional parts that follow the value: the fill's right edge and the handle's anchors.
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;

  float value() const { return _value; }
  void SetValue(float v);                     // clamps, rounds, notifies on change
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  // Sets the value from a pointer position over the slider's rectangle.
  void SetFromScreenPoint(Vec2 screenPixels);

 protected:
  void Update() override { UpdateVisuals(); }

 private:
  float Clamp(float v) const;
  void UpdateVisuals();
  float _value = 0;
};

// Delivers taps to the top-most UI element; drags move sliders. One per start scene.
class EventSystem : public Component {
 public:
  int pixelDragThreshold = 10;

  static EventSystem* Current();
  // The top-most raycast target under a screen point, or nullptr.
  Graphic* Raycast(Vec2 screenPixels) const;
  // Every raycast target, top-most first (for drivers and tests).
  std::vector<Graphic*> RaycastAll(Vec2 screenPixels) const;
  // Whether a press there goes to a control (a button, a slider, a click handler) of the
  // user interface: what lies under the canvases then gets none of it.
  bool ControlAt(Vec2 screenPixels) const;

 protected:
  void Update() override;

 private:
  uint64_t _pressedObject = 0;  // the object whose handler took the press
  Slider* _dragging = nullptr;
  Vec2 _pressPosition{};
};

// The canvases of the loaded scenes, back to front, with their graphics in draw order.
void CollectCanvasGraphics(class Runtime& runtime, std::vector<Canvas*>& canvases);
void CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out);

}  // namespace platform
