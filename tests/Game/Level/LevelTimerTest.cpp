// LevelTimerTest.cpp: today's level number and the countdown on a manual device clock.
#include <gtest/gtest.h>

#include "Game/Level/LevelTimer.h"
#include "support/Fixtures.h"

namespace {
using Game::Level::LevelTimer;
using namespace std::chrono;

// Checks the level number and the countdown first as static calculations on a given local time,
// then on a live component whose device clock the tests move by hand. Every time in the tests is
// written as text and parsed here, which records a failure if the text cannot be read. In the
// component tests the clock moves first and UpdateTime then carries the new time into the timer;
// after Skip, too, the tests update before they read.
platform::LocalTime At(const char* text) {
  platform::LocalTime t;
  EXPECT_TRUE(platform::ParseLocalTime(text, t)) << text;
  return t;
}

const local_days kFirstDay = LevelTimer::MakeFirstDay(2026, 12, 1);

// The level is the whole days since the first day, plus 1, plus 1 more once the hour is reached.
// 2026-11-01T12:00 gives -30 + 1 + 1 = -28, so dates before the first day run on below 1. With
// hour 0 the extra 1 always applies, and the first day shows level 2.
TEST(LevelTimerMaths, LevelChangesAtTheHourNotAtMidnight) {
  struct Case {
    const char* now;
    int hour;
    int level;
  } cases[] = {
      {"2026-12-01T00:00:00", 6, 1},         {"2026-12-01T05:59:59.999", 6, 1}, {"2026-12-01T06:00:00", 6, 2},
      {"2026-12-02T05:59:00", 6, 2},         {"2026-12-02T06:00:00", 6, 3},     {"2026-12-01T00:00:00", 0, 2},
      {"2026-12-01T23:59:59", 0, 2},         {"2026-12-02T00:00:00", 0, 3},     {"2026-11-30T05:59:59", 6, 0},
      {"2026-11-30T06:00:00", 6, 1},         {"2026-11-01T12:00:00", 6, -28},   {"2027-12-01T07:00:00", 6, 367},
      {"2036-12-06T06:00:00", 6, 3660},  {"2026-12-01T23:00:00", 23, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.now) + " hour " + std::to_string(c.hour));
    EXPECT_EQ(LevelTimer::LevelAt(At(c.now), kFirstDay, c.hour), c.level);
  }
}

// Days before the first count downwards: one second before it is day -1, not 0 as division towards
// zero would give. 1 March 2027 is 31 + 31 + 28 = 90 days on.
TEST(LevelTimerMaths, ElapsedDaysCountWholeLocalDays) {
  EXPECT_EQ(LevelTimer::ElapsedDays(At("2026-12-01T23:59:59"), kFirstDay), 0);
  EXPECT_EQ(LevelTimer::ElapsedDays(At("2026-11-30T23:59:59"), kFirstDay), -1);
  EXPECT_EQ(LevelTimer::ElapsedDays(At("2027-03-01T00:00:00"), kFirstDay), 90);
}

// Part seconds round up: at 06:00:00.500, 86399.5 seconds are left and read as 24:00:00, so the
// hours may reach 24.
TEST(LevelTimerMaths, CountdownNeverReadsZero) {
  struct Case {
    const char* now;
    const char* text;
  } cases[] = {
      {"2026-12-01T05:59:59", "00:00:01"}, {"2026-12-01T05:59:59.999", "00:00:01"},
      {"2026-12-01T06:00:00", "24:00:00"}, {"2026-12-01T06:00:00.500", "24:00:00"},
      {"2026-12-01T06:00:01", "23:59:59"}, {"2026-12-01T04:59:59.800", "01:00:01"},
      {"2026-12-01T04:57:55", "01:02:05"}, {"2026-12-01T00:00:00", "06:00:00"},
      {"2026-12-01T23:59:59", "06:00:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(LevelTimer::FormatCountdown(LevelTimer::SecondsToNextLevelAt(At(c.now), 6)), c.text) << c.now;
  EXPECT_EQ(LevelTimer::FormatCountdown(3725), "01:02:05");
}

TEST(LevelTimerMaths, InvalidSettingsFail) {
  EXPECT_THROW(LevelTimer::MakeFirstDay(2026, 2, 29), std::invalid_argument);
  EXPECT_THROW(LevelTimer::MakeFirstDay(2026, 13, 1), std::invalid_argument);
  EXPECT_THROW(LevelTimer::MakeFirstDay(2026, 0, 1), std::invalid_argument);
  EXPECT_NO_THROW(LevelTimer::MakeFirstDay(2028, 2, 29));
  EXPECT_THROW(LevelTimer::SecondsToNextLevelAt(At("2026-12-01T05:00:00"), 24), std::out_of_range);
  EXPECT_THROW(LevelTimer::SecondsToNextLevelAt(At("2026-12-01T05:00:00"), -1), std::out_of_range);
}

// The clock is registered before the timer is added, so the timer can reach it from its first
// call. It starts one minute before level 2.
class LevelTimerTest : public testing_support::RuntimeFixture {
 protected:
  LevelTimerTest() : clock(At("2026-12-01T05:59:00")) {
    runtime.SetService<platform::DeviceClock>(&clock);
    timer = &Create("LevelTimer").AddComponent<LevelTimer>();
  }
  platform::ManualDeviceClock clock;
  LevelTimer* timer = nullptr;
};

TEST_F(LevelTimerTest, FollowsTheDeviceClockOnlyOnUpdate) {
  EXPECT_EQ(LevelTimer::Get(), timer);
  EXPECT_EQ(timer->firstDayYear, 2026);
  EXPECT_EQ(timer->hourOfNextLevel, 6);
  timer->UpdateTime();
  EXPECT_EQ(timer->GetCurrentLevel(), 1);
  EXPECT_EQ(timer->GetTimeToNextLevel(), "00:01:00");
  clock.Advance(60);
  EXPECT_EQ(timer->GetCurrentLevel(), 1) << "no UpdateTime yet";
  timer->UpdateTime();
  EXPECT_EQ(timer->GetCurrentLevel(), 2);
  EXPECT_EQ(timer->GetTimeToNextLevel(), "24:00:00");
}

// From 07:00 the next level is 23 hours away, so Skip moves 22:59:50 and leaves 10 seconds.
TEST_F(LevelTimerTest, SkipStopsTenSecondsBeforeTheNextLevel) {
  clock.Set(At("2026-12-01T07:00:00"));
  timer->UpdateTime();
  EXPECT_EQ(timer->GetCurrentLevel(), 2);
  timer->Skip();
  timer->UpdateTime();
  EXPECT_EQ(timer->GetTimeToNextLevel(), "00:00:10");
  EXPECT_EQ(timer->GetCurrentLevel(), 2);

  // Fewer than 10 seconds left: nothing changes.
  clock.Advance(5);
  timer->UpdateTime();
  timer->Skip();
  timer->UpdateTime();
  EXPECT_EQ(timer->GetTimeToNextLevel(), "00:00:05");
  clock.Advance(5);
  timer->UpdateTime();
  EXPECT_EQ(timer->GetCurrentLevel(), 3);
}

TEST_F(LevelTimerTest, SkipTwiceBeforeAnUpdateShiftsTwice) {
  clock.Set(At("2026-12-01T07:00:00"));
  timer->UpdateTime();
  timer->Skip();
  timer->Skip();  // same _now: adds the same amount again
  timer->UpdateTime();
  // 23 h - 10 s twice from 07:00 on day 1 is 04:59:40 on day 3.
  EXPECT_EQ(timer->GetCurrentLevel(), 3);
  EXPECT_EQ(timer->GetTimeToNextLevel(), "01:00:20");
}

// No update has stored a time yet, so both getters fall back on the clock's 05:59:00.
TEST_F(LevelTimerTest, ReadingBeforeTheFirstUpdateUsesTheDeviceTime) {
  EXPECT_EQ(timer->GetCurrentLevel(), 1);
  EXPECT_EQ(timer->GetTimeToNextLevel(), "00:01:00");
}

// UpdateTime accepts an hour of 24; the failure comes only with the countdown and with Skip.
TEST_F(LevelTimerTest, BadHourFailsTheCountdown) {
  timer->hourOfNextLevel = 24;
  timer->UpdateTime();
  EXPECT_THROW(timer->GetTimeToNextLevel(), std::out_of_range);
  EXPECT_THROW(timer->Skip(), std::out_of_range);
}

}  // namespace
