// Gdpr.h: whether ads may be loaded at all and whether they may be personalised.
#pragma once

#include <optional>
#include <string>

#include "Engine/Gdpr/AdsStatus.h"
#include "Engine/Gdpr/GdprLocation.h"
#include "platform/Component.h"

namespace StatsClient {
class StatsSender;
}

namespace Engine::Gdpr {

// Keeps one stored decision ("ads_status"). While nothing is decided, or the player was last
// found outside a consent region, each start asks the consent-region service ("/isg") whether
// the region requires consent. Sits on the start-scene object "Gdpr".
class Gdpr : public platform::Component {
 public:
  static constexpr const char* kObjectName = "Gdpr";
  static constexpr const char* kStatusKey = "ads_status";
  static constexpr float kLookupTimeoutSeconds = 2;
  static Gdpr* Get();

  explicit Gdpr(StatsClient::StatsSender& statsSender);  // the start scene's; it outlives this

  Engine::Gdpr::GdprLocation GdprLocation = Engine::Gdpr::GdprLocation::NONE;
  Engine::Gdpr::AdsStatus AdsStatus = Engine::Gdpr::AdsStatus::UNKNOWN;
  bool ConsentDialogMustBeDisplayed = false;
  bool CanLoadAd = false;
  bool CanLoadPersonalizedAd = false;

  void ChoosePersonalized();
  void ChooseNonPersonalized();
  bool CanShowAdSettings() const;
  std::string GetAdSettingsDescription() const;

  // The lookup's answer: exactly "Y", "N" or "U"; anything else (no reply included) is ERROR.
  static Engine::Gdpr::GdprLocation ParseLocation(const std::optional<std::string>& reply);
  // The stored status after a lookup that found `location`.
  static Engine::Gdpr::AdsStatus StatusAfterLookup(Engine::Gdpr::AdsStatus before, Engine::Gdpr::GdprLocation location);

 protected:
  void Awake() override;

 private:
  platform::Sequence RegionLookup();
  void Save();
  void HandleStatus();

  StatsClient::StatsSender* _statsSender;
};

}  // namespace Engine::Gdpr
