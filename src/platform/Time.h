// Time.h: the clocks the frame loop hands to every component.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// The frame clock and its companions. Nothing in the game reads a system clock: time flows in
// through Runtime::Step.
struct Time {
  float deltaTime = 0;                // seconds of the frame clock since the last frame
  double time = 0;                    // seconds of the frame clock since start-up
  float unscaledDeltaTime = 0;        // the same, unaffected by timeScale
  double unscaledTime = 0;            // unscaled seconds since start-up, as double
  double realtimeSinceStartup = 0;    // real seconds since start-up (see MonotonicClock)
  uint64_t frameCount = 0;            // frames started so far; the first frame is 1
  float timeScale = 1;
  int targetFrameRate = 60;
};

// Local wall-clock date-time without a time zone, and a UTC instant.
using LocalTime = std::chrono::local_time<std::chrono::microseconds>;
using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;

// The device's calendar clock (local date-time and UTC). The real one asks the system; the
// one used headless starts at a given instant and advances with the frames.
class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  virtual LocalTime NowLocal() const = 0;
  virtual UtcTime NowUtc() const = 0;
};

class SystemDeviceClock final : public DeviceClock {
 public:
  LocalTime NowLocal() const override;
  UtcTime NowUtc() const override;
};

// Starts at `start` (taken as both local time and UTC, as on a device whose zone is UTC) and
// advances by whatever `advance` is given; tests and --now use it.
class ManualDeviceClock final : public DeviceClock {
 public:
  explicit ManualDeviceClock(LocalTime start) : _start(start) {}
  void Advance(double seconds) { _elapsed += seconds; }
  void Set(LocalTime now) { _start = now; _elapsed = 0; }
  LocalTime NowLocal() const override;
  UtcTime NowUtc() const override;

 private:
  LocalTime _start;
  double _elapsed = 0;
};

// The platform's monotonic clock: real seconds that keep counting through stalls and
// suspensions, where frame steps are capped. When registered, the runtime reads it once per
// frame into Time::realtimeSinceStartup; without one (headless runs, most tests) that clock is
// the sum of the frame steps.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual double Seconds() const = 0;  // since an arbitrary start, never decreasing
};

// The system's steady clock, counted from the clock's creation.
class SteadyMonotonicClock final : public MonotonicClock {
 public:
  double Seconds() const override;

 private:
  std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// Stands still until advanced; for tests.
class ManualMonotonicClock final : public MonotonicClock {
 public:
  explicit ManualMonotonicClock(double start = 0) : _seconds(start) {}
  void Advance(double seconds) { _seconds += seconds; }
  double Seconds() const override { return _seconds; }

 private:
  double _seconds;
};

// Parses "YYYY-MM-DDTHH:MM:SS" (optionally with ".fff"); false if it is not a valid date-time.
bool ParseLocalTime(const char* text, LocalTime& out);

}  // namespace platform
