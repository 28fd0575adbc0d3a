// IdleStepper.h: paces a window's frames while its picture stands still.
//
// A still screen does not need its host woken sixty times a second. Once nothing has moved for
// half a second (no tween, nothing due next frame, no input, at most a lone change such as a
// clock ticking), the host sleeps up to a quarter of a second, or until the next timed wait, the
// next change a clock on screen announced, or an event, and then runs one step as long as the
// frame periods it slept through. Nothing moves
// in a still picture, so one long step leaves the game where the short ones would; what counts
// frames (the automation, a run of N frames) counts the periods the step stood for.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

class IdleStepper {
 public:
  static constexpr int kCalmSteps = 30;         // steps without motion before resting
  // Seconds: what changes unannounced (a reply from the network, a notice's time running out)
  // shows at most this late.
  static constexpr double kLongestSleep = 0.25;
  static constexpr int kMostCatchUpSteps = 15;

  explicit IdleStepper(double period) : _period(period) {}

  // After every step: whether it put a new picture on screen, the runtime's seconds until
  // something is scheduled, the frame periods the step stood for, and the seconds until the
  // picture changes by itself (a clock's next second), which ends a rest but is no motion.
  void AfterStep(bool presented, double secondsUntilScheduled, int frames = 1,
                 double secondsUntilPictureChanges = std::numeric_limits<double>::infinity()) {
    _untilScheduled = secondsUntilScheduled;
    _untilChange = secondsUntilPictureChanges;
    frames = std::max(1, frames);
    if (secondsUntilScheduled <= _period) {
      _calm = 0;
    } else if (presented) {
      // A lone change in a still picture keeps the calm; a second one soon after is motion.
      if (_sincePresent + frames - 1 < kCalmSteps) _calm = 0;
      _sincePresent = 0;
    } else {
      _calm = std::min(_calm + frames, kCalmSteps);
      _sincePresent = std::min(_sincePresent + frames, kCalmSteps);
    }
  }
  // Input arrived: the player is doing something.
  void Wake() { _calm = 0; }

  bool resting() const { return _calm >= kCalmSteps; }
  // How long a resting host may sleep before its next step.
  double SleepSeconds() const { return std::clamp(std::min(_untilScheduled, _untilChange), 0.0, kLongestSleep); }
  // The frame periods owed for `elapsed` seconds since the last step.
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
  double _untilChange = std::numeric_limits<double>::infinity();
};

}  // namespace app
