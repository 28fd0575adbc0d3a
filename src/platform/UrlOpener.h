// UrlOpener.h: opens a web page, a store page or a mailto: address outside the game.
#pragma once

#include <string>

namespace platform {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Never fails loudly: a URL that cannot be opened is logged.
  virtual void Open(const std::string& url) = 0;
  // Whether the store app's own market:// links open here (Android); elsewhere the game opens
  // the store's web pages instead.
  virtual bool OpensStoreLinks() const { return false; }
};

}  // namespace platform
