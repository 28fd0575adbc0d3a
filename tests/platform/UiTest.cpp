// UiTest.cpp: rectangle layout in canvas and screen space, and taps reaching the top-most button.
#include <gtest/gtest.h>

#include "platform/Camera.h"
#include "platform/RichText.h"
#include "platform/Ui.h"
#include "support/Fixtures.h"

using namespace platform;
using testing_support::RuntimeFixture;

namespace {

class UiTest : public RuntimeFixture {
 protected:
  UiTest() {
    runtime.screen().width = 1080;
    runtime.screen().height = 1920;
    auto& root = Create("Canvas");
    root.AddComponent<RectTransform>();
    canvas = &root.AddComponent<Canvas>();
    Create("EventSystem").AddComponent<EventSystem>();
    canvasObject = &root;
  }
  GameObject& Element(GameObject& parent, const std::string& name, Vec2 amin, Vec2 amax) {
    auto& o = parent.CreateChild(name);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = amin;
    rt.anchorMax = amax;
    rt.sizeDelta = {0, 0};
    return o;
  }
  Canvas* canvas = nullptr;
  GameObject* canvasObject = nullptr;
};

TEST_F(UiTest, AnchorsPlaceRectanglesInCanvasAndScreenSpace) {
  auto& header = Element(*canvasObject, "Header", {0, 0.9f}, {1, 1});
  auto& button = header.CreateChild("Button");
  auto& rt = button.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0.5f};
  rt.pivot = {0, 0.5f};
  rt.anchoredPosition = {20, 0};
  rt.sizeDelta = {100, 80};
  Rect h = header.GetComponent<RectTransform>()->CanvasRect();
  EXPECT_NEAR(h.y, 1728, 1e-3);
  EXPECT_NEAR(h.height, 192, 1e-3);
  Rect b = rt.CanvasRect();
  EXPECT_NEAR(b.x, 20, 1e-3);
  EXPECT_NEAR(b.y, 1728 + 96 - 40, 1e-3);
  // On a half-size screen the canvas scales by 0.5; screen y runs downwards.
  runtime.screen().width = 540;
  runtime.screen().height = 960;
  Rect s = rt.ScreenRect();
  EXPECT_NEAR(s.x, 10, 1e-3);
  EXPECT_NEAR(s.width, 50, 1e-3);
  EXPECT_NEAR(s.y, 960 - (1728 + 96 + 40) * 0.5f, 1e-3);
}

// Expand fits the whole reference on every screen: a wide screen widens the canvas, a tall one
// heightens it, and the blend of width and height (the default) can cut the reference off.
TEST_F(UiTest, ExpandKeepsTheWholeReferenceOnEveryScreen) {
  struct Case {
    int width, height;
    float scale;
    Vec2 size;
  };
  const Case cases[] = {
      {1080, 1920, 1, {1080, 1920}},
      {1920, 1080, 0.5625f, {3413.33f, 1920}},  // landscape: the column stays a phone's width
      {1080, 2340, 1, {1080, 2340}},            // taller than the reference: more height
      {360, 640, 1 / 3.0f, {1080, 1920}},
  };
  canvas->screenMatchMode = Canvas::ScreenMatchMode::Expand;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    runtime.screen().width = c.width;
    runtime.screen().height = c.height;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
    EXPECT_NEAR(canvas->size().x, c.size.x, 0.05);
    EXPECT_NEAR(canvas->size().y, c.size.y, 0.05);
  }
  runtime.screen().width = 1920;
  runtime.screen().height = 1080;
  canvas->screenMatchMode = Canvas::ScreenMatchMode::MatchWidthOrHeight;
  EXPECT_NEAR(canvas->size().y, 1080, 0.05) << "the blend: 1920 units of height would not fit";
}

// A canvas nested in another keeps its place in the parent's layout and scales its own
// children: here twice as large on screen as the parent's units.
TEST_F(UiTest, ANestedCanvasKeepsItsPlaceAndScalesItsChildren) {
  auto& panel = Element(*canvasObject, "Panel", {0, 0.5f}, {1, 1});  // the upper half
  auto& nested = panel.AddComponent<Canvas>();
  nested.referenceResolution = {540, 960};
  auto& child = panel.CreateChild("Child");
  auto& rt = child.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
  rt.sizeDelta = {100, 50};
  EXPECT_FLOAT_EQ(nested.scaleFactor(), 2);
  Rect s = rt.ScreenRect();
  EXPECT_NEAR(s.width, 200, 1e-3) << "in the nested canvas's units";
  EXPECT_NEAR(s.height, 100, 1e-3);
  EXPECT_NEAR(s.x + s.width / 2, 540, 1e-3) << "centred in the panel";
  EXPECT_NEAR(s.y + s.height / 2, 480, 1e-3) << "the panel is the screen's upper half";
  // The panel slides as a dialog does: its anchors move, and its content with it.
  panel.GetComponent<RectTransform>()->anchorMin.y -= 0.5f;
  panel.GetComponent<RectTransform>()->anchorMax.y -= 0.5f;
  EXPECT_NEAR(rt.ScreenRect().y + 50, 1440, 1e-3);
}

TEST_F(UiTest, ATapReachesOnlyTheTopMostButton) {
  int below = 0, above = 0;
  auto& lower = Element(*canvasObject, "Lower", {0, 0}, {1, 1});
  lower.AddComponent<Image>();
  lower.AddComponent<Button>().onClick = [&] { ++below; };
  auto& upper = Element(*canvasObject, "Upper", {0.25f, 0.25f}, {0.75f, 0.75f});
  upper.AddComponent<Image>();
  upper.AddComponent<Button>().onClick = [&] { ++above; };
  runtime.input().QueuePress({540, 960});
  runtime.input().QueueRelease({540, 960});
  Step();
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  runtime.input().QueuePress({10, 10});
  runtime.input().QueueRelease({10, 10});
  Step();
  EXPECT_EQ(below, 1);
  // A disabled button swallows the tap without acting.
  upper.GetComponent<Button>()->interactable = false;
  runtime.input().QueuePress({540, 960});
  runtime.input().QueueRelease({540, 960});
  Step();
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 1);
}

// A click is a press and a release on the same object: a finger that slides from one button
// to another and lifts there clicks neither.
TEST_F(UiTest, APressAndAReleaseOnDifferentObjectsIsNoClick) {
  int left = 0, right = 0;
  auto& a = Element(*canvasObject, "Left", {0, 0}, {0.5f, 1});
  a.AddComponent<Image>();
  a.AddComponent<Button>().onClick = [&] { ++left; };
  auto& b = Element(*canvasObject, "Right", {0.5f, 0}, {1, 1});
  b.AddComponent<Image>();
  b.AddComponent<Button>().onClick = [&] { ++right; };
  const Vec2 onLeft{200, 960}, onRight{800, 960};
  const struct Case {
    const char* name;
    Vec2 release;
    int left, right;  // clicks after it
  } cases[] = {{"slid to the other button", onRight, 0, 0}, {"lifted where it went down", onLeft, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime.input().QueuePress(onLeft);
    Step();
    runtime.input().QueueMove(c.release);
    runtime.input().QueueRelease(c.release);
    Step();
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
  }
}

TEST_F(UiTest, CameraConvertsScreenPixelsToWorldUnits) {
  auto& cam = Create("Camera").AddComponent<Camera>();
  cam.orthographicSize = 5;
  runtime.screen().width = 500;
  runtime.screen().height = 1000;
  EXPECT_FLOAT_EQ(cam.worldWidth(), 5);
  Vec3 w = cam.ScreenToWorldPoint({500, 0});
  EXPECT_FLOAT_EQ(w.x, 2.5f);
  EXPECT_FLOAT_EQ(w.y, 5);
  Vec2 back = cam.WorldToScreenPoint({0, 0, 0});
  EXPECT_FLOAT_EQ(back.x, 250);
  EXPECT_FLOAT_EQ(back.y, 500);
}

// A game's own graphic, derived from a drawing class: it inherits the class's tag, so lookups
// by the game's class must still tell it apart from a plain one.
class BadgeImage : public Image {};

TEST_F(UiTest, ComponentLookupsFindDerivedClassesAndNothingElse) {
  auto& plain = canvasObject->CreateChild("Plain");
  plain.AddComponent<RectTransform>();
  Image& image = plain.AddComponent<Image>();
  auto& badgeObject = canvasObject->CreateChild("Badge");
  BadgeImage& badge = badgeObject.AddComponent<BadgeImage>();
  auto& richObject = canvasObject->CreateChild("Rich");
  RichText& rich = richObject.AddComponent<RichText>();
  auto& textObject = canvasObject->CreateChild("Text");
  Text& text = textObject.AddComponent<Text>();

  EXPECT_EQ(plain.GetComponent<Image>(), &image);
  EXPECT_EQ(plain.GetComponent<Graphic>(), &image);
  EXPECT_EQ(plain.GetComponent<BadgeImage>(), nullptr);
  EXPECT_EQ(plain.GetComponent<Text>(), nullptr);
  EXPECT_NE(plain.GetComponent<RectTransform>(), nullptr);
  EXPECT_EQ(badgeObject.GetComponent<BadgeImage>(), &badge);
  EXPECT_EQ(badgeObject.GetComponent<Image>(), &badge);
  EXPECT_EQ(badgeObject.GetComponent<RectTransform>(), nullptr);
  EXPECT_EQ(richObject.GetComponent<Text>(), &rich);
  EXPECT_EQ(richObject.GetComponent<Graphic>(), &rich);
  EXPECT_EQ(richObject.GetComponent<RichText>(), &rich);
  EXPECT_EQ(textObject.GetComponent<RichText>(), nullptr);
  EXPECT_EQ(textObject.GetComponent<Text>(), &text);
  EXPECT_EQ(textObject.GetComponent<Image>(), nullptr);
  EXPECT_EQ(canvasObject->GetComponent<Canvas>(), canvas);
  EXPECT_EQ(canvasObject->GetComponent<Graphic>(), nullptr);

  std::vector<Graphic*> graphics;
  canvasObject->GetComponentsInChildren<Graphic>(graphics);
  EXPECT_EQ(graphics, (std::vector<Graphic*>{&image, &badge, &rich, &text}));
  std::vector<Text*> texts;
  canvasObject->GetComponentsInChildren<Text>(texts);
  EXPECT_EQ(texts, (std::vector<Text*>{&rich, &text}));
}

}  // namespace
