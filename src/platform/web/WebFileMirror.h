// WebFileMirror.h: the player's files told to the page, which keeps them in IndexedDB.
#pragma once

#include "platform/AtomicFile.h"

namespace platform::web {

// Every change the game makes under the page's /data (a file replaced, a record appended, a
// file moved aside) goes to web/storage.js, which stores that file alone. Its answer is the
// store's state: an error while the browser refuses to store (or another tab took the game
// over), which the writer's retry tells and tries again.
class WebFileMirror final : public FileMirror {
 public:
  std::optional<std::string> Replaced(const std::filesystem::path& path) override;
  std::optional<std::string> Appended(const std::filesystem::path& path, std::string_view bytes) override;
  std::optional<std::string> Moved(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::optional<std::string> Trouble(const std::filesystem::path& path) override;
};

}  // namespace platform::web
