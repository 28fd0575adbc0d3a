// SdlServices.cpp: clipboard sharing and URL opening through SDL.
#include "platform/sdl/SdlServices.h"

#include <SDL.h>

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

void SdlUrlOpener::Open(const std::string& url) {
  // A 0 return does not prove that anything opened (no opener installed still gives 0).
  if (SDL_OpenURL(url.c_str()) != 0) Log().warn("cannot open {}: {}", url, SDL_GetError());
  else Log().info("asked the system to open {}", url);
}

}  // namespace platform::sdl
