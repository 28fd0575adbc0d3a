// FrameService.h: a platform facility that needs a slice of every frame.
#pragma once

namespace platform {

// Polled by the Runtime at the start of every frame, before any component runs, so that what
// it completes (network replies) is seen by the same frame's updates and sequences. A poll
// must return at once: it never waits.
class FrameService {
 public:
  virtual ~FrameService() = default;
  virtual void PollFrame() = 0;
};

}  // namespace platform
