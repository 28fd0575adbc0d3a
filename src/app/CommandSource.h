// CommandSource.h: where automation commands come from: a script file read at start,
// standard input read on its own thread so that a window keeps drawing between lines, or the
// lines a browser page hands in.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace app {

class CommandSource {
 public:
  // No command comes near this; a longer line is refused (a script of /dev/zero never ends).
  static constexpr size_t kMaxLineBytes = 1024 * 1024;  // history-import's code of a long history

  // All lines of a file; nullopt (with `error`) when it cannot be read or a line is longer
  // than kMaxLineBytes.
  static std::optional<CommandSource> FromFile(const std::filesystem::path& file, std::string& error);
  // Lines of a stream as they arrive (the reading thread outlives nothing it touches). A line
  // longer than kMaxLineBytes comes cut to kMaxLineBytes + 1 bytes, for the driver to refuse.
  static CommandSource FromStream(std::istream& in);
  // Lines handed in by Push as they come (a browser page's automation calls); it never ends.
  static CommandSource Open();
  // Queues a line of an Open source.
  void Push(std::string line);
  // Lines queued and not yet taken.
  bool ready();

  CommandSource(CommandSource&&) noexcept;
  CommandSource& operator=(CommandSource&&) noexcept;
  ~CommandSource();

  // The next line: waits for one when `wait` is set; nullopt when none is ready or at the end.
  std::optional<std::string> Next(bool wait);
  // No more lines will come.
  bool finished();

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> lines;
    bool ended = false;
  };
  CommandSource();
  std::shared_ptr<Shared> _shared;
};

}  // namespace app
