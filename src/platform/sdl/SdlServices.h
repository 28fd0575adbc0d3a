// SdlServices.h: the desktop forms of the share sheet (the clipboard) and the URL opener.
#pragma once

#include <functional>
#include <string>

#include "platform/ShareSheet.h"
#include "platform/UrlOpener.h"

namespace platform::sdl {

// Copies the text to the clipboard and shows a short notice; "shared" when the clipboard took it.
class ClipboardShareSheet final : public ShareSheet {
 public:
  explicit ClipboardShareSheet(std::function<void(const std::string&)> notice) : _notice(std::move(notice)) {}
  void Share(const std::string& text, const std::string& subject, std::function<void(bool)> done) override;

 private:
  std::function<void(const std::string&)> _notice;
};

// SDL_OpenURL reports success once it has handed the address on, whatever happens to it; the
// log says exactly that much.
class SdlUrlOpener final : public UrlOpener {
 public:
  void Open(const std::string& url) override;
  bool OpensStoreLinks() const override;
};

}  // namespace platform::sdl
