// IdleStepperTest.cpp: when a window rests, how long it sleeps and how many steps it owes.
#include <gtest/gtest.h>

#include <limits>

#include "app/IdleStepper.h"

namespace {

// Feeds app::IdleStepper made-up step results and checks when it rests, how long it would sleep
// and how many steps a sleep comes to. No clock runs: time exists only as the seconds and frame
// counts passed in, measured against kPeriod. Calm brings a stepper to rest, and the later tests
// go on from that state.
constexpr double kPeriod = 1.0 / 60;
// Infinity lies beyond the longest sleep, so with nothing scheduled that limit alone sets the
// sleep.
constexpr double kNothing = std::numeric_limits<double>::infinity();

// Steps without a new picture until the stepper rests.
void Calm(app::IdleStepper& s, double untilScheduled = kNothing) {
  // The wait given with the last step is the one SleepSeconds goes by, so calling this again on a
  // resting stepper replaces the earlier wait.
  for (int i = 0; i < app::IdleStepper::kCalmSteps; ++i) s.AfterStep(false, untilScheduled);
}

TEST(IdleStepperTest, RestsOnlyAfterHalfASecondWithoutMotion) {
  app::IdleStepper s(kPeriod);
  EXPECT_FALSE(s.resting()) << "a new window starts awake";
  // Stops one step short, so that the single step after it shows the exact count at which rest
  // begins.
  for (int i = 0; i < app::IdleStepper::kCalmSteps - 1; ++i) s.AfterStep(false, kNothing);
  EXPECT_FALSE(s.resting());
  s.AfterStep(false, kNothing);
  EXPECT_TRUE(s.resting());
  EXPECT_DOUBLE_EQ(s.SleepSeconds(), app::IdleStepper::kLongestSleep);
}

TEST(IdleStepperTest, WhatEndsARest) {
  struct Case {
    const char* what;
    void (*act)(app::IdleStepper&);
    bool resting;
  };
  const Case cases[] = {
      {"a lone change of a still picture (a clock ticking)", [](app::IdleStepper& s) { s.AfterStep(true, kNothing); }, true},
      {"two changes close together (something moves)",
       [](app::IdleStepper& s) {
         s.AfterStep(true, kNothing);
         for (int i = 0; i < 5; ++i) s.AfterStep(false, kNothing);
         s.AfterStep(true, kNothing);
       },
       false},
      {"two changes a second apart",
       [](app::IdleStepper& s) {
         s.AfterStep(true, kNothing);
         // Sixty still steps put the changes about a second apart, against a tenth of a second for
         // the five in the row above.
         for (int i = 0; i < 60; ++i) s.AfterStep(false, kNothing);
         s.AfterStep(true, kNothing);
       },
       true},
      {"something due within a frame (a tween, a frame wait, input)", [](app::IdleStepper& s) { s.AfterStep(false, 0); },
       false},
      {"input", [](app::IdleStepper& s) { s.Wake(); }, false},
      {"a clock's next second, due within a frame", [](app::IdleStepper& s) { s.AfterStep(false, kNothing, 1, 0.01); },
       true},
      {"a rest's long step", [](app::IdleStepper& s) { s.AfterStep(false, kNothing, 15); }, true},
      {"a change right after a rest's long step",
       [](app::IdleStepper& s) {
         s.AfterStep(true, kNothing);
         // The third argument is the number of frame periods a step covers: 15 and then 6 make 21,
         // or 0.35 s between the changes, still close enough to count as motion.
         s.AfterStep(false, kNothing, 15);
         s.AfterStep(true, kNothing, 6);
       },
       false},
  };
  for (const Case& c : cases) {
    // A fresh stepper for each row, since an earlier row's change could otherwise pair up with
    // this one's.
    app::IdleStepper s(kPeriod);
    Calm(s);
    ASSERT_TRUE(s.resting());
    c.act(s);
    EXPECT_EQ(s.resting(), c.resting) << c.what;
  }
}

TEST(IdleStepperTest, SleepsUntilTheNextTimedWaitAndOwesTheStepsItSleptThrough) {
  app::IdleStepper s(kPeriod);
  Calm(s, 0.04);
  ASSERT_TRUE(s.resting());
  EXPECT_DOUBLE_EQ(s.SleepSeconds(), 0.04) << "woken for the timer, not later";
  Calm(s, 5);
  EXPECT_DOUBLE_EQ(s.SleepSeconds(), app::IdleStepper::kLongestSleep);
  s.AfterStep(false, 5, 1, 0.3);
  EXPECT_DOUBLE_EQ(s.SleepSeconds(), app::IdleStepper::kLongestSleep) << "a clock's next second further off";
  // The soonest of the three limits wins: 0.07 s comes before both the timer at 5 s and the
  // longest sleep.
  s.AfterStep(false, 5, 1, 0.07);
  EXPECT_DOUBLE_EQ(s.SleepSeconds(), 0.07) << "woken for a clock's next second";
  // The time slept through is owed in whole frame periods.
  EXPECT_EQ(s.StepsFor(0.1), 6);
  // 0.04 s is 2.4 periods and gives 2 steps; the 0.001 s below is far less than one period, yet
  // the result never drops to 0.
  EXPECT_EQ(s.StepsFor(0.04), 2);
  EXPECT_EQ(s.StepsFor(0.001), 1) << "an early wake (input) still steps once";
  EXPECT_EQ(s.StepsFor(3.0), app::IdleStepper::kMostCatchUpSteps) << "a stall is not play";
}

}  // namespace
