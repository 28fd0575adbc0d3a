// FramePacingTest.cpp: the frame cap, step lengths and resting of the host's loop, on a hand-stepped clock.
#include <gtest/gtest.h>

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
    EXPECT_TRUE(t.step.draw);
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

TEST(FramePacingTest, AStillWindowRestsThenRunsTheStepsItSleptThroughDrawingOnlyTheLast) {
  ManualClock clock;
  FramePacing p({.paced = true, .fixedSteps = false, .mayRest = true}, 60, clock);
  int turns = 0;
  while (!p.resting()) {
    EXPECT_FALSE(RunTurn(p, clock, 0.001).rested);
    ASSERT_LT(++turns, 100);
  }
  EXPECT_EQ(turns, app::IdleStepper::kCalmSteps);
  const size_t sleepsBefore = clock.sleeps.size();

  // The rest lasts 0.1 s, which is six steps of 1/60 s. This turn runs the first of them, leaving
  // five, and the drawing is left to the last.
  const Turn rest = RunTurn(p, clock, 0.001);
  EXPECT_TRUE(rest.rested);
  EXPECT_FALSE(rest.step.draw) << "the first of the owed steps";
  EXPECT_FLOAT_EQ(rest.step.deltaSeconds, static_cast<float>(kPeriod));
  const int owed = p.owedSteps();
  EXPECT_EQ(owed + 1, 6) << "a tenth of a second slept is six steps";
  for (int i = 0; i < owed; ++i) {
    const Turn t = RunTurn(p, clock, 0.001);
    EXPECT_FALSE(t.rested);
    EXPECT_FLOAT_EQ(t.step.deltaSeconds, static_cast<float>(kPeriod));
    EXPECT_EQ(t.step.draw, i == owed - 1) << "step " << i;
  }
  EXPECT_EQ(clock.sleeps.size(), sleepsBefore) << "owed steps run back to back, and then it rests again";
  // The owed steps were calm too, so running them did not wake the window.
  EXPECT_TRUE(RunTurn(p, clock, 0.001).rested);
}

TEST(FramePacingTest, InputAndADueWaitShortenOrEndARest) {
  ManualClock clock;
  FramePacing p({.paced = true, .fixedSteps = false, .mayRest = true}, 60, clock);
  for (int i = 0; i < app::IdleStepper::kCalmSteps; ++i) RunTurn(p, clock, 0.001, 0.04);
  ASSERT_TRUE(p.resting());
  EXPECT_DOUBLE_EQ(*p.RestSeconds(false), 0.04) << "a timed wait due sooner than the longest sleep";
  // This both refuses the rest and wakes the pacing, so the full run of calm steps is needed again
  // below.
  EXPECT_FALSE(p.RestSeconds(true)) << "queued input wakes the window";
  EXPECT_FALSE(p.resting());

  for (int i = 0; i < app::IdleStepper::kCalmSteps; ++i) RunTurn(p, clock, 0.001);
  ASSERT_TRUE(p.RestSeconds(false));
  clock.now += 0.1;
  p.Rested();
  ASSERT_GT(p.owedSteps(), 0);
  // The first of several owed steps would not be drawn. With the debt forgotten, the next step is
  // an ordinary one and draws.
  p.ForgetOwedSteps();  // an automation command was answered
  EXPECT_TRUE(p.BeginStep().draw);
}

}  // namespace
