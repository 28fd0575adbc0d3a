// AtomicFile.h: whole-file reads and crash-safe whole-file replacement.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Replaces `path` with `content` atomically: a temporary file in the same directory is
// written, flushed and synced, then renamed over the old one. After a crash the file holds
// either the old or the new content, never a mix. Returns an error message on failure.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

// Appends `content` to the existing file at `path` in one write and syncs it. A write cut
// short (a full disk) is undone, so the file holds the old or the new content. A process
// killed in the middle of a write can cut it only between two pages of the file: when
// `filler` is given and the content would cross a page, filler characters first fill the
// current page, so that such a cut leaves the old content plus filler. Fails when the file
// does not exist (a first write must be whole: WriteFileAtomically).
std::optional<std::string> AppendToFile(const std::filesystem::path& path, std::string_view content,
                                        char filler = 0);

// Reads the whole file; nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// What reading a player's file gave: its text, or that there is none, or why it is refused.
struct FileRead {
  std::optional<std::string> text;
  bool missing = false;  // no such file: a first start, not a fault
  bool tooLarge = false;  // more than the limit: refused unread
  std::string error;     // why an existing file gives no text
};

// Reads a regular file of at most `maxBytes`. Whatever the name points at is opened without
// waiting (a FIFO would block for ever) and refused unless it is a regular file; at most
// maxBytes + 1 bytes are read, whatever size the file reports (a link to /dev/zero reports 0).
FileRead ReadRegularFile(const std::filesystem::path& path, size_t maxBytes);

// Moves an unreadable file aside as "<name>.unreadable-<UTC time>" so that nothing of it is
// lost when the store writes again. Returns the new path, or nullopt if the move failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);

// Where the player's files are kept beyond this process's folder (the browser's IndexedDB):
// the three functions above tell it of every change after it is made here, and pass back its
// trouble as their error, so that the writer's retry says it and tries again. One per process.
class FileMirror {
 public:
  virtual ~FileMirror() = default;
  virtual std::optional<std::string> Replaced(const std::filesystem::path& path) = 0;
  virtual std::optional<std::string> Appended(const std::filesystem::path& path, std::string_view bytes) = 0;
  virtual std::optional<std::string> Moved(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Why the changes of `path` are not stored yet (a failing store, another tab took over);
  // nullopt when they are stored or on their way.
  virtual std::optional<std::string> Trouble(const std::filesystem::path& path) = 0;
};
void SetFileMirror(FileMirror* mirror);  // nullptr: none (the desktop)
FileMirror* GetFileMirror();

}  // namespace platform
