// MainThreadExecutor.cpp: the per-frame drain.
#include "Engine/MainThreadExecutor.h"

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Engine {

// Queues actions from any thread and runs them in Update. RunLater and PendingCount need the lock
// that Update holds for its whole drain, so a slow action makes other threads wait.
MainThreadExecutor* MainThreadExecutor::Get() {
  return platform::Runtime::Current().FindComponent<MainThreadExecutor>("MainThreadExecutor");
}

void MainThreadExecutor::RunLater(std::function<void()> action) {
  std::lock_guard guard(_lock);
  _queue.push_back(std::move(action));
}

size_t MainThreadExecutor::PendingCount() {
  std::lock_guard guard(_lock);
  return _queue.size();
}

void MainThreadExecutor::Update() {
  std::lock_guard guard(_lock);
  while (!_queue.empty()) {
    auto action = std::move(_queue.front());
    // Removed before it runs, so an action that throws is not repeated next frame.
    _queue.pop_front();
    try {
      action();
    } catch (const std::exception& e) {
      platform::Log().error("main-thread action: {}", platform::Abbreviate(e.what()));
      return;  // the rest runs in the next frame's drain
    }
  }
}

}  // namespace Engine
