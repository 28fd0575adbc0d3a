// StoreLinks.h: links into the application store, in the form the platform can open.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class Runtime;
}

namespace MainMenu {

// A store link is the store's own path and query ("details?id=com.tintorix.game",
// "search?q=pub:Orvanta"). Where the store app opens market:// links (a phone) it goes there;
// everywhere else to the store's web site (the build setting StoreWebUrl), since no desktop
// and no browser handles market://.
class StoreLinks {
 public:
  static std::string Url(std::string_view target, bool opensStoreLinks, std::string_view storeWebUrl);
  // Through the platform's URL opener; the log says which address was handed over and why.
  static void Open(platform::Runtime& runtime, std::string_view target);
};

}  // namespace MainMenu
