// KeyboardFocusTest.cpp: which controls Tab reaches and in what order, what Enter and the
// arrows do, and where the ring goes.
#include <gtest/gtest.h>

#include "Engine/Ui/KeyTarget.h"
#include "Engine/Ui/KeyboardFocus.h"
#include "platform/Ui.h"
#include "support/Fixtures.h"

using namespace platform;
using Engine::Ui::KeyboardFocus;
using testing_support::RuntimeFixture;

namespace {

// Drives KeyboardFocus with queued keys over a small canvas of four buttons and records where each
// key ends up. Button presses append their letter to pressed, while moves and choices sent to the
// board are kept in a RecordingTarget. Key() queues one key and steps the runtime, so its effect
// can be checked right after the call. Enter goes to the focused button if there is one and
// otherwise to the target; an arrow goes to the target and drops the focus.
class RecordingTarget : public Engine::Ui::KeyTarget {
 public:
  bool WantsKeys() const override { return wants; }
  void MoveFocus(int step) override { moves.push_back(step); }
  void Choose() override { ++chosen; }
  bool wants = false;
  std::vector<int> moves;
  int chosen = 0;
};

class KeyboardFocusTest : public RuntimeFixture {
 protected:
  KeyboardFocusTest() {
    auto& root = Create("Canvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().referenceResolution = {720, 1280};
    Create("EventSystem").AddComponent<EventSystem>();
    // Read on screen as: A B on the first row (B written first), C below, D hidden under a cover.
    b = &AddButton(root, "B", {200, 300}, "B");
    a = &AddButton(root, "A", {-200, 300}, "A");
    c = &AddButton(root, "C", {0, 0}, "C");
    d = &AddButton(root, "D", {0, -300}, "D");
    // Created after the buttons, so it lies on top of them. Its 400 by 200 area has the same
    // centre as D's 200 by 100 and covers D completely, which makes D unreachable for a tap.
    auto& cover = root.CreateChild("Cover");
    auto& rt = cover.AddComponent<RectTransform>();
    rt.anchoredPosition = {0, -300};
    rt.sizeDelta = {400, 200};
    cover.AddComponent<Image>();

    auto& overlay = Create(KeyboardFocus::kObjectName);
    overlay.AddComponent<RectTransform>();
    overlay.AddComponent<Canvas>().referenceResolution = {720, 1280};
    focus = &overlay.AddComponent<KeyboardFocus>();
    auto& ring = overlay.CreateChild("Ring");
    focus->ring = &ring.AddComponent<RectTransform>();
    // With no gap the ring has the button's own rectangle, so a test can compare the two directly.
    focus->ringGap = 0;
    ring.SetActive(false);
    // Lets the new components start before the first key arrives.
    Step();
  }
  Button& AddButton(GameObject& parent, const char* name, Vec2 at, std::string mark) {
    auto& o = parent.CreateChild(name);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = at;
    rt.sizeDelta = {200, 100};
    o.AddComponent<Image>();
    auto& button = o.AddComponent<Button>();
    // mark is captured by value because the parameter is gone by the time the button is pressed.
    button.onClick = [this, mark] { pressed += mark; };
    return button;
  }
  void Key(platform::Key k) {
    runtime.input().QueueKey(k);
    Step();
  }
  std::string Focused() const {
    auto* f = focus->focused();
    return f ? f->gameObject().name() : "";
  }

  Button *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
  KeyboardFocus* focus = nullptr;
  std::string pressed;
};

TEST_F(KeyboardFocusTest, TabWalksWhatATapCouldReachInReadingOrderAndWraps) {
  std::vector<std::string> order;
  for (auto* control : focus->ReachableControls()) order.push_back(control->gameObject().name());
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"})) << "D lies under the cover";
  std::string walk;
  // Four Tabs over three reachable controls: the fourth wraps from C to A, and TabBack then wraps
  // from A to C.
  for (int i = 0; i < 4; ++i) {
    Key(platform::Key::Tab);
    walk += Focused();
  }
  EXPECT_EQ(walk, "ABCA");
  Key(platform::Key::TabBack);
  EXPECT_EQ(Focused(), "C");
  c->interactable = false;
  Key(platform::Key::TabBack);
  EXPECT_EQ(Focused(), "B") << "a disabled button is passed over";
}

TEST_F(KeyboardFocusTest, EnterPressesTheFocusedButtonAndTheRingSurroundsIt) {
  // The first Tab focuses A, the second B.
  Key(platform::Key::Tab);
  Key(platform::Key::Tab);
  Key(platform::Key::Enter);
  EXPECT_EQ(pressed, "B");
  ASSERT_TRUE(focus->ring->gameObject().activeSelf());
  const Rect ring = focus->ring->ScreenRect(), button = b->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(ring.x, button.x, 0.5f);
  EXPECT_NEAR(ring.width, button.width, 0.5f);
  runtime.input().QueuePress({1, 1});
  runtime.input().QueueRelease({1, 1});
  Step(2);
  EXPECT_FALSE(focus->ring->gameObject().activeSelf()) << "a pointer press hides the ring";
}

TEST_F(KeyboardFocusTest, WhileTheBoardPlaysArrowsAndEnterGoToIt) {
  RecordingTarget board;
  board.wants = true;
  focus->SetTarget(&board);
  Key(platform::Key::Down);
  Key(platform::Key::Up);
  Key(platform::Key::Enter);
  // Down arrives as +1 and Up as -1. Nothing is focused yet, so Enter reaches the board as well.
  EXPECT_EQ(board.moves, (std::vector<int>{1, -1}));
  EXPECT_EQ(board.chosen, 1);
  EXPECT_EQ(pressed, "");
  // A focused button keeps Enter; an arrow hands the focus back to the board.
  Key(platform::Key::Tab);
  Key(platform::Key::Enter);
  EXPECT_EQ(pressed, "A");
  EXPECT_EQ(board.chosen, 1);
  // This arrow does two things: it takes the focus from A and is still delivered as the board's
  // third move.
  Key(platform::Key::Down);
  EXPECT_FALSE(focus->hasFocus());
  EXPECT_EQ(board.moves.size(), 3u);
  focus->ClearTarget(&board);
  // No button has the focus now, so Enter would go to the board if it were still the target.
  Key(platform::Key::Enter);
  EXPECT_EQ(board.chosen, 1) << "a cleared target gets nothing";
}

}  // namespace
