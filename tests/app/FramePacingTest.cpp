// FramePacingTest.cpp: the frame cap, step lengths and resting of the host's loop, on a hand-stepped clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "app/FramePacing.h"

namespace {

using app::FramePacing;

// Plays the host's loop against FramePacing turn by turn: rest if it says so, begin a step, let
// time pass, end the step, wait for the next frame. A hand-moved clock records the sleeps, so
// exact times can be checked and nothing really waits. The settings decide what a test expects:
// fixed or measured step lengths, a cap or none, resting or not.
constexpr double kPeriod = 1.0 / 60;
constexpr double kNothing = std::numeric_limits<double>::infinity();

// Time moves only when the loop sleeps or a test says a step took long.
class ManualClock final : public app::PacingClock {
 public:
  double Now() const override { return now; }
  // A time already past is recorded but does not turn the clock back.
  void SleepUntil(double time) override {
    sleeps.push_back(time - now);
    if (time > now) now = time;
  }
  double now = 100;
  std::vector<double> sleeps;  // how long each sleep lasted, 0 or less for one already due
};

// One turn of the host's loop without input: rest if told, step, report, cap the frame.
struct Turn {
  FramePacing::Step step;
  bool rested = false;
};
Turn RunTurn(FramePacing& p, ManualClock& clock, double stepSeconds, double untilScheduled = kNothing) {
  Turn t;
  if (const auto rest = p.RestSeconds(false)) {
    t.rested = true;
    // The clock moves before Rested is called, because the steps owed are worked out from the time
    // slept.
    clock.now += *rest;  // no event came
    p.Rested();
  }
  t.step = p.BeginStep();
  clock.now += stepSeconds;
  p.EndStep(false, untilScheduled);
  p.WaitForNextFrame(60);
  return t;
}

TEST(FramePacingTest, HeadlessRunsFixedStepsWithoutEverSleeping) {
  ManualClock clock;
  FramePacing p({.paced = false, .fixedSteps = true, .mayRest = false}, 60, clock);
  for (int i = 0; i < 100; ++i) {
    const Turn t = RunTurn(p, clock, 0.5);  // however long a step takes
    EXPECT_FLOAT_EQ(t.step.deltaSeconds, FramePacing::kFixedStep);
    EXPECT_EQ(t.step.frames, 1);
    EXPECT_FALSE(t.rested);
  }
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FramePacingTest, APacedHeadlessRunKeepsFixedStepsAtTheFrameRate) {
  ManualClock clock;
  FramePacing p({.paced = true, .fixedSteps = true, .mayRest = false}, 60, clock);
  const double start = clock.now;
  for (int i = 0; i < 60; ++i) EXPECT_FLOAT_EQ(RunTurn(p, clock, 0.001).step.deltaSeconds, FramePacing::kFixedStep);
  EXPECT_NEAR(clock.now - start, 1.0, 1e-9) << "sixty frames a second, whatever a step costs";
}

TEST(FramePacingTest, AWindowStepsByTheWallClockAndALateFrameDoesNotBurst) {
  ManualClock clock;
  FramePacing p({.paced = true, .fixedSteps = false, .mayRest = false}, 60, clock);
  RunTurn(p, clock, 0.002);
  const Turn on = RunTurn(p, clock, 0.002);
  EXPECT_NEAR(on.step.deltaSeconds, kPeriod, 1e-6) << "a frame at the cap lasts one period";
  EXPECT_NEAR(clock.sleeps.back(), kPeriod - 0.002, 1e-9);

  RunTurn(p, clock, 0.5);  // a stall
  const Turn after = RunTurn(p, clock, 0.002);
  EXPECT_FLOAT_EQ(after.step.deltaSeconds, FramePacing::kLongestStep) << "a stall is not play";
  // The last sleep belongs to the turn after the stall, the one before it to the stalled turn,
  // whose next frame was already due. The 30 or so frames missed in 0.5 s are not made up.
  EXPECT_LE(clock.sleeps[clock.sleeps.size() - 2], 0) << "the late frame's successor starts at once";
  const Turn next = RunTurn(p, clock, 0.002);
  EXPECT_NEAR(next.step.deltaSeconds, kPeriod, 1e-6) << "then the cap holds again, with no catching up";
}

TEST(FramePacingTest, AStillWindowRestsThenStepsOnceForThePeriodsItSleptThrough) {
  ManualClock clock;
  FramePacing p({.paced = true, .fixedSteps = false, .mayRest = true}, 60, clock);
  int turns = 0;
  while (!p.resting()) {
    const Turn t = RunTurn(p, clock, 0.001);
    EXPECT_FALSE(t.rested);
    EXPECT_EQ(t.step.frames, 1);
    ASSERT_LT(++turns, 100);
  }
  EXPECT_EQ(turns, app::IdleStepper::kCalmSteps);
  const size_t sleepsBefore = clock.sleeps.size();

  const Turn rest = RunTurn(p, clock, 0.001);
  EXPECT_TRUE(rest.rested);
  EXPECT_EQ(rest.step.frames, 15) << "a quarter of a second slept is fifteen frame periods";
  EXPECT_NEAR(rest.step.deltaSeconds, 15 * kPeriod, 1e-6) << "in one step as long as the fifteen";
  EXPECT_EQ(p.owedSteps(), 0);
  EXPECT_EQ(clock.sleeps.size(), sleepsBefore) << "no frame-cap sleep after it: it rests again at once";
  EXPECT_TRUE(RunTurn(p, clock, 0.001).rested);
}

// A still picture with a clock that ticks once a second (the menu's countdown, which announces its
// next second) keeps resting through each tick, and is woken for each on time; two changes close
// together are motion, and the window steps every frame.
TEST(FramePacingTest, AOnceASecondChangeKeepsTheRestButTwoCloseTogetherEndIt) {
  struct Case {
    const char* name;
    double changeEvery;  // seconds between changes on screen
    bool keepsResting;
  };
  for (const Case& c : {Case{"a tick a second", 1.0, true}, Case{"a change every 0.2 s", 0.2, false}}) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    FramePacing p({.paced = true, .fixedSteps = false, .mayRest = true}, 60, clock);
    const double start = clock.now;
    double nextChange = start + 1.0;
    int rested = 0, awake = 0;
    double latest = 0;  // the longest a change waited for its step
    while (clock.now < start + 6) {
      if (const auto rest = p.RestSeconds(false)) {
        clock.now += *rest;
        p.Rested();
        ++rested;
      } else if (clock.now > start + 1.5) {
        ++awake;
      }
      p.BeginStep();
      clock.now += 0.001;
      const bool changed = clock.now >= nextChange;
      if (changed) {
        latest = std::max(latest, clock.now - nextChange);
        nextChange += c.changeEvery;
      }
      p.EndStep(changed, kNothing, nextChange - clock.now);
      p.WaitForNextFrame(60);
    }
    if (c.keepsResting) {
      EXPECT_EQ(awake, 0) << "every turn after the start rests";
      EXPECT_GT(rested, 15);
      EXPECT_LT(latest, kPeriod) << "each tick stepped as it falls due";
    } else {
      EXPECT_GT(awake, 200) << "a picture in motion steps at the frame cap";
    }
  }
}

TEST(FramePacingTest, InputAndADueWaitShortenOrEndARest) {
  ManualClock clock;
  FramePacing p({.paced = true, .fixedSteps = false, .mayRest = true}, 60, clock);
  for (int i = 0; i < app::IdleStepper::kCalmSteps; ++i) RunTurn(p, clock, 0.001, 0.04);
  ASSERT_TRUE(p.resting());
  EXPECT_DOUBLE_EQ(*p.RestSeconds(false), 0.04) << "a timed wait due sooner than the longest sleep";
  EXPECT_FALSE(p.RestSeconds(true)) << "queued input wakes the window";
  EXPECT_FALSE(p.resting());

  for (int i = 0; i < app::IdleStepper::kCalmSteps; ++i) RunTurn(p, clock, 0.001);
  ASSERT_TRUE(p.RestSeconds(false));
  clock.now += 0.034;  // an event ended the sleep early
  p.Rested();
  const FramePacing::Step step = p.BeginStep();
  EXPECT_EQ(step.frames, 2) << "only the periods actually slept through";
  EXPECT_NEAR(step.deltaSeconds, 2 * kPeriod, 1e-6);
  p.InputArrived();
  p.EndStep(true, kNothing);
  EXPECT_FALSE(p.RestSeconds(false)) << "the player is doing something";
}

}  // namespace
