// AdConsentDialog.cpp: the two choices and the policy links.
#include "Engine/Gdpr/AdConsentDialog.h"

#include "Engine/Gdpr/Gdpr.h"
#include "StatsClient/StatsSender.h"
#include "platform/BuildSettings.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/UrlOpener.h"

namespace Engine::Gdpr {

void AdConsentDialog::Awake() {
  // The base looks up the engine and audio controller that Close relies on, so it runs first.
  BaseDialog::Awake();
  _gdpr = Gdpr::Get();
  _statsSender = StatsClient::StatsSender::Get();
  // Only logged: both choice buttons check for null, so a tap still closes the dialog but no
  // choice is passed on.
  if (!_gdpr) platform::Log().error("{}: the consent dialog needs Gdpr in the start scene", gameObject().Path());
}

void AdConsentDialog::OnYesClick() {
  if (_statsSender) _statsSender->Event("ad_consent_p");
  // The choice is handed over before Close, which returns at once while the slide out is still
  // running.
  if (_gdpr) _gdpr->ChoosePersonalized();
  Close();
}

void AdConsentDialog::OnNoClick() {
  if (_statsSender) _statsSender->Event("ad_consent_np");
  if (_gdpr) _gdpr->ChooseNonPersonalized();
  Close();
}

void AdConsentDialog::ClickedLink(const std::string& linkId) {
  // Declared outside the fallback branch so that the settings pointer stays valid for the whole
  // method.
  const platform::BuildSettings defaults;
  const auto* settings = runtime().TryService<platform::BuildSettings>();
  if (!settings) settings = &defaults;
  // An id matching neither link opens nothing and reports nothing.
  if (linkId == kGooglePolicyLink) {
    OpenUrl(settings->GooglePolicyUrl);
    // Sent whether or not a URL opener exists, so the event counts taps on the link, not pages
    // opened.
    if (_statsSender) _statsSender->Event("ad_consent_policy_google");
  } else if (linkId == kTintorixPolicyLink) {
    OpenUrl(settings->PolicyUrl);
    if (_statsSender) _statsSender->Event("ad_consent_policy_vashmoor");
  }
}

void AdConsentDialog::OpenUrl(const std::string& url) {
  if (auto* opener = runtime().TryService<platform::UrlOpener>()) {
    opener->Open(url);
  } else {
    platform::Log().warn("no URL opener on this platform: {} not opened", url);
  }
}

}  // namespace Engine::Gdpr
