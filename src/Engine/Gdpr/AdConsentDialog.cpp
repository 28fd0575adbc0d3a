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

AdConsentDialog::AdConsentDialog(GameEngine& gameEngine, AudioController& audioController, Gdpr& gdpr,
                                 StatsClient::StatsSender& statsSender)
    : BaseDialog(gameEngine, audioController), _gdpr(&gdpr), _statsSender(&statsSender) {}

// The base finds the RectTransform that Show and the closing slide dereference.
void AdConsentDialog::Awake() { BaseDialog::Awake(); }

// The choice is handed to Gdpr before Close, which only starts the slide out and returns at once.
void AdConsentDialog::OnYesClick() {
  _statsSender->Event("ad_consent_p");
  _gdpr->ChoosePersonalized();
  Close();
}

// Same order as OnYesClick; only the event name and the choice passed to Gdpr differ.
void AdConsentDialog::OnNoClick() {
  _statsSender->Event("ad_consent_np");
  _gdpr->ChooseNonPersonalized();
  Close();
}

void AdConsentDialog::ClickedLink(const std::string& linkId) {
  // Declared at function scope because `settings` may point to it until the last use below.
  const platform::BuildSettings defaults;
  const auto* settings = runtime().TryService<platform::BuildSettings>();
  if (!settings) settings = &defaults;
  // An id matching neither link opens nothing and sends no event.
  if (linkId == kGooglePolicyLink) {
    OpenUrl(settings->GooglePolicyUrl);
    _statsSender->Event("ad_consent_policy_google");
  } else if (linkId == kTintorixPolicyLink) {
    OpenUrl(settings->PolicyUrl);
    _statsSender->Event("ad_consent_policy_vashmoor");
  }
}

// A missing opener is only logged and not reported back, so ClickedLink sends its event either
// way.
void AdConsentDialog::OpenUrl(const std::string& url) {
  if (auto* opener = runtime().TryService<platform::UrlOpener>()) {
    opener->Open(url);
  } else {
    platform::Log().warn("no URL opener on this platform: {} not opened", url);
  }
}

}  // namespace Engine::Gdpr
