// Gdpr.cpp: the stored status, the region lookup and what each status allows.
#include "Engine/Gdpr/Gdpr.h"

#include "StatsClient/StatsSender.h"
#include "platform/BuildSettings.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"

namespace Engine::Gdpr {

// Decides at start-up whether ads may load and be personalised, from the stored status and, for an
// undecided or non-consent player, a region lookup. Awake either applies a stored status at once
// or starts the lookup sequence, which ends by merging its answer into the status. The lookup and
// both player choices then take the same path: set AdsStatus, Save, then HandleStatus, which
// derives the public flags from it. Until HandleStatus has run, the flags stay false and no ad may
// load.
Gdpr* Gdpr::Get() { return platform::Runtime::Current().FindComponent<Gdpr>(kObjectName); }

Gdpr::Gdpr(StatsClient::StatsSender& statsSender) : _statsSender(&statsSender) {}

void Gdpr::Awake() {
  GdprLocation = GdprLocation::NONE;
  AdsStatus = AdsStatus::UNKNOWN;
  CanLoadAd = false;
  CanLoadPersonalizedAd = false;
  ConsentDialogMustBeDisplayed = false;
  AdsStatus = static_cast<Engine::Gdpr::AdsStatus>(runtime().Service<platform::Prefs>().GetInt(kStatusKey, 0));
  // NOT_GDPR is looked up again at each start, so a player who now gets a "Y" is asked. GDPR is
  // not: the dialog comes back without a new request.
  if (AdsStatus == AdsStatus::UNKNOWN || AdsStatus == AdsStatus::NOT_GDPR) {
    StartSequence(RegionLookup());
  } else {
    HandleStatus();
  }
}

platform::Sequence Gdpr::RegionLookup() {
  GdprLocation = GdprLocation::FETCHING;
  // Stays empty on every failing path below, which ParseLocation turns into ERROR, so a failed
  // lookup still reaches a status.
  std::optional<std::string> reply;
  const auto* settings = runtime().TryService<platform::BuildSettings>();
  auto* http = runtime().TryService<platform::HttpClient>();
  if (!settings || settings->ConsentUrl.empty()) {
    platform::Log().warn("consent-region lookup: no service configured");
  } else if (!http) {
    platform::Log().error("consent-region lookup: no HTTP client");
  } else {
    auto request = http->Get(settings->ConsentUrl + "/isg", kLookupTimeoutSeconds);
    const platform::HttpRequest* pending = request.get();  // kept alive by `request`
    co_await platform::WaitUntil{[pending] { return pending->Done; }};
    if (request->Succeeded()) {
      reply = request->Text;
    } else {
      platform::Log().warn("consent-region lookup failed: {}", request->Error);
    }
  }
  GdprLocation = ParseLocation(reply);
  // AdsStatus is read after the wait, so a choice the player made meanwhile goes through the
  // default branch and is kept.
  AdsStatus = StatusAfterLookup(AdsStatus, GdprLocation);
  Save();
  HandleStatus();
}

GdprLocation Gdpr::ParseLocation(const std::optional<std::string>& reply) {
  if (!reply) return GdprLocation::ERROR;
  if (*reply == "Y") return GdprLocation::YES;
  if (*reply == "N") return GdprLocation::NO;
  if (*reply == "U") return GdprLocation::UNKNOWN;
  return GdprLocation::ERROR;
}

AdsStatus Gdpr::StatusAfterLookup(Engine::Gdpr::AdsStatus before, Engine::Gdpr::GdprLocation location) {
  switch (before) {
    case AdsStatus::UNKNOWN:
      // Only a clear "N" frees an undecided player from consent. No reply gives ERROR, hence GDPR,
      // which is stored as 2 and shows the dialog.
      return location == GdprLocation::NO ? AdsStatus::NOT_GDPR : AdsStatus::GDPR;
    case AdsStatus::NOT_GDPR:
      // Once found outside a consent region, only a clear "Y" asks for consent again.
      return location == GdprLocation::YES ? AdsStatus::GDPR : AdsStatus::NOT_GDPR;
    default:
      return before;
  }
}

void Gdpr::ChoosePersonalized() {
  AdsStatus = AdsStatus::GDPR_PERSONALIZED;
  Save();
  HandleStatus();
}

void Gdpr::ChooseNonPersonalized() {
  AdsStatus = AdsStatus::GDPR_NONPERSONALIZED;
  Save();
  HandleStatus();
}

bool Gdpr::CanShowAdSettings() const {
  return AdsStatus == AdsStatus::GDPR_PERSONALIZED || AdsStatus == AdsStatus::GDPR_NONPERSONALIZED;
}

std::string Gdpr::GetAdSettingsDescription() const {
  // Any status but GDPR_PERSONALIZED reads as non-personalised, so the text is meaningful only
  // while CanShowAdSettings is true.
  return AdsStatus == AdsStatus::GDPR_PERSONALIZED ? "Personalized" : "Non-personalized";
}

void Gdpr::Save() {
  auto& prefs = runtime().Service<platform::Prefs>();
  prefs.SetInt(kStatusKey, static_cast<int>(AdsStatus));
  prefs.Save();
}

void Gdpr::HandleStatus() {
  ConsentDialogMustBeDisplayed = AdsStatus == AdsStatus::GDPR;
  const char* event = nullptr;
  switch (AdsStatus) {
    case AdsStatus::NOT_GDPR:
      CanLoadAd = true;
      CanLoadPersonalizedAd = true;
      event = "ad_ng";
      break;
    case AdsStatus::GDPR_PERSONALIZED:
      CanLoadAd = true;
      CanLoadPersonalizedAd = true;
      event = "ad_p";
      break;
    case AdsStatus::GDPR_NONPERSONALIZED:
      CanLoadAd = true;
      CanLoadPersonalizedAd = false;
      event = "ad_np";
      break;
    default:
      CanLoadAd = false;  // CanLoadPersonalizedAd is left as it was: it matters only with ads
      break;
  }
  // Sent at each start with a settled status as well as after a choice; GDPR sends nothing.
  if (event) _statsSender->Event(event);
}

}  // namespace Engine::Gdpr
