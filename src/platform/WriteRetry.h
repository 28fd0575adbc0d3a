// WriteRetry.h: a write of the player's data that failed, tried again a little later.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Log.h"

namespace platform {

// The state of one file's writes (a full disk fails them until space comes back): whether a
// failed write still waits, why, and when to try again. A run of failures is logged once, and
// the write that ends it once.
class WriteRetry {
 public:
  static constexpr float kRetrySeconds = 1.0f;  // real time between tries

  // How the last write of `what` went (its error, or none); true when it worked.
  bool Record(const std::optional<std::string>& error, const std::string& what) {
    if (!error) {
      if (_pending) Log().info("{} written again", what);
      Clear();
      return true;
    }
    if (_error != *error) Log().error("cannot write {}: {}; will retry", what, *error);
    _pending = true;
    _error = *error;
    _retryIn = kRetrySeconds;
    return false;
  }
  // Counts real time down; true when a failed write is due again.
  bool Due(float unscaledDeltaTime) {
    if (!_pending) return false;
    _retryIn -= unscaledDeltaTime;
    return _retryIn <= 0;
  }
  // Where the file is kept beyond this folder (the page's IndexedDB): why its store failed after
  // the write returned, if it did and no failed write waits already. The writer records it as
  // its write's failure, so the player is told at once and the write is made again when due.
  std::optional<std::string> LateTrouble(const std::filesystem::path& path) const {
    if (_pending || path.empty()) return std::nullopt;
    FileMirror* mirror = GetFileMirror();
    return mirror ? mirror->Trouble(path) : std::nullopt;
  }
  void Clear() {
    _pending = false;
    _error.clear();
  }

  bool pending() const { return _pending; }
  const std::string& error() const { return _error; }  // of the last failed try

 private:
  bool _pending = false;
  std::string _error;
  float _retryIn = 0;
};

}  // namespace platform
