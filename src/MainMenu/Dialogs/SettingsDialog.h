// SettingsDialog.h: the sound volume and, for players who answered the consent question, the
// ad settings.
#pragma once

#include "Engine/Dialog/BaseDialog.h"
#include "Game/StartObjects.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace Engine::Gdpr {
class AdConsentDialog;
class Gdpr;
}  // namespace Engine::Gdpr
namespace StatsClient {
class StatsSender;
}

namespace MainMenu::Dialogs {
class MoveHistoryDialog;

// The volume follows the slider at once; it is stored only when the dialog closes.
class SettingsDialog : public Engine::Dialog::BaseDialog {
 public:
  static constexpr float kSoundTestDelay = 0.2f;  // after the last slider change

  explicit SettingsDialog(const Game::StartObjects& start);

  // Set in the scene.
  platform::GameObject* dialog = nullptr;          // the visible body; its height follows the ad row
  platform::GameObject* adSettingsPanel = nullptr;  // the ad-settings row
  platform::Slider* soundVolumeSlider = nullptr;   // 0 to 10
  float heightWithoutAdsSettings = 600;
  float heightWithAdsSettings = 800;
  platform::Text* adsTypeText = nullptr;
  MoveHistoryDialog* moveHistoryDialog = nullptr;  // opened above this dialog

  using BaseDialog::Show;
  void Show(bool canShowAdSettings, Engine::Gdpr::AdConsentDialog* adConsentDialog);
  void Close() override;
  void OnSoundVolumeChange();
  void OnAdsSettingsClick();
  void OnMoveHistoryClick();

  float soundTestCountdown() const { return _soundTestCountown; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  Engine::Gdpr::Gdpr& _gdpr;
  StatsClient::StatsSender& _statsSender;
  Engine::Gdpr::AdConsentDialog* _adConsentDialog = nullptr;
  float _soundTestCountown = 0;  // seconds until the test sound; 0 when none is due
  bool _disableChanges = false;  // the dialog itself is moving the slider
};

}  // namespace MainMenu::Dialogs
