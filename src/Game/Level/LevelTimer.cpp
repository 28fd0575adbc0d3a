// LevelTimer.cpp: level number and countdown from the device's local time.
#include "Game/Level/LevelTimer.h"

#include <fmt/format.h>

#include <stdexcept>

#include "Game/Utils/Rounding.h"
#include "platform/Runtime.h"

namespace Game::Level {
using namespace std::chrono;

// Turns the device's local time into a level number and a countdown to the next change. UpdateTime
// stores a snapshot of the clock plus any skipped seconds, and the level, the countdown and the
// tick delay are all worked out from that snapshot, so they agree until it is taken again. The
// static functions do the date maths on their arguments alone; the instance methods pass them the
// snapshot, the first day and the hour.
LevelTimer* LevelTimer::Get() { return platform::Runtime::Current().FindComponent<LevelTimer>("LevelTimer"); }

void LevelTimer::Awake() { _firstDay = MakeFirstDay(firstDayYear, firstDayMonth, firstDayDay); }

void LevelTimer::UpdateTime() {
  platform::LocalTime now = runtime().Service<platform::DeviceClock>().NowLocal();
  if (_skipSec > 0) now += seconds(_skipSec);
  _now = now;
}

int32_t LevelTimer::GetCurrentLevel() { return LevelAt(Now(), FirstDay(), hourOfNextLevel); }

std::string LevelTimer::GetTimeToNextLevel() { return FormatCountdown(GetSecondsToNextLevel()); }

void LevelTimer::Skip() {
  const int32_t s = GetSecondsToNextLevel();
  // With 3600 seconds left this adds 3590; below 10 nothing is added, so the clock never moves
  // back. The stored snapshot is untouched, so the jump shows after the next UpdateTime.
  if (s >= 10) _skipSec += s - 10;
}

float LevelTimer::SecondsToNextTick() {
  // The countdown shows the seconds left rounded up: it changes as they pass a whole second.
  int64_t us = duration_cast<microseconds>(Now().time_since_epoch()).count() % 1'000'000;
  // The remainder of a time before 1970 is negative; this brings it into 0..999999.
  if (us < 0) us += 1'000'000;
  return static_cast<float>(us > 0 ? 1'000'000 - us : 1'000'000) / 1e6f;
}

int32_t LevelTimer::GetSecondsToNextLevel() { return SecondsToNextLevelAt(Now(), hourOfNextLevel); }

platform::LocalTime LevelTimer::Now() {
  // A caller that asks before the first UpdateTime gets the device time, not year 1.
  if (!_now) UpdateTime();
  return *_now;
}

local_days LevelTimer::FirstDay() const {
  if (!_firstDay) return MakeFirstDay(firstDayYear, firstDayMonth, firstDayDay);
  return *_firstDay;
}

local_days LevelTimer::MakeFirstDay(int32_t year, int32_t month, int32_t day) {
  const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  // The ints are tested as well because chrono's month and day need not keep values above 255;
  // ok() then catches dates such as 30 February.
  if (month < 1 || month > 12 || day < 1 || day > 31 || !ymd.ok())
    throw std::invalid_argument(fmt::format("level clock: first day {}-{}-{} is not a calendar date", year, month, day));
  return local_days{ymd};
}

int32_t LevelTimer::ElapsedDays(platform::LocalTime now, local_days firstDay) {
  const auto today = floor<days>(now);
  const double elapsed = duration<double, days::period>(today - firstDay).count();
  return static_cast<int32_t>(Utils::Rounding::HalfEven(elapsed));
}

int32_t LevelTimer::LevelAt(platform::LocalTime now, local_days firstDay, int32_t hourOfNextLevel) {
  const auto hour = floor<hours>(now - floor<days>(now)).count();
  // With the hour at 6, the first day gives level 1 at 05:59 and level 2 at 06:00.
  return ElapsedDays(now, firstDay) + 1 + (hour >= hourOfNextLevel ? 1 : 0);
}

int32_t LevelTimer::SecondsToNextLevelAt(platform::LocalTime now, int32_t hourOfNextLevel) {
  if (hourOfNextLevel < 0 || hourOfNextLevel > 23)
    throw std::out_of_range(fmt::format("level clock: hour of the next level {} is outside 0..23", hourOfNextLevel));
  const auto today = floor<days>(now);
  auto next = today + hours(hourOfNextLevel);
  // Exactly on the hour the change has just happened, so the target is tomorrow and the result
  // 86400, not 0.
  if (floor<hours>(now - today).count() >= hourOfNextLevel) next += days(1);
  const int64_t us = duration_cast<microseconds>(next - now).count();
  return static_cast<int32_t>((us + 999'999) / 1'000'000);
}

std::string LevelTimer::FormatCountdown(int32_t seconds) {
  const int32_t h = seconds / 3600;
  const int32_t m = (seconds - 3600 * h) / 60;
  const int32_t r = seconds - 3600 * h - 60 * m;
  return fmt::format("{:02}:{:02}:{:02}", h, m, r);
}

}  // namespace Game::Level
