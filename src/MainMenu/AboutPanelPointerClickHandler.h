// AboutPanelPointerClickHandler.h: opens the three links of the about text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Game/StartObjects.h"
#include "platform/Component.h"
#include "platform/Ui.h"

namespace platform {
class RichText;
struct BuildSettings;
}  // namespace platform
namespace StatsClient {
class StatsSender;
}

namespace MainMenu {

// Sits on the about text. The link is looked up under the input's current pointer position.
class AboutPanelPointerClickHandler : public platform::Component, public platform::PointerClickHandler {
 public:
  explicit AboutPanelPointerClickHandler(const Game::StartObjects& start);

  static constexpr const char* kGamesLink = "games";
  static constexpr const char* kPolicyLink = "policy";
  static constexpr const char* kEmailLink = "email";
  static constexpr const char* kGameName = "Tintorix";
  static constexpr const char* kMakerGamesStoreTarget = "search?q=pub:Orvanta";  // see StoreLinks
  static constexpr const char* kPolicyPath = "/mobile_privacy_policy/tintorix";

  void OnPointerClick(platform::Vec2 screenPixels) override;

  // What a link opens and the event it reports; nothing for an unknown id.
  struct LinkTarget {
    std::string Url;
    std::string Event;
  };
  // `opensStoreLinks`: the platform's opener takes the store app's market:// links.
  static std::optional<LinkTarget> TargetOf(std::string_view linkId, const platform::BuildSettings& settings,
                                            bool opensStoreLinks = false);
  // The query escaping of the telemetry client, except that a space becomes "+".
  static std::string EscapeUrl(std::string_view text);
  // "mailto:" + the escaped address + "?subject=" + the escaped subject with its spaces as %20.
  static std::string MailtoUrl(std::string_view address, std::string_view subject);

 protected:
  void Awake() override;

 private:
  platform::RichText* _text = nullptr;
  StatsClient::StatsSender* _statsSender;  // the start scene's; never null
};

}  // namespace MainMenu
