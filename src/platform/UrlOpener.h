// UrlOpener.h: opens a web page, a store page or a mailto: address outside the game.
#pragma once

#include <string>

namespace platform {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Never fails loudly: a URL that cannot be opened is logged.
  virtual void Open(const std::string& url) = 0;
};

}  // namespace platform
