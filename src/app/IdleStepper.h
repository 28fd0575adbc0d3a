// IdleStepper.h: paces a window's frames while its picture stands still.
//
// A still screen does not need its host woken sixty times a second. Once nothing has moved for
// half a second (no tween, nothing due next frame, no input, at most a lone change such as a
// clock ticking), the host sleeps up to a tenth of a second, or until the next timed wait or an
// event, and then runs the steps it slept through back to back, drawing only the last. Steps
// keep their length and their count, so whatever counts frames or sums frame times behaves as
// at the frame cap; only the moments at which they run are bunched.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

class IdleStepper {
 public:
  static constexpr int kCalmSteps = 30;         // steps without motion before resting
  static constexpr double kLongestSleep = 0.1;  // seconds
  static constexpr int kMostCatchUpSteps = 15;

  explicit IdleStepper(double period) : _period(period) {}

  // After every step: whether it put a new picture on screen, and the runtime's seconds until
  // something is scheduled.
  void AfterStep(bool presented, double secondsUntilScheduled) {
    _untilScheduled = secondsUntilScheduled;
    if (secondsUntilScheduled <= _period) {
      _calm = 0;
    } else if (presented) {
      // A lone change in a still picture keeps the calm; a second one soon after is motion.
      if (_sincePresent < kCalmSteps) _calm = 0;
      _sincePresent = 0;
    } else {
      _calm = std::min(_calm + 1, kCalmSteps);
      _sincePresent = std::min(_sincePresent + 1, kCalmSteps);
    }
  }
  // Input arrived: the player is doing something.
  void Wake() { _calm = 0; }

  bool resting() const { return _calm >= kCalmSteps; }
  // How long a resting host may sleep before its next step.
  double SleepSeconds() const { return std::clamp(_untilScheduled, 0.0, kLongestSleep); }
  // The steps owed for `elapsed` seconds since the last one.
  int StepsFor(double elapsed) const {
    const double steps = std::round(elapsed / _period);
    return static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(kMostCatchUpSteps)));
  }
  double period() const { return _period; }

 private:
  double _period;
  int _calm = 0;
  int _sincePresent = kCalmSteps;
  double _untilScheduled = std::numeric_limits<double>::infinity();
};

}  // namespace app
