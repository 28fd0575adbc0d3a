// FramePacing.h: when the host's loop steps, how long each step is, and when it sleeps.
//
// Three kinds of run: headless (fixed 1/60 s steps as fast as the CPU allows), headless paced
// to the wall clock, and a window (steps of the wall time since the last, up to the frame
// cap). A window whose picture stands still rests as IdleStepper says: it sleeps, then runs one
// step as long as the frame periods it slept through. No clock is read here but the one passed
// in, so a test steps it by hand.
#pragma once

#include <chrono>
#include <limits>
#include <optional>

#include "app/IdleStepper.h"

namespace app {

// The wall clock as the pacing sees it.
class PacingClock {
 public:
  virtual ~PacingClock() = default;
  virtual double Now() const = 0;  // seconds, never going back
  virtual void SleepUntil(double time) = 0;
};

class SteadyPacingClock final : public PacingClock {
 public:
  double Now() const override;
  void SleepUntil(double time) override;

 private:
  std::chrono::steady_clock::time_point _origin = std::chrono::steady_clock::now();
};

class FramePacing {
 public:
  static constexpr float kFixedStep = 1.0f / 60.0f;  // headless
  static constexpr float kLongestStep = 0.25f;       // a stall is not play

  struct Mode {
    bool paced = false;       // frames follow the wall clock, at most the frame rate
    bool fixedSteps = true;   // every step kFixedStep long, whatever the wall clock did
    bool mayRest = false;     // sleep while the picture stands still
  };
  struct Step {
    float deltaSeconds = kFixedStep;
    int frames = 1;  // the frame periods this step stands for: more than one after a rest
  };

  FramePacing(Mode mode, int targetFrameRate, PacingClock& clock);

  // Before a step, with whether input waits in the runtime: the seconds to wait for events
  // while resting, or none. After such a wait, call Rested.
  std::optional<double> RestSeconds(bool inputQueued);
  void Rested();
  // Input arrived while the host pumped events: the player is doing something.
  void InputArrived() { _idle.Wake(); }
  Step BeginStep();
  // After the step: whether it showed a new picture, the runtime's seconds until something is
  // scheduled, and until the picture changes by itself.
  void EndStep(bool presented, double secondsUntilScheduled,
               double secondsUntilPictureChanges = std::numeric_limits<double>::infinity());
  // Sleeps to the frame cap unless the next frame rests or catches up; a frame that ran late
  // starts the next one at once.
  void WaitForNextFrame(int targetFrameRate);

  bool resting() const { return _idle.resting(); }
  int owedSteps() const { return _owed; }

 private:
  Mode _mode;
  PacingClock& _clock;
  IdleStepper _idle;
  int _owed = 0;        // frame periods slept through, still to be stepped
  int _stepFrames = 1;  // the frame periods of the step under way
  double _lastStep;     // when the last step began
  double _nextFrame;    // the frame cap's next deadline
  double _lastDelta;    // where the last wall-clock delta was measured from
};

}  // namespace app
