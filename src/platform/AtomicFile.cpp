// AtomicFile.cpp: temporary file + fsync + rename, and moving bad files aside.
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "platform/Log.h"

namespace platform {
namespace fs = std::filesystem;

namespace {
// Keeps stored files whole across crashes: a replacement is built beside the old file and renamed
// over it, and an append that fails is cut back off. Each writing or moving function changes the
// local file first and only then tells g_mirror, the one piece of shared state, if one is set.
// Writers return nullopt for success and a message for failure; ReadWholeFile and MoveAside use
// nullopt for failure instead. ReadRegularFile reports through its struct, so a missing file can
// be told from a refused one.
FileMirror* g_mirror = nullptr;

// Reads errno, so it must run before close or unlink, which can change it; that is why callers
// build the message first and clean up after.
std::string Errno(const char* what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

// A process killed while writing leaves its temporary file behind; the next successful write
// of the same file clears them, so repeated crashes do not fill the directory.
void RemoveLeftTemporaries(const fs::path& path, const fs::path& justWritten) {
  const std::string prefix = fmt::format(".{}.tmp-", path.filename().string());
  std::error_code ec;
  fs::directory_iterator it(path.has_parent_path() ? path.parent_path() : fs::path("."), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length check keeps to names mkstemp could have made: for "save.json" the prefix has 15
    // characters, so only names of 21 match.
    if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && it->path() != justWritten) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}
}  // namespace

std::optional<std::string> WriteFileAtomically(const fs::path& path, std::string_view content) {
  std::error_code ec;
  // The error is dropped here because mkstemp fails in turn when the directory is not there, and
  // that failure is reported.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // Same directory, because rename cannot cross file systems. mkstemp writes the real name over
  // the X's in place, so tmpl afterwards names the file to unlink or rename.
  std::string tmpl = (path.parent_path() / fmt::format(".{}.tmp-XXXXXX", path.filename().string())).string();
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return Errno("cannot create temporary file");
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string err = Errno("cannot write temporary file");
      ::close(fd);
      ::unlink(tmpl.c_str());
      return err;
    }
    // write may take fewer bytes than asked for, so the loop goes on from where it stopped.
    p += n;
    left -= static_cast<size_t>(n);
  }
  // mkstemp creates the file readable by its owner alone; this gives the replacement ordinary
  // permissions before it takes the old name.
  fchmod(fd, 0644);
  // Must come before the rename: otherwise a power loss could leave the new name on data that
  // never reached the disk.
  if (::fsync(fd) != 0) {
    std::string err = Errno("cannot sync temporary file");
    ::close(fd);
    ::unlink(tmpl.c_str());
    return err;
  }
  ::close(fd);
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    std::string err = Errno("cannot replace file");
    ::unlink(tmpl.c_str());
    return err;
  }
  // Sync the directory so that the rename itself survives a power loss.
  int dfd = ::open(path.has_parent_path() ? path.parent_path().c_str() : ".", O_RDONLY | O_DIRECTORY);
  // The new content is already in place, so a directory that cannot be opened does not turn the
  // write into a failure.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  RemoveLeftTemporaries(path, tmpl);
  return g_mirror ? g_mirror->Replaced(path) : std::nullopt;
}

std::optional<std::string> AppendToFile(const fs::path& path, std::string_view content, char filler) {
  constexpr off_t kPage = 4096;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return Errno("cannot open the file to append");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "cannot append: not a regular file";
  }
  // Kept for two uses: to find the position within the page and to cut the file back if the append
  // fails.
  const off_t oldSize = st.st_size;
  std::string padded;
  std::string_view out = content;
  const off_t inPage = oldSize % kPage;
  // With 4000 bytes in the file and 200 to add, 4200 would pass 4096, so 96 fillers go first and
  // the content starts on the new page. Content that ends exactly at the boundary needs none, and
  // content of a page or more gets none.
  if (filler && inPage != 0 && inPage + static_cast<off_t>(content.size()) > kPage &&
      content.size() < static_cast<size_t>(kPage)) {
    padded.assign(static_cast<size_t>(kPage - inPage), filler);
    padded.append(content);
    out = padded;
  }
  size_t done = 0;
  std::optional<std::string> error;
  while (done < out.size()) {
    const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, since retrying it could loop for ever; errno is read only for
    // a negative result.
    if (n <= 0) {
      error = n < 0 ? Errno("cannot append to the file") : std::string("cannot append to the file: nothing written");
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (!error && ::fdatasync(fd) != 0) error = Errno("cannot sync the file");
  if (error) {
    // The old content, whole: what was half written goes.
    if (::ftruncate(fd, oldSize) == 0) ::fdatasync(fd);
    ::close(fd);
    return error;
  }
  ::close(fd);
  // The mirror gets `out`, filler included, so that its bytes match those added here.
  return g_mirror ? g_mirror->Appended(path, out) : std::nullopt;
}

// Stores the bare pointer without owning it: the mirror must outlive its registration.
void SetFileMirror(FileMirror* mirror) { g_mirror = mirror; }
FileMirror* GetFileMirror() { return g_mirror; }

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file sets the fail state on ss, not on `in`, so it comes back as an empty string and
  // not as nullopt.
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

FileRead ReadRegularFile(const fs::path& path, size_t maxBytes) {
  FileRead read;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) read.missing = true;
    else read.error = Errno("cannot open the file");
    return read;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    read.error = "not a regular file";
    ::close(fd);
    return read;
  }
  // Read straight into the string, sized from the file's length (one more byte tells a file
  // that grew past the limit); a file that grows while it is read still reads whole.
  std::string text;
  size_t used = 0;
  // The spare byte also lets a file of the reported size end without growing the buffer: 100 bytes
  // get a buffer of 101, and the next read returns 0.
  text.resize(std::min(static_cast<size_t>(std::max<off_t>(st.st_size, 0)), maxBytes) + 1);
  while (used <= maxBytes) {
    // Growth stops at maxBytes + 1, which still leaves room here, so read is never asked for zero
    // bytes and a result of 0 means the end of the file.
    if (used == text.size()) text.resize(std::min(text.size() * 2, maxBytes + 1));
    const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read.error = Errno("cannot read the file");
      ::close(fd);
      return read;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  text.resize(used);
  ::close(fd);
  if (text.size() > maxBytes) {
    read.tooLarge = true;
    read.error = fmt::format("the file holds more than {} bytes", maxBytes);
    return read;
  }
  read.text = std::move(text);
  return read;
}

std::optional<fs::path> MoveAside(const fs::path& path) {
  auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  std::string stamp = fmt::format("{:%Y%m%dT%H%M%SZ}", now);
  fs::path target = path;
  target += ".unreadable-" + stamp;
  // rename would silently replace an existing target, so a second file set aside within the same
  // second gets "-2", the next "-3".
  for (int i = 2; fs::exists(target); ++i) {
    target = path;
    target += fmt::format(".unreadable-{}-{}", stamp, i);
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) return std::nullopt;
  if (g_mirror) {
    // Only logged: the file has already moved here, so the caller still gets its new path.
    if (auto trouble = g_mirror->Moved(path, target)) Log().warn("{} moved aside here, not yet in storage: {}", path.string(), *trouble);
  }
  return target;
}

}  // namespace platform
