// FramePacing.cpp: the frame cap, the step lengths and resting, over an injected clock.
#include "app/FramePacing.h"

#include <algorithm>
#include <thread>

namespace app {

double SteadyPacingClock::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - _origin).count();
}

// Takes time in the seconds of Now, counted from _origin; a time already past returns at once.
void SteadyPacingClock::SleepUntil(double time) {
  std::this_thread::sleep_until(_origin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(time)));
}

FramePacing::FramePacing(Mode mode, int targetFrameRate, PacingClock& clock)
    : _mode(mode),
      _clock(clock),
      _idle(1.0 / std::max(1, targetFrameRate)),
      _lastStep(clock.Now()),
      _nextFrame(_lastStep),
      _lastDelta(_lastStep) {}

// Queued input wakes the stepper before the resting test, so it is not slept on. Owed steps also
// forbid a rest until they have run.
std::optional<double> FramePacing::RestSeconds(bool inputQueued) {
  if (!_mode.mayRest) return std::nullopt;
  if (inputQueued) _idle.Wake();  // a driver's tap, say
  if (_owed > 0 || !_idle.resting()) return std::nullopt;
  return _idle.SleepSeconds();
}

// Counts from the start of the last step, not from the start of the sleep, so no time is lost.
void FramePacing::Rested() { _owed = _idle.StepsFor(_clock.Now() - _lastStep); }

FramePacing::Step FramePacing::BeginStep() {
  Step step;
  const double now = _clock.Now();
  if (_mode.fixedSteps) {
    step.deltaSeconds = kFixedStep;
  } else if (_owed > 0) {
    // The periods slept through in one step: a resting picture has nothing in motion, and the
    // steps of a still menu would cost as much as all the rest of its resting.
    step.frames = _owed;
    step.deltaSeconds = static_cast<float>(_idle.period() * _owed);
  } else {
    step.deltaSeconds = std::clamp(static_cast<float>(now - _lastDelta), 0.0f, kLongestStep);
    _lastDelta = now;
  }
  _lastStep = now;
  _stepFrames = step.frames;
  return step;
}

void FramePacing::EndStep(bool presented, double secondsUntilScheduled, double secondsUntilPictureChanges) {
  if (_mode.mayRest) _idle.AfterStep(presented, secondsUntilScheduled, _stepFrames, secondsUntilPictureChanges);
  if (_owed > 0) {
    _owed = std::max(0, _owed - _stepFrames);
    _nextFrame = _lastDelta = _clock.Now();  // the frame cap counts afresh after a rest
  }
}

void FramePacing::WaitForNextFrame(int targetFrameRate) {
  // When the next frame rests, RestSeconds provides the sleep instead.
  const bool restsNext = _mode.mayRest && _owed == 0 && _idle.resting();
  if (!_mode.paced || _owed > 0 || restsNext) return;
  const double period = 1.0 / std::max(1, targetFrameRate);
  _nextFrame += period;
  const double now = _clock.Now();
  // More than one period late, the deadline moves to now, so missed frames are not made up in a
  // burst.
  if (_nextFrame < now - period) _nextFrame = now;
  _clock.SleepUntil(_nextFrame);
}

}  // namespace app
