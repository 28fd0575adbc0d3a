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

// Moves an unreadable file aside as "<name>.unreadable-<UTC time>" so that nothing of it is
// lost when the store writes again. Returns the new path, or nullopt if the move failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);

}  // namespace platform
