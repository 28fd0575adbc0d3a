// ShareSheet.h: the platform's share sheet: hand a text over and learn whether it was shared.
#pragma once

#include <functional>
#include <string>

namespace platform {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // `done` runs on the main thread, at once or on a later frame.
  virtual void Share(const std::string& text, const std::string& subject, std::function<void(bool shared)> done) = 0;
};

}  // namespace platform
