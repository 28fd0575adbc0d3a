// CommandSource.cpp: script files and the standard-input reader thread.
#include "app/CommandSource.h"

#include <fstream>
#include <thread>

namespace app {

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
  for (std::string line; std::getline(in, line);) s._shared->lines.push_back(std::move(line));
  s._shared->ended = true;
  return s;
}

CommandSource CommandSource::FromStream(std::istream& in) {
  CommandSource s;
  // Detached: a blocked read must not hold up the exit; the shared state keeps it safe.
  std::thread([shared = s._shared, &in] {
    for (std::string line; std::getline(in, line);) {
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
