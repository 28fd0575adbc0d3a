// DataDirectoryLock.h: one running copy of the game per data directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// An advisory lock (flock) on "<directory>/tintorix.lock", held while the object lives. Each
// copy of the game rewrites the player's files whole from its own memory, so a second copy on
// the same directory would drop what the first one stored; it must not start. The kernel
// releases the lock when the process ends, however it ends.
class DataDirectoryLock {
 public:
  static constexpr const char* kFileName = "tintorix.lock";

  // The lock, or nullopt with `error` saying why (another copy holds it, or the file cannot be
  // opened); `heldByOther` tells the two apart.
  static std::optional<DataDirectoryLock> Acquire(const std::filesystem::path& directory, std::string& error,
                                                  bool& heldByOther);

  DataDirectoryLock(DataDirectoryLock&& other) noexcept;
  DataDirectoryLock& operator=(DataDirectoryLock&& other) noexcept;
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;
  ~DataDirectoryLock();

 private:
  explicit DataDirectoryLock(int fd) : _fd(fd) {}
  int _fd = -1;
};

}  // namespace platform
