// ScreenAdaptationTest.cpp: safe area, adjusters, drag threshold, label tints and the rectangle helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "Engine/Colors/Colors.h"
#include "Engine/Ui/ButtonColorToTextColor.h"
#include "Engine/Ui/DragThresholdRecalculator.h"
#include "Engine/Ui/SafeAreaAdjuster.h"
#include "Engine/Ui/ScreenSafeArea.h"
#include "Engine/Ui/TurnNotice.h"
#include "Engine/Extensions/RectTransformExtensions.h"
#include "Engine/Extensions/TweenExtensions.h"
#include "platform/Ui.h"
#include "support/Fixtures.h"

using Engine::Ui::ScreenSafeArea;
using Extensions::RectTransformExtensions;
using Extensions::TweenExtensions;
using namespace platform;

namespace {

// A 1080 x 2400 phone whose notch and gesture bar leave y 100 to 2300.
class SafeAreaTest : public ::testing::Test {
 protected:
  // The screen is set up before any object exists because ScreenSafeArea computes its fractions as
  // soon as it is added, without waiting for a frame.
  SafeAreaTest() {
    runtime.screen().width = 1080;
    runtime.screen().height = 2400;
    runtime.screen().safeArea = {0, 100, 1080, 2200};
    runtime.RegisterScene("Start", [](Scene&) {});
    scene = &runtime.LoadStartScene("Start");
  }
  RectTransform& Adjusted(const ScreenSafeArea& area, Vec2 min, Vec2 max) {
    auto& canvas = scene->CreateRoot("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    RectTransform* rt = nullptr;
    // The anchors are set inside the setup callback, so they are in place when the adjuster does
    // its work. By the time Instantiate returns, the panel has been adjusted and can be checked
    // without a step.
    runtime.Instantiate(canvas, "Panel", [&](GameObject& o) {
      rt = &o.AddComponent<RectTransform>();
      rt->anchorMin = min;
      rt->anchorMax = max;
      o.AddComponent<Engine::Ui::SafeAreaAdjuster>(area);
    });
    return *rt;
  }
  Runtime runtime;
  // Built from runtime and therefore declared after it, so that it is also destroyed first.
  platform::CurrentRuntime current{runtime};
  Scene* scene = nullptr;
};

TEST_F(SafeAreaTest, TheNotchedPhoneGivesFractionsOfTheScreen) {
  auto& area = scene->CreateRoot("ScreenSafeArea").AddComponent<ScreenSafeArea>();
  ASSERT_TRUE(area.Valid);
  EXPECT_FLOAT_EQ(area.Min.x, 0);
  // The rectangle is x, y, width, height in pixels. The lower edge is 100 / 2400 = 0.041667 and
  // the upper one (100 + 2200) / 2400 = 0.958333.
  EXPECT_NEAR(area.Min.y, 0.041667, 1e-6);
  EXPECT_FLOAT_EQ(area.Max.x, 1);
  EXPECT_NEAR(area.Max.y, 0.958333, 1e-6);
  EXPECT_EQ(ScreenSafeArea::Get(), &area);

  // A later resize does not change what was computed.
  runtime.screen().height = 1000;
  // Computed afresh with the new height, this would be 2300 / 1000 = 2.3.
  EXPECT_NEAR(ScreenSafeArea::Get()->Max.y, 0.958333, 1e-6);
}

// A full-screen panel has its y anchors moved from 0 and 1 to 0.041667 and 0.958333. The inner
// panel spans 0.5 to 0.6, already within the area, and keeps its anchors exactly.
TEST_F(SafeAreaTest, AdjustersPullFullScreenRectanglesInsideAndLeaveInnerOnesAlone) {
  auto& area = scene->CreateRoot("ScreenSafeArea").AddComponent<ScreenSafeArea>();
  RectTransform& full = Adjusted(area, {0, 0}, {1, 1});
  EXPECT_FLOAT_EQ(full.anchorMin.x, 0);
  EXPECT_NEAR(full.anchorMin.y, 0.041667, 1e-6);
  EXPECT_FLOAT_EQ(full.anchorMax.x, 1);
  EXPECT_NEAR(full.anchorMax.y, 0.958333, 1e-6);
  RectTransform& inner = Adjusted(area, {0.1f, 0.5f}, {0.9f, 0.6f});
  EXPECT_EQ(inner.anchorMin, (Vec2{0.1f, 0.5f}));
  EXPECT_EQ(inner.anchorMax, (Vec2{0.9f, 0.6f}));
}

TEST_F(SafeAreaTest, AnOverrideSetInTheSceneWinsOverThePlatform) {
  auto& holder = scene->CreateRoot("Holder");
  ScreenSafeArea* area = nullptr;
  runtime.Instantiate(holder, "ScreenSafeArea", [&](GameObject& o) {
    area = &o.AddComponent<ScreenSafeArea>();
    // Both fields must be set in the callback, before the area is computed. Then x runs from 108 /
    // 1080 = 0.1 to (108 + 864) / 1080 = 0.9, and y covers the full height, where the platform's
    // rectangle would have started at 0.041667.
    area->Override = true;
    area->SafeArea = {108, 0, 864, 2400};
  });
  EXPECT_FLOAT_EQ(area->Min.x, 0.1f);
  EXPECT_FLOAT_EQ(area->Min.y, 0);
  EXPECT_FLOAT_EQ(area->Max.x, 0.9f);
  EXPECT_FLOAT_EQ(area->Max.y, 1);
}

TEST_F(SafeAreaTest, AnUnknownAreaOrScreenLeavesLayoutsUnchanged) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Two ways to have no usable fraction: a NaN in the area, and a screen width of 0, which would
  // be the divisor. Either one clears Valid, and the adjuster then leaves the anchors as they
  // were.
  for (auto [area, width] : {std::pair{Rect{0, nan, 1080, 2200}, 1080}, std::pair{Rect{0, 100, 1080, 2200}, 0}}) {
    runtime.screen().safeArea = area;
    runtime.screen().width = width;
    auto& o = scene->CreateRoot("ScreenSafeArea");
    auto& unknown = o.AddComponent<ScreenSafeArea>();
    EXPECT_FALSE(unknown.Valid);
    RectTransform& full = Adjusted(unknown, {0, 0}, {1, 1});
    EXPECT_EQ(full.anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(full.anchorMax, (Vec2{1, 1}));
    Destroy(o);
    // The step lets the destroyed area go before the next round creates another.
    runtime.Step(0.01f);
  }
}

// Only a touch screen on its side that is too short for the layout asks to be turned: a phone,
// in points whatever its pixel ratio; not a tablet, not an upright phone, not a desktop's window.
TEST(TurnNotice, OnlyAPhoneOnItsSideIsAskedToTurn) {
  // Sizes are divided by the pixel ratio first: 2532 x 1170 at 3 is 844 x 390 points, too short,
  // while 2048 x 1536 at 2 is 1024 x 768, tall enough. The cases at 600 and 640 points place the
  // height limit between them, with 640 itself accepted. The square screen is short too, but is
  // not wider than it is tall.
  struct Case {
    const char* what;
    int width, height;
    float ratio;
    bool touch, wanted;
  } cases[] = {
      {"an upright phone at pixel ratio 3", 1170, 2532, 3, true, false},
      {"that phone on its side", 2532, 1170, 3, true, true},
      {"a small phone on its side at ratio 1", 640, 360, 1, true, true},
      {"a desktop window of a turned phone's shape", 844, 390, 1, false, false},
      {"a tablet on its side", 2048, 1536, 2, true, false},
      {"a tablet just tall enough", 1280, 640, 1, true, false},
      {"a small tablet on its side", 1024, 600, 1, true, true},
      {"a square screen", 600, 600, 1, true, false},
      {"an unknown pixel ratio counts as 1", 844, 390, 0, true, true},
  };
  for (const Case& c : cases) {
    Screen s;
    s.width = c.width;
    s.height = c.height;
    s.pixelRatio = c.ratio;
    s.touchScreen = c.touch;
    EXPECT_EQ(Engine::Ui::TurnNotice::Wanted(s), c.wanted) << c.what;
  }
}

// The notice follows the screen frame by frame, as a turn is a resize of the same screen.
TEST_F(SafeAreaTest, TheTurnNoticeComesAndGoesWithTheTurn) {
  runtime.screen().touchScreen = true;
  runtime.screen().pixelRatio = 3;  // 360 x 800 points
  auto& root = scene->CreateRoot("TurnNotice");
  auto& notice = root.AddComponent<Engine::Ui::TurnNotice>();
  // The card is a child of the object that carries the notice, so switching the card off leaves
  // the notice running and able to bring it back.
  auto& card = root.CreateChild("Card");
  notice.card = &card;
  runtime.Step(1.0f / 60);
  EXPECT_FALSE(notice.shown());
  EXPECT_FALSE(card.activeSelf());
  std::swap(runtime.screen().width, runtime.screen().height);  // 800 x 360 points
  runtime.Step(1.0f / 60);
  EXPECT_TRUE(notice.shown());
  EXPECT_TRUE(card.activeSelf());
  std::swap(runtime.screen().width, runtime.screen().height);
  runtime.Step(1.0f / 60);
  EXPECT_FALSE(notice.shown());
  EXPECT_FALSE(card.activeSelf());
}

// The threshold grows by dpi / 160 and drops the fraction: 10 at 480 gives 30, and 10 at 401 gives
// 25.06, so 25. At 120 dpi the sum would be 7.5 and at an unknown density of 0 it would be 0; in
// both cases the original 10 stays.
TEST(DragThreshold, ScalesWithDensityAndNeverShrinks) {
  struct Case {
    int threshold;
    float dpi;
    int expected;
  };
  for (Case c : {Case{10, 480, 30}, Case{10, 160, 10}, Case{10, 0, 10}, Case{10, 120, 10}, Case{10, 401, 25},
                 Case{0, 480, 0}})
    EXPECT_EQ(Engine::Ui::DragThresholdRecalculator::Recalculate(c.threshold, c.dpi), c.expected)
        << c.threshold << " at " << c.dpi << " dpi";
}

TEST(DragThreshold, IsSetOnceBeforeTheFirstFrame) {
  Runtime runtime;
  platform::CurrentRuntime current{runtime};
  runtime.screen().dpi = 480;
  runtime.RegisterScene("Start", [](Scene& scene) {
    auto& o = scene.CreateRoot("EventSystem");
    o.AddComponent<EventSystem>().pixelDragThreshold = 10;
    o.AddComponent<Engine::Ui::DragThresholdRecalculator>();
  });
  runtime.LoadStartScene("Start");
  runtime.Step(0.01f);
  runtime.Step(0.01f);
  // A recalculation on each frame would multiply again, giving 30 * 480 / 160 = 90 the second
  // time.
  EXPECT_EQ(EventSystem::Current()->pixelDragThreshold, 30);
}

class ButtonLabelTest : public testing_support::RuntimeFixture {
 protected:
  ButtonLabelTest() {
    auto& canvas = Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    // Colours, fade time and the label's link to the image are all set in the callback, so the
    // components start with them in place.
    runtime.Instantiate(canvas, "Button", [&](GameObject& o) {
      o.AddComponent<RectTransform>();
      image = &o.AddComponent<Image>();
      button = &o.AddComponent<Button>();
      button->disabledColor = {0.5f, 0.5f, 0.5f, 1};
      button->fadeDuration = 0.1f;
      auto& labelObject = o.CreateChild("Label");
      labelObject.AddComponent<RectTransform>();
      label = &labelObject.AddComponent<Text>();
      label->color = {0.1f, 0.2f, 0.3f, 1};  // as designed
      labelObject.AddComponent<Engine::Ui::ButtonColorToTextColor>().buttonImage = image;
    });
  }
  Image* image = nullptr;
  Button* button = nullptr;
  Text* label = nullptr;
};

TEST_F(ButtonLabelTest, TheLabelFollowsTheImageTintFrameByFrame) {
  Step(10);
  EXPECT_EQ(label->color, (Color{0.1f, 0.2f, 0.3f, 1})) << "an unchanged tint leaves the designed label";
  button->interactable = false;
  Step(1);
  // Compared with the image itself, since the value in mid-fade depends on the step length.
  // Equality after a single step also shows that the label does not lag a frame behind.
  EXPECT_EQ(label->color, image->shownColor());
  EXPECT_GT(label->color.r, 0.5f) << "still fading";
  Step(10);
  EXPECT_EQ(label->color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

// The tolerance lies between the two differences tried, 0.000001 and 0.0001, so rounding noise in
// a tint does not pass for a change of colour.
TEST(ButtonLabelColour, TinyDifferencesCountAsTheSameColour) {
  using Engine::Ui::ButtonColorToTextColor;
  EXPECT_TRUE(ButtonColorToTextColor::SameColor({0.5f, 0.5f, 0.5f, 1}, {0.500001f, 0.5f, 0.5f, 1}));
  EXPECT_FALSE(ButtonColorToTextColor::SameColor({0.5f, 0.5f, 0.5f, 1}, {0.5001f, 0.5f, 0.5f, 1}));
}

TEST(ColorsHolder, CurrentStartsAsTheDefault) {
  Runtime runtime;
  platform::CurrentRuntime current{runtime};
  runtime.RegisterScene("Start", [](Scene& scene) {
    // The default is changed after the component was added, yet Current shows it once the scene is
    // loaded, without a frame step. Current must therefore be filled after this setup callback has
    // run.
    scene.CreateRoot("Colors").AddComponent<Engine::Colors::Colors>().Default.levelButton.lost = Color::Hex(0x8F3E37);
  });
  runtime.LoadStartScene("Start");
  EXPECT_EQ(Engine::Colors::Colors::Get()->Current.levelButton.lost, Color::Hex(0x8F3E37));
}

class RectHelpersTest : public testing_support::RuntimeFixture {
 protected:
  // The two components of each anchor and of the size differ, so a setter that writes the wrong
  // one is noticed.
  RectHelpersTest() {
    auto& o = Create("Panel");
    rt = &o.AddComponent<RectTransform>();
    rt->anchorMin = {0.1f, 0.2f};
    rt->anchorMax = {0.9f, 0.8f};
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = {10, 20};
  }
  RectTransform* rt = nullptr;
};

TEST_F(RectHelpersTest, AnchorAndSizeSettersTouchOnlyTheirComponents) {
  RectTransformExtensions::MoveAnchorsBy(*rt, {0.1f, -0.2f});
  // The expected values repeat the float arithmetic because the comparison is exact: 0.9f + 0.1f
  // need not equal a literal 1.
  EXPECT_EQ(rt->anchorMin, (Vec2{0.1f + 0.1f, 0.2f - 0.2f}));
  EXPECT_EQ(rt->anchorMax, (Vec2{0.9f + 0.1f, 0.8f - 0.2f}));
  RectTransformExtensions::SetAnchorsAndPivotX(*rt, 0.3f, 0.7f, 0);
  EXPECT_EQ(rt->anchorMin.x, 0.3f);
  EXPECT_EQ(rt->anchorMax.x, 0.7f);
  EXPECT_EQ(rt->anchorMin.y, 0.2f - 0.2f);
  EXPECT_EQ(rt->pivot, (Vec2{0, 0.5f}));
  RectTransformExtensions::SetSizeDeltaY(*rt, 50);
  EXPECT_EQ(rt->sizeDelta, (Vec2{10, 50}));
}

TEST_F(RectHelpersTest, AnchorTweensMoveByAnAmountFixedWhenStarted) {
  platform::Tween t = RectTransformExtensions::DOAnchorMinBy(*rt, {0, 1}, 0.2f).SetEase(Ease::OutCubic);
  rt->anchorMin.y = 0.5f;  // moved after the call: the target stays 0.2 + 1
  EXPECT_TRUE(TweenExtensions::IsActiveAndPlaying(t));
  // Thirty steps outlast the 0.2 s tween. The handle can still be asked about its state after the
  // tween has finished.
  Step(30);
  EXPECT_FALSE(TweenExtensions::IsActiveAndPlaying(t));
  EXPECT_FLOAT_EQ(rt->anchorMin.y, 1.2f);
  EXPECT_FLOAT_EQ(rt->anchorMin.x, 0.1f);

  platform::Tween m = RectTransformExtensions::DOAnchorMaxBy(*rt, {0.05f, 0}, 0.2f);
  Step(2);
  m.Kill();
  const Vec2 stood = rt->anchorMax;
  Step(30);
  EXPECT_FALSE(TweenExtensions::IsActiveAndPlaying(m));
  EXPECT_EQ(rt->anchorMax, stood) << "a killed tween stays where it stood";
  // The bounds show that the kill came midway from 0.9 to the target 0.95. A tween that never ran
  // or had already finished would also have stood still.
  EXPECT_GT(stood.x, 0.9f);
  EXPECT_LT(stood.x, 0.95f);
}

}  // namespace
