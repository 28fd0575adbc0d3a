// DemoScene.cpp: world sprites and a line, then a canvas with shapes, text, rich text with two
// links, a button, a slider and the icons.
#include "scenes/DemoScene.h"

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/RichText.h"
#include "platform/ShareSheet.h"
#include "platform/SpriteRenderer.h"
#include "platform/Ui.h"
#include "platform/UrlOpener.h"
#include "scenes/UiBuild.h"

namespace scenes {

using namespace platform;

namespace {

// Opens the link under a tap.
class DemoLinks : public Component, public PointerClickHandler {
 public:
  // The label is looked up on the same object, so this component belongs beside a RichText.
  // Without one, or with no link under the tap, nothing happens; without an opener service the tap
  // is only logged.
  void OnPointerClick(Vec2 p) override {
    auto* label = GetComponent<RichText>();
    auto link = label ? label->LinkAt(p) : std::nullopt;
    if (!link) return;
    Log().info("demo link tapped: {}", *link);
    if (auto* opener = runtime().TryService<UrlOpener>()) opener->Open(*link);
  }
};

using ui::Element;

// Returns the new image so that callers can change what the arguments don't cover, as the slider
// does with raycastTarget.
Image& AddImage(GameObject& o, Color c, float cornerRadius = 0, Image::Icon icon = Image::Icon::None) {
  auto& img = o.AddComponent<Image>();
  img.color = c;
  img.cornerRadius = cornerRadius;
  img.icon = icon;
  return img;
}

Text& AddText(GameObject& o, const std::string& s, float size, Color c, bool bold = false) {
  auto& t = o.AddComponent<Text>();
  t.text = s;
  t.fontSize = size;
  t.color = c;
  t.bold = bold;
  return t;
}

// The three figures stand side by side on one band, y from -6 to -4.4. The square covers x from -3
// to -1.4 (centre -2.2, half of 1.6 each way), the disc -0.8 to 0.8 and the zigzag 1.4 to 3.2.
void BuildWorld(Scene& scene) {
  auto& cam = scene.CreateRoot("Main Camera").AddComponent<Camera>();
  cam.orthographicSize = 8;
  cam.backgroundColor = Color::Hex(0xF4F1EA);
  auto& world = scene.CreateRoot("World");
  auto& square = world.CreateChild("Square");
  square.transform().localPosition = {-2.2f, -5.2f, 0};
  auto& sq = square.AddComponent<SpriteRenderer>();
  sq.color = Color::Hex(0xE4572E);
  sq.size = {1.6f, 1.6f};
  auto& disc = world.CreateChild("Disc");
  disc.transform().localPosition = {0, -5.2f, -1};  // in front of the square's z
  auto& dc = disc.AddComponent<SpriteRenderer>();
  dc.shape = SpriteRenderer::Shape::Circle;
  dc.color = Color::Hex(0x17BEBB);
  dc.size = {1.6f, 1.6f};
  auto& line = world.CreateChild("Zigzag").AddComponent<LineRenderer>();
  line.points = {{1.4f, -6}, {2.0f, -4.4f}, {2.6f, -6}, {3.2f, -4.4f}};
  line.width = 0.12f;
  line.color = Color::Hex(0x2E282A);
}

void BuildCanvas(Scene& scene) {
  auto& root = scene.CreateRoot("Canvas");
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>();
  scene.CreateRoot("EventSystem").AddComponent<EventSystem>();
  auto& click = scene.CreateRoot("Audio").AddComponent<AudioSource>();
  click.clip = "click";

  const Color ink = Color::Hex(0x2E282A), accent = Color::Hex(0x3D5A80);
  auto& header = Element(root, "Header", {0, 1}, {1, 1}, {0, -80}, {0, 160});
  AddImage(header, accent);
  AddText(Element(header, "Title", {0, 0}, {1, 1}), "Tintorix primitives", 64, {1, 1, 1, 1}, true);

  // The children divide the strip by anchors alone: three shares of 0.3 with gaps of 0.05 between
  // them, at any screen width.
  auto& shapes = Element(root, "Shapes", {0, 1}, {1, 1}, {0, -330}, {-80, 260});
  AddImage(Element(shapes, "Rect", {0, 0}, {0.3f, 1}), Color::Hex(0xFFC857));
  AddImage(Element(shapes, "Rounded", {0.35f, 0}, {0.65f, 1}), Color::Hex(0x76B041), 48);
  // A circle comes from the icon, not from a corner radius, which stays 0.
  AddImage(Element(shapes, "Round", {0.7f, 0}, {1, 1}), Color::Hex(0x9B5DE5), 0, Image::Icon::Circle);

  // Three bands stacked without gaps: the top 0.4 for the wrapping label, then 0.25 for the bold
  // line, and 0.35 for the links.
  auto& texts = Element(root, "Texts", {0, 1}, {1, 1}, {0, -640}, {-80, 300});
  auto& plain = AddText(Element(texts, "Plain", {0, 0.6f}, {1, 1}), "A text label that wraps inside its rectangle when the line is full.", 44, ink);
  plain.align = Text::Align::Left;
  auto& bold = AddText(Element(texts, "Bold", {0, 0.35f}, {1, 0.6f}), "Bold text", 48, ink, true);
  bold.align = Text::Align::Left;
  auto& richObject = Element(texts, "Links", {0, 0}, {1, 0.35f});
  auto& rich = richObject.AddComponent<RichText>();
  rich.text = "Read the <link=\"https://tintorix.example/privacy\">policy</link> or <b>mail</b> "
              "<link=\"mailto:hello@tintorix.example\">us</link>";
  rich.fontSize = 44;
  rich.color = ink;
  rich.align = Text::Align::Left;
  // On the same object as the RichText, where OnPointerClick looks for it.
  richObject.AddComponent<DemoLinks>();

  auto& button = Element(root, "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {560, 140});
  AddImage(button, accent, 30);
  auto& label = AddText(Element(button, "Label", {0, 0}, {1, 1}), "Copy a text", 48, {1, 1, 1, 1}, true);
  auto& b = button.AddComponent<Button>();
  // The label, the button and the sound are captured by reference, which holds because the scene's
  // objects own them, not this function. The inner callback may run on a later frame, so the label
  // must still exist then. Without a share sheet the button only clicks.
  b.onClick = [&label, &b, &click] {
    click.Play();
    if (auto* share = b.runtime().TryService<ShareSheet>())
      share->Share("Tintorix demo", "Tintorix", [&label](bool shared) { label.text = shared ? "Copied" : "Not shared"; });
  };

  auto& sliderObject = Element(root, "Slider", {0.1f, 0.5f}, {0.9f, 0.5f}, {0, -200}, {0, 60});
  AddImage(Element(sliderObject, "Track", {0, 0.35f}, {1, 0.65f}), Color::Hex(0xD8D4CC), 9);
  auto& fill = Element(sliderObject, "Fill", {0, 0.35f}, {0.5f, 0.65f});
  // The fill and the handle let the pointer through, so that a press on them reaches the slider's
  // own image.
  AddImage(fill, accent, 9).raycastTarget = false;
  auto& handle = Element(sliderObject, "Handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {60, 60});
  AddImage(handle, ink, 0, Image::Icon::Circle).raycastTarget = false;
  auto& slider = sliderObject.AddComponent<Slider>();
  // Alpha 0 keeps it invisible; it is there as a target, since the track covers only the middle
  // 0.3 of the height.
  AddImage(sliderObject, {0, 0, 0, 0});  // catches taps over the whole slider
  slider.fillRect = fill.GetComponent<RectTransform>();
  slider.handleRect = handle.GetComponent<RectTransform>();
  // The rects are assigned first, so the slider has both parts when it gets its starting value.
  slider.SetValueWithoutNotify(0.6f);

  auto& icons = Element(root, "Icons", {0, 0}, {1, 0}, {0, 620}, {-80, 120});
  // `all` and `names` run in parallel, and the loop and the divisor count their 8 entries; a new
  // icon needs all of these changed.
  const Image::Icon all[] = {Image::Icon::Play, Image::Icon::Check, Image::Icon::Cross, Image::Icon::Gear,
                             Image::Icon::Info, Image::Icon::Menu,  Image::Icon::Chart, Image::Icon::Circle};
  const char* names[] = {"Play", "Check", "Cross", "Gear", "Info", "Menu", "Chart", "Circle"};
  for (int i = 0; i < 8; ++i) {
    // Each icon gets an eighth of the width: the fourth, Gear (i = 3), runs from 0.375 to 0.5.
    float a = static_cast<float>(i) / 8;
    AddImage(Element(icons, names[i], {a, 0}, {a + 0.125f, 1}), ink, 0, all[i]);
  }
}

void BuildDemo(Scene& scene) {
  BuildWorld(scene);
  BuildCanvas(scene);
}

}  // namespace

// BuildDemo is handed over as a function; the scene to fill arrives as its argument.
void RegisterDemo(Runtime& runtime) { runtime.RegisterScene(kDemoScene, BuildDemo); }

}  // namespace scenes
