// SettingsDialog.cpp: volume slider with a test sound, ad-settings row, stored volumes.
#include "MainMenu/Dialogs/SettingsDialog.h"

#include "Engine/AudioController.h"
#include "Engine/Gdpr/AdConsentDialog.h"
#include "Engine/Gdpr/Gdpr.h"
#include "Engine/Extensions/RectTransformExtensions.h"
#include "MainMenu/Dialogs/MoveHistoryDialog.h"
#include "StatsClient/StatsSender.h"
#include "platform/Runtime.h"

namespace MainMenu::Dialogs {

// Lets the player set the sound volume and reach the ad settings and the history dialog. Show
// loads the current volume into the slider; later changes go straight to the audio controller and
// start a short countdown, at whose end Update plays a test click. Close saves the volumes before
// the base dialog closes. While the ad row is active, Update also keeps its description current.
SettingsDialog::SettingsDialog(const Game::StartObjects& start)
    : BaseDialog(start.gameEngine, start.audioController), _gdpr(start.gdpr), _statsSender(start.statsSender) {}

void SettingsDialog::Awake() {
  BaseDialog::Awake();
  if (soundVolumeSlider) soundVolumeSlider->onValueChanged = [this](float) { OnSoundVolumeChange(); };
}

void SettingsDialog::Show(bool canShowAdSettings, Engine::Gdpr::AdConsentDialog* adConsentDialog) {
  if (!CanOpen()) return;
  BaseDialog::Show();
  _adConsentDialog = adConsentDialog;
  if (soundVolumeSlider) {
    // While the flag is set OnSoundVolumeChange returns at once, so loading the value neither sets
    // the volume again nor starts a test sound.
    _disableChanges = true;
    // The slider's scale is ten times the controller's: a volume of 0.7 stands at 7, and
    // OnSoundVolumeChange divides by 10 again.
    soundVolumeSlider->SetValue(_audioController.soundsVolume() * 10);
    _disableChanges = false;
  }
  // The caller and the consent state must both allow the row; otherwise the body takes its shorter
  // height and the row is hidden.
  const bool withAds = canShowAdSettings && _gdpr.CanShowAdSettings();
  if (auto* body = dialog ? dialog->GetComponent<platform::RectTransform>() : nullptr)
    Extensions::RectTransformExtensions::SetSizeDeltaY(*body, withAds ? heightWithAdsSettings : heightWithoutAdsSettings);
  if (adSettingsPanel) adSettingsPanel->SetActive(withAds);
  if (withAds && adsTypeText) adsTypeText->text = _gdpr.GetAdSettingsDescription();
}

void SettingsDialog::Close() {
  if (closing) return;
  _audioController.SaveVolumes();
  BaseDialog::Close();
}

void SettingsDialog::OnSoundVolumeChange() {
  if (_disableChanges || !soundVolumeSlider) return;
  _audioController.SetSoundVolume(soundVolumeSlider->value() / 10);
  // Each change restarts the delay, so changes less than 0.2 seconds apart give a single click
  // after the last one.
  _soundTestCountown = kSoundTestDelay;
}

void SettingsDialog::OnAdsSettingsClick() {
  _audioController.PlayClickUi();
  _statsSender.Event("ad_consent_manual");
  if (_adConsentDialog) _adConsentDialog->Show();
}

void SettingsDialog::OnMoveHistoryClick() {
  if (!visible || closing) return;
  _audioController.PlayClickUi();
  if (moveHistoryDialog) moveHistoryDialog->ShowOver(dialog);
}

void SettingsDialog::Update() {
  if (_soundTestCountown > 0) {
    _soundTestCountown -= runtime().time().deltaTime;
    if (_soundTestCountown <= 0) {
      // The subtraction can pass zero; soundTestCountdown() should then report 0, not a small
      // negative number.
      _soundTestCountown = 0;
      _audioController.PlayClickUi();
    }
  }
  if (adSettingsPanel && adSettingsPanel->activeSelf() && adsTypeText) {
    const std::string description = _gdpr.GetAdSettingsDescription();
    if (adsTypeText->text != description) adsTypeText->text = description;
  }
}

}  // namespace MainMenu::Dialogs
