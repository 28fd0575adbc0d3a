// TimedLocks.cpp: lock bookkeeping, aged by the frame clock.
#include "Engine/TimedLocks.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace Engine {

// Keeps a list of names with their remaining seconds: CanLock adds to it, and Update subtracts the
// frame time and drops the expired ones.
TimedLocks* TimedLocks::Get() { return platform::Runtime::Current().FindComponent<TimedLocks>("TimedLocks"); }

bool TimedLocks::CanLock(const std::string& name, float time) {
  for (const auto& l : _locks)
    if (l.Name == name) return false;
  // Asking also takes the lock, so call this only when about to act.
  _locks.push_back({name, time});
  return true;
}

void TimedLocks::Update() {
  if (_locks.empty()) return;
  const float dt = runtime().time().deltaTime;
  for (auto& l : _locks) l.Time -= dt;
  std::erase_if(_locks, [](const Lock& l) { return l.Time <= 0; });
}

}  // namespace Engine
