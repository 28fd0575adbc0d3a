// Time.cpp: the system and manual device clocks.
#include "platform/Time.h"

#include <ctime>
#include <cstdio>

namespace platform {
using namespace std::chrono;

// Supplies elapsed real seconds, system or manually advanced calendar time, and a parser for
// date-times. The manual clock derives UTC from its local time, so both show the same digits.
double SteadyMonotonicClock::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

LocalTime SystemDeviceClock::NowLocal() const {
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  auto utc = floor<microseconds>(now);
  // Adding the zone offset in force at this instant turns UTC into local time; an offset of 7200
  // moves it two hours ahead.
  return LocalTime{utc.time_since_epoch() + seconds(tm.tm_gmtoff)};
}

UtcTime SystemDeviceClock::NowUtc() const { return floor<microseconds>(system_clock::now()); }

LocalTime ManualDeviceClock::NowLocal() const {
  // The cast truncates towards zero, so half a microsecond is added away from zero to round: 1.6
  // becomes 2 and -1.6 becomes -2.
  return _start + microseconds(static_cast<int64_t>(_elapsed * 1e6 + (_elapsed >= 0 ? 0.5 : -0.5)));
}

UtcTime ManualDeviceClock::NowUtc() const { return UtcTime{NowLocal().time_since_epoch()}; }

bool ParseLocalTime(const char* text, LocalTime& out) {
  int y, mo, d, h, mi, s, n = 0;
  // The count excludes %n, which stores where the unread rest begins.
  if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &n) != 6) return false;
  double frac = 0;
  const char* rest = text + n;
  if (*rest == '.') {
    double scale = 0.1;
    for (++rest; *rest >= '0' && *rest <= '9'; ++rest, scale /= 10) frac += (*rest - '0') * scale;
  }
  if (*rest != '\0') return false;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  out = LocalTime{local_days{ymd}.time_since_epoch()} + hours(h) + minutes(mi) + seconds(s) +
        microseconds(static_cast<int64_t>(frac * 1e6 + 0.5));
  return true;
}

}  // namespace platform
