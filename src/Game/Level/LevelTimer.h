// LevelTimer.h: the daily level clock: today's level number and the countdown to the next.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Time.h"

namespace Game::Level {

// Level n is current from hourOfNextLevel o'clock on day (first day + n - 2) until that hour
// on day (first day + n - 1). All date maths is local wall-clock time without a zone.
class LevelTimer : public platform::Component {
 public:
  static LevelTimer* Get();  // on the object "LevelTimer"

  int32_t firstDayYear = 2026;  // must match level 1, the first record of every pack
  int32_t firstDayMonth = 12;
  int32_t firstDayDay = 1;
  int32_t hourOfNextLevel = 6;  // local hour at which the next level becomes current

  void UpdateTime();
  int32_t GetCurrentLevel();
  std::string GetTimeToNextLevel();
  // Moves the clock to 10 seconds before the next level (for testers).
  void Skip();

  // --- the pure date maths behind the clock
  // Throws std::invalid_argument when the date is not a calendar date.
  static std::chrono::local_days MakeFirstDay(int32_t year, int32_t month, int32_t day);
  static int32_t ElapsedDays(platform::LocalTime now, std::chrono::local_days firstDay);
  static int32_t LevelAt(platform::LocalTime now, std::chrono::local_days firstDay, int32_t hourOfNextLevel);
  // Whole seconds, rounded up, until the next change; always 1..86400. Throws
  // std::out_of_range when the hour is outside 0..23.
  static int32_t SecondsToNextLevelAt(platform::LocalTime now, int32_t hourOfNextLevel);
  static std::string FormatCountdown(int32_t seconds);  // "hh:mm:ss"
  // Seconds (0..1] from the time last read until the countdown shows its next second.
  float SecondsToNextTick();

 protected:
  void Awake() override;

 private:
  int32_t GetSecondsToNextLevel();
  platform::LocalTime Now();
  std::chrono::local_days FirstDay() const;

  std::optional<std::chrono::local_days> _firstDay;
  std::optional<platform::LocalTime> _now;
  int64_t _skipSec = 0;  // seconds added to the device time; only grows
};

}  // namespace Game::Level
