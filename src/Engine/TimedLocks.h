// TimedLocks.h: named, self-expiring locks that debounce taps.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

namespace Engine {

class TimedLocks : public platform::Component {
 public:
  struct Lock {
    std::string Name;
    float Time;  // seconds of lock time left
  };

  static TimedLocks* Get();

  // Takes the lock `name` for `time` seconds if nobody holds it. A refused request does not
  // renew the holder's time.
  bool CanLock(const std::string& name, float time);
  const std::vector<Lock>& locks() const { return _locks; }

 protected:
  void Awake() override { _locks.reserve(10); }
  void Update() override;

 private:
  std::vector<Lock> _locks;
};

}  // namespace Engine
