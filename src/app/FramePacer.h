// FramePacer.h: real time between frames, and sleeping to the frame cap.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace app {

using SteadyClock = std::chrono::steady_clock;

// Sleeps to the frame cap; a frame that ran late starts the next one at once.
class FramePacer {
 public:
  void Wait(int fps) {
    const auto period = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / std::max(1, fps)));
    _next += period;
    auto now = SteadyClock::now();
    if (_next < now - period) _next = now;
    std::this_thread::sleep_until(_next);
  }
  // Counting starts afresh from now (after steps run back to back).
  void Reset() { _next = _last = SteadyClock::now(); }
  // Real seconds since the last call, never more than a quarter second (a stall is not play).
  float Delta() {
    auto now = SteadyClock::now();
    float dt = std::chrono::duration<float>(now - _last).count();
    _last = now;
    return std::clamp(dt, 0.0f, 0.25f);
  }

 private:
  SteadyClock::time_point _next = SteadyClock::now(), _last = SteadyClock::now();
};

}  // namespace app
