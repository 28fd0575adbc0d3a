// DialogTest.cpp: dialogs and their backdrop on a manual clock: slides, fades, stacking, clicks.
#include <gtest/gtest.h>

#include <optional>

#include "Engine/AudioController.h"
#include "Engine/Dialog/BaseDialog.h"
#include "Engine/Dialog/DialogBackdrop.h"
#include "Engine/GameEngine.h"
#include "StatsClient/StatsSender.h"
#include "platform/Audio.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"
#include "support/Fixtures.h"

using Engine::Dialog::BaseDialog;
using Engine::Dialog::DialogBackdrop;
using namespace platform;

namespace {

class TestDialog : public BaseDialog {
 public:
  using BaseDialog::BaseDialog;
};

constexpr float kFrame = 0.01f;

class DialogTest : public ::testing::Test {
 protected:
  DialogTest() {
    runtime.SetService(&prefs);
    runtime.RegisterScene("Test", [](Scene&) {});
    Scene& scene = runtime.LoadStartScene("Test");
    auto& stats = scene.CreateRoot("StatsSender").AddComponent<StatsClient::StatsSender>();  // never Init: telemetry off
    engine = &scene.CreateRoot("GameEngine").AddComponent<Engine::GameEngine>(stats);
    engine->SetEnabled(false);  // no scene switching here
    auto& audio = scene.CreateRoot("AudioController");
    click = &audio.CreateChild("ClickUi").AddComponent<AudioSource>();
    audioController = &audio.AddComponent<Engine::AudioController>();
    scene.CreateRoot("EventSystem").AddComponent<EventSystem>();

    auto& canvas = scene.CreateRoot("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    auto& backdropObject = canvas.CreateChild("Backdrop");
    backdropObject.AddComponent<RectTransform>().Stretch();
    backdropObject.AddComponent<Image>();
    backdrop = &backdropObject.AddComponent<DialogBackdrop>();
    backdrop->showDuration = 0.2f;
    backdrop->invisibleColor = {0, 0, 0, 0};
    backdrop->visibleColor = {0, 0, 0, 0.5f};
    backdropObject.SetActive(false);
    lower = &MakeDialog(canvas, "Settings");
    upper = &MakeDialog(canvas, "Consent");
  }

  TestDialog& MakeDialog(GameObject& canvas, const std::string& name) {
    auto& o = canvas.CreateChild(name);
    o.AddComponent<RectTransform>().Stretch();
    auto& d = o.AddComponent<TestDialog>(*engine, *audioController);
    d.dialogBackdrop = backdrop;
    d.showDuration = 0.3f;
    d.slideY = 1;
    o.SetActive(false);
    return d;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) runtime.Step(kFrame);
  }
  double now() const { return runtime.time().time; }
  float backdropAlpha() const { return backdrop->GetComponent<Image>()->color.a; }
  bool backdropActive() const { return backdrop->gameObject().activeSelf(); }
  RectTransform& rect(BaseDialog& d) { return *d.GetComponent<RectTransform>(); }
  void Tap() {
    Vec2 centre{runtime.screen().width / 2.0f, runtime.screen().height / 2.0f};
    runtime.input().QueuePress(centre);
    runtime.input().QueueRelease(centre);
    Step(2);
  }

  Prefs prefs;
  Runtime runtime;
  platform::CurrentRuntime current{runtime};
  Engine::GameEngine* engine = nullptr;
  Engine::AudioController* audioController = nullptr;
  AudioSource* click = nullptr;
  DialogBackdrop* backdrop = nullptr;
  TestDialog* lower = nullptr;
  TestDialog* upper = nullptr;
};

TEST_F(DialogTest, ShowSlidesInFromBelowAndFadesTheBackdropIn) {
  lower->Show();
  EXPECT_TRUE(lower->visible);
  EXPECT_TRUE(engine->GamePlayBlocked);
  EXPECT_TRUE(backdropActive());
  EXPECT_EQ(rect(*lower).anchorMin, (Vec2{0, -1}));
  EXPECT_EQ(rect(*lower).anchorMax, (Vec2{1, 0}));
  Step(15);  // half-way: an ease-out is past half its distance
  EXPECT_GT(rect(*lower).anchorMin.y, -0.5f);
  EXPECT_LT(rect(*lower).anchorMin.y, 0.0f);
  Step(20);
  EXPECT_EQ(rect(*lower).anchorMin, (Vec2{0, 0}));
  EXPECT_EQ(rect(*lower).anchorMax, (Vec2{1, 1}));
  EXPECT_FLOAT_EQ(backdropAlpha(), 0.5f);
}

// Close: the backdrop's fade-out starts late enough to end with the slide when it is the
// faster of the two, and at once when it is the slower.
struct CloseTiming {
  float dialog, backdrop;
  float fadeStarts, dialogGone, backdropGone;  // seconds after Close
};
class DialogCloseTimingTest : public DialogTest, public ::testing::WithParamInterface<CloseTiming> {};

TEST_P(DialogCloseTimingTest, BackdropFadeAndSlideEndAsDesigned) {
  const CloseTiming c = GetParam();
  lower->showDuration = c.dialog;
  backdrop->showDuration = c.backdrop;
  lower->Show();
  Step(40);
  ASSERT_FLOAT_EQ(backdropAlpha(), 0.5f);

  const double closedAt = now();
  lower->Close();
  std::optional<double> fadeStarted, dialogGone, backdropGone;
  for (int i = 0; i < 60; ++i) {
    const bool slideDone = rect(*lower).anchorMax.y == 0.0f;
    Step();
    const double t = now() - closedAt;
    if (!fadeStarted && backdropAlpha() < 0.5f) fadeStarted = t;
    if (!dialogGone && !lower->visible) {
      dialogGone = t;
      // visible falls at the first test after the slide's last step, not a frame later.
      EXPECT_FALSE(slideDone) << "visible stayed true a frame after the slide ended";
      EXPECT_EQ(rect(*lower).anchorMax.y, 0.0f);
      EXPECT_FALSE(lower->gameObject().activeSelf());
      EXPECT_FALSE(engine->GamePlayBlocked);
    }
    if (dialogGone && !backdropGone && !backdropActive()) backdropGone = t;
    if (!dialogGone) {
      EXPECT_TRUE(lower->visible && lower->closing);
    }
  }
  ASSERT_TRUE(fadeStarted && dialogGone && backdropGone);
  const double frame = kFrame + 1e-4;
  // The fade's first visible step comes one frame after it starts.
  EXPECT_NEAR(*fadeStarted, c.fadeStarts + kFrame, frame);
  EXPECT_NEAR(*dialogGone, c.dialogGone, frame);
  EXPECT_NEAR(*backdropGone, c.backdropGone, frame);
  EXPECT_FLOAT_EQ(backdropAlpha(), 0.0f);
  EXPECT_EQ(backdrop->showCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Durations, DialogCloseTimingTest,
                         ::testing::Values(CloseTiming{0.3f, 0.2f, 0.1f, 0.3f, 0.3f},
                                           CloseTiming{0.2f, 0.3f, 0.0f, 0.2f, 0.3f},
                                           CloseTiming{0.25f, 0.25f, 0.0f, 0.25f, 0.25f}));

TEST_F(DialogTest, StackedDialogsKeepTheBackdropUntilBothAreClosed) {
  lower->Show();
  Step(40);
  upper->Show();  // the consent dialog opened from the settings dialog
  Step(40);
  EXPECT_EQ(backdrop->showCount(), 2);
  EXPECT_EQ(backdrop->currentDialog(), upper);

  upper->Close();
  Step(40);
  EXPECT_FALSE(upper->visible);
  EXPECT_TRUE(backdropActive());
  EXPECT_FLOAT_EQ(backdropAlpha(), 0.5f);
  EXPECT_EQ(backdrop->showCount(), 1);
  // One flag, not a count: the end of any close clears it.
  EXPECT_FALSE(engine->GamePlayBlocked);

  // The backdrop's current dialog is the closed one: a tap does nothing.
  Tap();
  EXPECT_TRUE(lower->visible);
  EXPECT_FALSE(lower->closing);
  EXPECT_EQ(click->playCount(), 1) << "only the upper dialog's close clicked";

  lower->Close();
  Step(40);
  EXPECT_FALSE(lower->visible);
  EXPECT_FALSE(backdropActive());
  EXPECT_EQ(backdrop->showCount(), 0);
}

TEST_F(DialogTest, BackdropTapClosesOnlyACloseableDialog) {
  for (bool closeable : {false, true}) {
    SCOPED_TRACE(closeable);
    lower->closeableOnBackdrop = closeable;
    lower->Show();
    Step(60);  // past the opening's double-tap time
    Tap();
    EXPECT_EQ(lower->closing, closeable);
    lower->Close();
    Step(40);
    EXPECT_FALSE(lower->visible);
  }
}

TEST_F(DialogTest, CloseClicksOnceUnlessSilent) {
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent);
    const int before = click->playCount();
    lower->silentClose = silent;
    lower->Show();
    Step(40);
    lower->Close();
    lower->Close();
    Step(5);
    lower->Close();  // mid-slide
    Step(40);
    EXPECT_EQ(click->playCount() - before, silent ? 0 : 1);
    EXPECT_FALSE(lower->visible);
    EXPECT_EQ(backdrop->showCount(), 0);
  }
  // A dialog that is not open has nothing to close: no click, and the backdrop's count holds.
  const int before = click->playCount();
  upper->Close();
  Step(40);
  EXPECT_EQ(click->playCount(), before);
  EXPECT_EQ(backdrop->showCount(), 0);
}

TEST_F(DialogTest, GamePlayBlockedFollowsShowAndTheEndOfClose) {
  EXPECT_FALSE(engine->GamePlayBlocked);
  lower->Show();
  EXPECT_TRUE(engine->GamePlayBlocked);
  Step(40);
  lower->Close();
  Step(10);
  EXPECT_TRUE(engine->GamePlayBlocked) << "still covered while sliding out";
  Step(30);
  EXPECT_FALSE(engine->GamePlayBlocked);
}

// Opened again while still sliding out: before the backdrop was let go (0.05 s) and while
// the backdrop fades out (0.15 s). The dialog must end open with the backdrop shown once.
class DialogReopenTest : public DialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(DialogReopenTest, ReopeningDuringTheCloseLeavesTheDialogOpen) {
  lower->Show();
  Step(40);
  lower->Close();
  Step(GetParam());
  lower->Show();
  Step(100);
  EXPECT_TRUE(lower->visible);
  EXPECT_FALSE(lower->closing);
  EXPECT_TRUE(lower->gameObject().activeSelf());
  EXPECT_TRUE(engine->GamePlayBlocked);
  EXPECT_EQ(rect(*lower).anchorMin, (Vec2{0, 0}));
  EXPECT_TRUE(backdropActive());
  EXPECT_FLOAT_EQ(backdropAlpha(), 0.5f);
  EXPECT_EQ(backdrop->showCount(), 1);
  lower->Close();
  Step(40);
  EXPECT_FALSE(backdropActive());
  EXPECT_EQ(backdrop->showCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, DialogReopenTest, ::testing::Values(5, 15));

// A double tap on the button that opens a dialog: the second tap lands on the backdrop while
// the dialog slides in, and must not close it again.
TEST_F(DialogTest, ABackdropTapRightAfterTheOpeningIsIgnored) {
  lower->Show();
  Step(20);
  Tap();
  EXPECT_TRUE(lower->visible);
  EXPECT_FALSE(lower->closing) << "0.2 s after the opening";
  Step(25);
  Tap();
  EXPECT_FALSE(lower->closing) << "0.47 s after the opening";
  EXPECT_EQ(click->playCount(), 0);
  Step(5);
  Tap();
  EXPECT_TRUE(lower->closing) << "from 0.5 s on a backdrop tap closes it";
  EXPECT_EQ(click->playCount(), 1);
}

// A dialog that dies with its scene while open, or while closing, never reaches the end of its
// close: it lets go of the block and of its share of the backdrop as it goes.
class DialogDestroyedTest : public DialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(DialogDestroyedTest, ADialogDestroyedBeforeItsCloseEndedReleasesTheBlockAndTheBackdrop) {
  const int closeFramesBefore = GetParam();  // -1: destroyed open
  upper->showBackdrop = false;
  upper->Show();  // a second dialog, destroyed with the first
  lower->Show();
  Step(40);
  if (closeFramesBefore >= 0) {
    lower->Close();
    Step(closeFramesBefore);
  }
  Destroy(lower->gameObject());
  Destroy(upper->gameObject());
  Step();
  EXPECT_FALSE(engine->GamePlayBlocked);
  EXPECT_EQ(backdrop->showCount(), 0);
  Step(40);
  EXPECT_FALSE(backdropActive()) << "the backdrop faded out";
}

INSTANTIATE_TEST_SUITE_P(Moments, DialogDestroyedTest, ::testing::Values(-1, 5, 15));

}  // namespace
