// AdConsentDialog.h: asks for consent to personalised ads.
#pragma once

#include <string>

#include "Engine/Dialog/BaseDialog.h"

namespace StatsClient {
class StatsSender;
}

namespace Engine::Gdpr {

class Gdpr;

// Shown by the main menu while Gdpr::ConsentDialogMustBeDisplayed, and from the settings. Its
// label carries the links "google_policy" and "tintorix_policy".
class AdConsentDialog : public Engine::Dialog::BaseDialog {
 public:
  AdConsentDialog(GameEngine& gameEngine, AudioController& audioController, Gdpr& gdpr,
                  StatsClient::StatsSender& statsSender);

  static constexpr const char* kGooglePolicyLink = "google_policy";
  static constexpr const char* kTintorixPolicyLink = "tintorix_policy";

  void OnYesClick();
  void OnNoClick();
  void ClickedLink(const std::string& linkId);

 protected:
  void Awake() override;

 private:
  void OpenUrl(const std::string& url);

  Gdpr* _gdpr;  // the start scene's, as the client is; each outlives the dialog
  StatsClient::StatsSender* _statsSender;
};

}  // namespace Engine::Gdpr
