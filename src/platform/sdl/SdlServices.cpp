// SdlServices.cpp: clipboard sharing and URL opening through SDL.
#include "platform/sdl/SdlServices.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Log.h"

namespace platform::sdl {

void ClipboardShareSheet::Share(const std::string& text, const std::string&, std::function<void(bool)> done) {
  bool shared = SDL_SetClipboardText(text.c_str()) == 0;
  if (shared) {
    if (_notice) _notice("Copied to clipboard");
  } else {
    Log().warn("cannot copy to the clipboard: {}", SDL_GetError());
  }
  if (done) done(shared);
}

namespace {
#if defined(__linux__) && !defined(__ANDROID__)
// SDL runs xdg-open in a child process and returns 0 even when there is no such program.
bool XdgOpenInstalled() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && access((dir + "/xdg-open").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}
#endif
}  // namespace

void SdlUrlOpener::Open(const std::string& url) {
#if defined(__linux__) && !defined(__ANDROID__)
  if (!XdgOpenInstalled()) {
    Log().warn("cannot open {}: xdg-open is not installed (Debian: xdg-utils)", url);
    return;
  }
#endif
  // A 0 return does not prove that anything opened: only that the address was handed on.
  if (SDL_OpenURL(url.c_str()) != 0) Log().warn("cannot open {}: {}", url, SDL_GetError());
  else Log().info("handed {} to the system's URL opener (it does not report whether anything opened)", url);
}

bool SdlUrlOpener::OpensStoreLinks() const {
#ifdef __ANDROID__
  return true;
#else
  return false;
#endif
}

}  // namespace platform::sdl
