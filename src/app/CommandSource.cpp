// CommandSource.cpp: script files and the standard-input reader thread.
#include "app/CommandSource.h"

#include <fstream>
#include <thread>

namespace app {

namespace {
enum class Read { End, Line, TooLong };

// One line without its newline. TooLong stops after `max` + 1 bytes and leaves the rest unread:
// a line without an end (/dev/zero) must not be waited for.
Read ReadLine(std::istream& in, std::string& line, size_t max) {
  line.clear();
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (int c = buf->sbumpc(); c != std::char_traits<char>::eof(); c = buf->sbumpc()) {
    any = true;
    if (c == '\n') return Read::Line;
    line.push_back(static_cast<char>(c));
    if (line.size() > max) return Read::TooLong;
  }
  return any ? Read::Line : Read::End;
}

// The rest of a line cut by ReadLine.
void SkipLine(std::istream& in) {
  std::streambuf* buf = in.rdbuf();
  for (int c = buf->sbumpc(); c != std::char_traits<char>::eof() && c != '\n'; c = buf->sbumpc()) {
  }
}
}  // namespace

CommandSource::CommandSource() : _shared(std::make_shared<Shared>()) {}
CommandSource::CommandSource(CommandSource&&) noexcept = default;
CommandSource& CommandSource::operator=(CommandSource&&) noexcept = default;
CommandSource::~CommandSource() = default;

std::optional<CommandSource> CommandSource::FromFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the script " + file.string();
    return std::nullopt;
  }
  CommandSource s;
  std::string line;
  for (size_t number = 1;; ++number) {
    const Read r = ReadLine(in, line, kMaxLineBytes);
    if (r == Read::End) break;
    if (r == Read::TooLong) {
      error = "line " + std::to_string(number) + " of the script " + file.string() + " is longer than " +
              std::to_string(kMaxLineBytes) + " bytes";
      return std::nullopt;
    }
    s._shared->lines.push_back(line);
  }
  s._shared->ended = true;
  return s;
}

CommandSource CommandSource::FromStream(std::istream& in) {
  CommandSource s;
  // Detached: a blocked read must not hold up the exit; the shared state keeps it safe.
  std::thread([shared = s._shared, &in] {
    std::string line;
    for (Read r; (r = ReadLine(in, line, kMaxLineBytes)) != Read::End;) {
      // The driver refuses the cut line; what is left of it is dropped.
      if (r == Read::TooLong) SkipLine(in);
      std::lock_guard lock(shared->mutex);
      shared->lines.push_back(std::move(line));
      shared->ready.notify_one();
    }
    std::lock_guard lock(shared->mutex);
    shared->ended = true;
    shared->ready.notify_one();
  }).detach();
  return s;
}

CommandSource CommandSource::Open() { return CommandSource(); }

void CommandSource::Push(std::string line) {
  std::lock_guard lock(_shared->mutex);
  _shared->lines.push_back(std::move(line));
  _shared->ready.notify_one();
}

bool CommandSource::ready() {
  std::lock_guard lock(_shared->mutex);
  return !_shared->lines.empty();
}

std::optional<std::string> CommandSource::Next(bool wait) {
  std::unique_lock lock(_shared->mutex);
  if (wait) _shared->ready.wait(lock, [&] { return !_shared->lines.empty() || _shared->ended; });
  if (_shared->lines.empty()) return std::nullopt;
  std::string line = std::move(_shared->lines.front());
  _shared->lines.pop_front();
  return line;
}

bool CommandSource::finished() {
  std::lock_guard lock(_shared->mutex);
  return _shared->ended && _shared->lines.empty();
}

}  // namespace app
