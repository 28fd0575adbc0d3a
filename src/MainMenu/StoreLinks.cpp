// StoreLinks.cpp: the store app's address or the store's web page.
#include "MainMenu/StoreLinks.h"

#include "platform/BuildSettings.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/UrlOpener.h"

namespace MainMenu {

std::string StoreLinks::Url(std::string_view target, bool opensStoreLinks, std::string_view storeWebUrl) {
  if (opensStoreLinks) return "market://" + std::string(target);
  std::string web(storeWebUrl);
  while (web.ends_with('/')) web.pop_back();
  // The web site keeps an application's page under /apps/, its searches at the top.
  return web + (target.starts_with("details?") ? "/apps/" : "/") + std::string(target);
}

void StoreLinks::Open(platform::Runtime& runtime, std::string_view target) {
  const platform::BuildSettings defaults;
  const auto* settings = runtime.TryService<platform::BuildSettings>();
  auto* opener = runtime.TryService<platform::UrlOpener>();
  const bool storeApp = opener && opener->OpensStoreLinks();
  const std::string url = Url(target, storeApp, (settings ? *settings : defaults).StoreWebUrl);
  if (!opener) {
    platform::Log().warn("no URL opener on this platform: {} not opened", url);
    return;
  }
  if (!storeApp) platform::Log().info("no store app on this platform: the store's web page {} instead", url);
  opener->Open(url);
}

}  // namespace MainMenu
