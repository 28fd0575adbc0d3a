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

}  // namespace platform
