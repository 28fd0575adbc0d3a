// MainThreadExecutor.h: brings work from other threads onto the main loop.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "platform/Component.h"

namespace Engine {

// Actions queued with RunLater run in the next per-frame drain, in queue order. The queue's
// lock is re-entrant: an action that queues another on the main loop extends the same drain.
// An action that throws ends the drain; the rest runs next frame.
class MainThreadExecutor : public platform::Component {
 public:
  static MainThreadExecutor* Get();

  void RunLater(std::function<void()> action);  // any thread
  size_t PendingCount();

 protected:
  void Update() override;

 private:
  std::recursive_mutex _lock;  // guards _queue, held during the whole drain
  std::deque<std::function<void()>> _queue;
};

}  // namespace Engine
