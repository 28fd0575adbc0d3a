// TextExchange.cpp: the folder-and-clipboard exchange of the desktop and headless runs.
#include "platform/TextExchange.h"

#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "platform/AtomicFile.h"

namespace platform {
namespace fs = std::filesystem;

// Without a setClipboard hook the text stays in this object, and the copy counts as done.
void FolderTextExchange::Copy(const std::string& text, std::function<void(bool)> done) {
  bool ok = true;
  if (setClipboard) ok = setClipboard(text);
  else _clipboard = text;
  if (done) done(ok);
}

void FolderTextExchange::Paste(std::function<void(std::optional<std::string>)> done) {
  std::optional<std::string> text = getClipboard ? getClipboard() : std::optional<std::string>(_clipboard);
  // An empty clipboard is reported as none, so a receiver gets either real text or nothing.
  if (text && text->empty()) text.reset();
  if (done) done(std::move(text));
}

void FolderTextExchange::Save(const std::string& fileName, const std::string& text,
                              std::function<void(bool, const std::string&)> done) {
  // The name is the game's own; only its last part is taken, so it cannot leave the folder.
  const fs::path file = folder / fs::path(fileName).filename();
  // The result holds a value only on failure: the error text, passed on in place of the path.
  const auto error = WriteFileAtomically(file, text);
  if (done) done(!error, error ? *error : file.string());
}

void FolderTextExchange::Open(const std::string& namePrefix, size_t maxBytes,
                              std::function<void(std::optional<std::string>, const std::string&)> done) {
  std::error_code ec;
  fs::path newest;
  fs::file_time_type newestTime{};
  // A folder that cannot be opened sets `ec`, so the loop body never runs and the answer is that
  // no file was found.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(namePrefix) || !it->is_regular_file(ec)) continue;
    const auto t = it->last_write_time(ec);
    // The first match is taken whatever its time, since the starting newestTime means nothing.
    // Later ones must be strictly newer: of times 5, 9 and 9, the second file wins.
    if (newest.empty() || t > newestTime) {
      newest = it->path();
      newestTime = t;
    }
  }
  if (newest.empty()) {
    if (done) done(std::nullopt, fmt::format("no file named {}… in {}", namePrefix, folder.string()));
    return;
  }
  // If the newest file cannot be read, its error is the answer; no older match is tried.
  FileRead read = ReadRegularFile(newest, maxBytes);
  if (done) done(read.text, read.text ? newest.string() : fmt::format("{}: {}", newest.string(), read.error));
}

// An empty variable counts as unset. With no home either, the current directory serves.
fs::path FolderTextExchange::DownloadFolder() {
  if (const char* xdg = std::getenv("XDG_DOWNLOAD_DIR"); xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return fs::current_path();
  std::error_code ec;
  if (fs::is_directory(fs::path(home) / "Downloads", ec)) return fs::path(home) / "Downloads";
  return home;
}

}  // namespace platform
