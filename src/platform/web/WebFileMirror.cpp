// WebFileMirror.cpp: file changes handed to the page's storage (web/storage.js).
#include "platform/web/WebFileMirror.h"

#include <emscripten.h>

namespace platform::web {

namespace {
// clang-format off
// kind: 0 replaced, 1 appended, 2 moved, 3 a question only. Writes the store's trouble into
// `why` and returns 1, or returns 0 when the change is stored or on its way.
EM_JS(int, page_file_changed, (int kind, const char* path, const char* to, const char* bytes, int length, char* why,
                               int whySize), {
  var text = tintorixStorage.changed(kind, UTF8ToString(path), to ? UTF8ToString(to) : "",
                                     bytes ? HEAPU8.slice(bytes, bytes + length) : null);
  if (!text) return 0;
  stringToUTF8(text, why, whySize);
  return 1;
});
// clang-format on

std::optional<std::string> Tell(int kind, const std::filesystem::path& path, const std::filesystem::path* to,
                                std::string_view bytes) {
  char why[512] = {};
  const std::string p = path.string(), t = to ? to->string() : std::string();
  if (!page_file_changed(kind, p.c_str(), to ? t.c_str() : nullptr, bytes.empty() ? nullptr : bytes.data(),
                         static_cast<int>(bytes.size()), why, sizeof why))
    return std::nullopt;
  return std::string(why);
}
}  // namespace

std::optional<std::string> WebFileMirror::Replaced(const std::filesystem::path& path) { return Tell(0, path, nullptr, {}); }

std::optional<std::string> WebFileMirror::Appended(const std::filesystem::path& path, std::string_view bytes) {
  return Tell(1, path, nullptr, bytes);
}

std::optional<std::string> WebFileMirror::Moved(const std::filesystem::path& from, const std::filesystem::path& to) {
  return Tell(2, from, &to, {});
}

std::optional<std::string> WebFileMirror::Trouble(const std::filesystem::path& path) { return Tell(3, path, nullptr, {}); }

}  // namespace platform::web
