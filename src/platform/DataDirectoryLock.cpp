// DataDirectoryLock.cpp: flock on the data directory's lock file.
#include "platform/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

// Opens or creates the lock file and takes an exclusive flock on it without waiting. The open
// descriptor is the lock from then on: the returned object keeps it, and a move hands it over and
// leaves -1 behind, so that a single object closes it.
std::optional<DataDirectoryLock> DataDirectoryLock::Acquire(const std::filesystem::path& directory, std::string& error,
                                                            bool& heldByOther) {
  heldByOther = false;
  const std::filesystem::path file = directory / kFileName;
  // O_CLOEXEC closes the descriptor in programs this process starts by exec; an inherited copy
  // would keep the lock held after ours is closed.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // errno is read before close(), which may overwrite it.
    heldByOther = errno == EWOULDBLOCK;
    error = heldByOther ? "another copy of the game is running on " + directory.string()
                        : "cannot lock " + file.string() + ": " + std::strerror(errno);
    ::close(fd);
    return std::nullopt;
  }
  return DataDirectoryLock(fd);
}

DataDirectoryLock::DataDirectoryLock(DataDirectoryLock&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}

DataDirectoryLock& DataDirectoryLock::operator=(DataDirectoryLock&& other) noexcept {
  if (this != &other) {
    if (_fd >= 0) ::close(_fd);
    _fd = std::exchange(other._fd, -1);
  }
  return *this;
}

DataDirectoryLock::~DataDirectoryLock() {
  if (_fd >= 0) ::close(_fd);  // closing releases the lock
}

}  // namespace platform
