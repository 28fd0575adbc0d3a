// SequenceTest.cpp: sequences and tweens resume on the right frames and die with their owner.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/Fixtures.h"

using namespace platform;
using testing_support::RuntimeFixture;

namespace {

struct Host : Component {
  std::vector<std::pair<std::string, uint64_t>> marks;  // what happened in which frame
  float value = 0;
  void Mark(const std::string& m) { marks.emplace_back(m, runtime().time().frameCount); }
  uint64_t FrameOf(const std::string& m) const {
    for (auto& [k, f] : marks)
      if (k == m) return f;
    return 0;
  }
};

class SequenceTest : public RuntimeFixture {
 protected:
  Host& host = Create("Host").AddComponent<Host>();
};

Sequence Child(Host& h) {
  h.Mark("child-start");
  co_await NextFrame{};
  h.Mark("child-end");
}

Sequence TweenThenChild(Host& h) {
  h.Mark("start");
  Tween t = h.runtime().tweens().To<float>([&] { return h.value; }, [&](const float& v) { h.value = v; }, 1.0f, 0.5f,
                                           &h.gameObject());
  co_await WaitForTween{t};
  h.Mark("tween-done");
  co_await Child(h);
  h.Mark("after-child");
  co_await WaitSeconds{0.3f};
  h.Mark("waited");
}

TEST_F(SequenceTest, AwaitsATweenThenANestedSequenceOnTheRightFrames) {
  Step();  // frame 1
  host.StartSequence(TweenThenChild(host));
  EXPECT_EQ(host.FrameOf("start"), 1u);  // ran at once
  // 0.1 s frames: the tween counts from frame 2 and ends in frame 6 (0.5 s).
  Step(5, 0.1f);
  EXPECT_FLOAT_EQ(host.value, 1.0f);
  EXPECT_EQ(host.FrameOf("tween-done"), 6u);  // sequences resume after tweens in the same frame
  EXPECT_EQ(host.FrameOf("child-start"), 6u);
  Step(1, 0.1f);
  EXPECT_EQ(host.FrameOf("child-end"), 7u);
  EXPECT_EQ(host.FrameOf("after-child"), 7u);  // the parent goes on as soon as the child ends
  Step(2, 0.1f);
  EXPECT_EQ(host.FrameOf("waited"), 0u);
  Step(1, 0.1f);
  EXPECT_EQ(host.FrameOf("waited"), 10u);  // 0.3 s after frame 7
}

Sequence WaitForever(Host& h, bool& resumed) {
  co_await WaitSeconds{1.0f};
  resumed = true;
  h.value = 42;
}

TEST_F(SequenceTest, DestroyingTheOwnerMidSequenceAndMidTweenIsClean) {
  bool resumed = false;
  host.StartSequence(WaitForever(host, resumed));
  Host* h = &host;
  runtime.tweens().To<float>([h] { return h->value; }, [h](const float& v) { h->value = v; }, 5.0f, 1.0f,
                             &host.gameObject());
  Step();
  Destroy(host.gameObject());
  Step(20, 0.1f);  // neither the sequence nor the tween may touch the freed component (ASan)
  EXPECT_FALSE(resumed);
  EXPECT_EQ(runtime.tweens().ActiveCount(), 0u);
  EXPECT_EQ(runtime.sequences().Count(), 0u);
}

Sequence DeactivateSelf(Host& h) {
  h.Mark("before");
  h.gameObject().SetActive(false);
  h.Mark("rest-of-step");  // still runs: the sequence stops at its next suspension
  co_await NextFrame{};
  h.Mark("never");
}

TEST_F(SequenceTest, DeactivationStopsASequenceAtItsNextSuspension) {
  host.StartSequence(DeactivateSelf(host));
  Step(3);
  bool sawRest = false, sawNever = false;
  for (auto& [m, f] : host.marks) {
    sawRest |= m == "rest-of-step";
    sawNever |= m == "never";
  }
  EXPECT_TRUE(sawRest);
  EXPECT_FALSE(sawNever);
}

Sequence Throws(Host& h) {
  co_await NextFrame{};
  h.Mark("threw");
  throw std::runtime_error("sequence broke");
}

Sequence Parent(Host& h) {
  co_await Throws(h);
  h.Mark("parent-after");  // never: the error ends the parents too
}

TEST_F(SequenceTest, AnErrorEndsTheSequenceAndIsLogged) {
  testing_support::LogCapture log;
  auto handle = host.StartSequence(Parent(host));
  EXPECT_TRUE(handle.IsRunning());
  Step(2);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(log.Contains("sequence broke"));
  EXPECT_EQ(host.FrameOf("parent-after"), 0u);
}

Sequence UntilFlag(Host& h, const bool& flag) {
  co_await WaitUntil{[&] { return flag; }};
  h.Mark("flag");
}

TEST_F(SequenceTest, WaitUntilTestsAtOnceThenOncePerFrame) {
  bool flag = true;
  host.StartSequence(UntilFlag(host, flag));
  EXPECT_EQ(host.marks.size(), 1u);  // true at once: no suspension
  flag = false;
  host.marks.clear();
  host.StartSequence(UntilFlag(host, flag));
  Step(2);
  EXPECT_TRUE(host.marks.empty());
  flag = true;
  Step();
  EXPECT_EQ(host.FrameOf("flag"), 3u);
}

struct TweenOnUpdate : Component {
  float value = 0;
  bool made = false;
  void Update() override {
    if (made) return;
    made = true;
    runtime().tweens().To<float>([this] { return value; }, [this](const float& v) { value = v; }, 1.0f, 0.5f,
                                 &gameObject()).SetEase(Ease::Linear);
  }
};

TEST_F(SequenceTest, ATweenMadeDuringUpdateLeavesItsValueAloneInThatFrame) {
  auto& t = Create("Tweener").AddComponent<TweenOnUpdate>();
  Step(1, 0.125f);
  EXPECT_TRUE(t.made);
  EXPECT_EQ(t.value, 0.0f);  // drawn unchanged in the frame it was made
  Step(4, 0.125f);
  EXPECT_EQ(t.value, 1.0f);  // 0.5 s later
}

struct TweenCase {
  Ease ease;
  float at;      // fraction of the duration
  float expect;  // eased value
};

TEST(EaseTest, CurvesHitTheirKnownPoints) {
  const TweenCase cases[] = {
      {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InOutCubic, 1.0f, 1.0f},
  };
  for (auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.at), c.expect, 1e-6) << static_cast<int>(c.ease) << " at " << c.at;
}

TEST_F(SequenceTest, TweenKillStopsWhereItStandsAndDelayHoldsTheStart) {
  float v = 0;
  Tween t = runtime.tweens().To<float>([&] { return v; }, [&](const float& x) { v = x; }, 10.0f, 1.0f, nullptr);
  t.SetEase(Ease::Linear);
  Step(1, 0.5f);
  EXPECT_NEAR(v, 5.0f, 1e-5);
  t.Kill();
  Step(1, 0.5f);
  EXPECT_NEAR(v, 5.0f, 1e-5);
  EXPECT_FALSE(t.IsActive());

  bool completed = false;
  float w = 0;
  Tween d = runtime.tweens().To<float>([&] { return w; }, [&](const float& x) { w = x; }, 1.0f, 0.25f, nullptr);
  d.SetDelay(0.25f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
  Step(1, 0.125f);
  EXPECT_EQ(w, 0.0f);
  w = 0.5f;  // the start value is read when the delay is over
  Step(1, 0.125f);
  EXPECT_EQ(w, 0.5f);
  Step(1, 0.125f);
  EXPECT_NEAR(w, 0.75f, 1e-5);
  EXPECT_FALSE(completed);
  Step(1, 0.125f);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(IsActiveAndPlaying(d));
}

Sequence WaitThenFrame(Host& h, bool& waitedFrame) {
  co_await WaitSeconds{0.5f};
  h.Mark("timer");
  co_await NextFrame{};
  waitedFrame = true;
  co_await WaitUntil{[&waitedFrame] { return !waitedFrame; }};  // a condition: polled, not scheduled
}

// What a host that sleeps on a still screen is told: when the runtime next needs a step.
TEST_F(SequenceTest, TheRuntimeTellsWhenItNextHasSomethingScheduled) {
  const double inf = std::numeric_limits<double>::infinity();
  Step();
  EXPECT_EQ(runtime.SecondsUntilScheduled(), inf) << "nothing at all";
  bool waitedFrame = false;
  host.StartSequence(WaitThenFrame(host, waitedFrame));
  EXPECT_NEAR(runtime.SecondsUntilScheduled(), 0.5, 1e-6);
  Step(2, 0.1f);
  EXPECT_NEAR(runtime.SecondsUntilScheduled(), 0.3, 1e-6);
  runtime.time().timeScale = 0.5f;  // game time runs at half speed: twice the real wait
  EXPECT_NEAR(runtime.SecondsUntilScheduled(), 0.6, 1e-6);
  runtime.time().timeScale = 1;
  Step(3, 0.1f);
  ASSERT_NE(host.FrameOf("timer"), 0u);
  EXPECT_EQ(runtime.SecondsUntilScheduled(), 0) << "a sequence waits for the next frame";
  Step();
  EXPECT_TRUE(waitedFrame);
  EXPECT_EQ(runtime.SecondsUntilScheduled(), inf) << "waiting on a condition only";

  Tween t = runtime.tweens().To<float>([&] { return host.value; }, [&](const float& v) { host.value = v; }, 1.0f, 0.2f,
                                       &host.gameObject());
  EXPECT_EQ(runtime.SecondsUntilScheduled(), 0) << "a tween runs";
  Step(4, 0.1f);
  EXPECT_EQ(runtime.SecondsUntilScheduled(), inf) << "the tween is over";
  runtime.input().QueuePress({1, 1});
  EXPECT_EQ(runtime.SecondsUntilScheduled(), 0) << "input waits";
  Step();
  EXPECT_EQ(runtime.SecondsUntilScheduled(), 0) << "the pointer is held";
  runtime.input().QueueRelease({1, 1});
  Step();
  EXPECT_EQ(runtime.SecondsUntilScheduled(), inf);
}

}  // namespace

namespace {

// --- resuming without tail calls: a chain of any length runs on a stack of one frame ---------

// Where the stack stands in the innermost frame of a chain (a function of its own: the
// coroutine's own locals live in its heap frame, not on the stack).
[[gnu::noinline]] uintptr_t StackHere() {
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

struct Depths {
  uintptr_t top = 0, deepest = 0, back = 0;
};

Sequence Nested(int depth, Depths& d) {
  if (depth == 0) {
    d.deepest = StackHere();
    co_await NextFrame{};
    co_return;
  }
  co_await Nested(depth - 1, d);
}

Sequence DeepChain(Host& h, Depths& d, int depth) {
  d.top = StackHere();
  co_await Nested(depth, d);
  d.back = StackHere();
  h.Mark("deep-done");
}

Sequence Immediate(int& count) {
  ++count;
  co_return;
}

Sequence ManyChildren(Host& h, int& count, int n) {
  for (int i = 0; i < n; ++i) co_await Immediate(count);
  h.Mark("many-done");
}

TEST_F(SequenceTest, ChainsOfAnyLengthRunOnAStackOfOneFrame) {
  // A 100 000-deep nest of sequences in, and back out a frame later; then 200 000 children in a
  // row that end at once. Resumed by calls instead of the scheduler's trampoline, either would
  // need megabytes of stack (and, with tail calls, a build older browsers cannot run).
  Depths d;
  Step();
  host.StartSequence(DeepChain(host, d, 100000));
  ASSERT_NE(d.deepest, 0u);
  const auto apart = [](uintptr_t a, uintptr_t b) { return a > b ? a - b : b - a; };
  EXPECT_LT(apart(d.top, d.deepest), 4096u) << "the innermost of 100 000 nested sequences ran deeper on the stack";
  Step();
  EXPECT_EQ(host.FrameOf("deep-done"), 2u);
  int count = 0;
  host.StartSequence(ManyChildren(host, count, 200000));
  EXPECT_EQ(count, 200000);
  EXPECT_EQ(host.FrameOf("many-done"), 2u);  // all at once, in the frame that started them
}

// --- a condition waited for longer than it may -------------------------------------------

Sequence LimitedWait(Host& h, const bool& flag, double limit) {
  const bool held = co_await WaitUntil{[&flag] { return flag; }, limit};
  h.Mark(held ? "held" : "timed-out");
}

TEST_F(SequenceTest, AWaitWithALimitEndsAtTheLimitAndSaysSo) {
  bool flag = false;
  Step();  // frame 1
  host.StartSequence(LimitedWait(host, flag, 0.5));
  EXPECT_NEAR(runtime.sequences().SecondsUntilDue(runtime.time().time), 0.5, 1e-9);  // a resting loop wakes for the limit
  Step(4, 0.1f);
  EXPECT_EQ(host.FrameOf("timed-out"), 0u);
  Step(1, 0.1f);  // 0.5 s
  EXPECT_EQ(host.FrameOf("timed-out"), 6u);
  // The condition in time: the wait answers true.
  host.StartSequence(LimitedWait(host, flag, 0.5));
  Step(2, 0.1f);
  flag = true;
  Step(1, 0.1f);
  EXPECT_EQ(host.FrameOf("held"), 9u);
}

}  // namespace
