// MainMenuController.cpp: the menu's show and hide sequences, its buttons, the back key, and
// the consent and rating requests.
#include "MainMenu/MainMenuController.h"

#include "Game/Notice.h"
#include "Game/Results/ResultsManager.h"
#include "Game/WriteFailure.h"

#include "Engine/AudioController.h"
#include "Engine/GameEngine.h"
#include "Engine/Gdpr/AdConsentDialog.h"
#include "Engine/Gdpr/Gdpr.h"
#include "Engine/TimedLocks.h"
#include "Engine/ViewSettings.h"
#include "Game/HelpPanel.h"
#include "MainMenu/AboutPanel.h"
#include "Engine/AskForRateManager.h"
#include "MainMenu/Buttons.h"
#include "MainMenu/Dialogs/AskForRateDialog.h"
#include "MainMenu/Dialogs/SettingsDialog.h"
#include "MainMenu/LevelButton.h"
#include "MainMenu/LevelButtons.h"
#include "Engine/ViewSettings.h"
#include "MainMenu/Logo.h"
#include "StatsClient/StatsSender.h"
#include "platform/BuildSettings.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"

namespace MainMenu {

using Engine::Scenes::HideSceneContext;
using Engine::Scenes::SceneName;
using platform::Ease;

MainMenuController::MainMenuController(const Game::StartObjects& start)
    : _gameEngine(&start.gameEngine),
      _audioController(&start.audioController),
      _gdpr(&start.gdpr),
      _statsSender(&start.statsSender),
      _timedLocks(&start.timedLocks),
      _resultsManager(&start.resultsManager) {}

void MainMenuController::Start() {
  if (_showRequested) return;
  // The groups appear only through ShowScene, with their animations.
  logo->Hide();
  levelButtons->Hide();
  buttons->Hide();
  if (helpArea) helpArea->SetActive(false);
}

void MainMenuController::Update() {
  // A menu being left asks nothing: the dialog would die open with it. The next menu asks.
  if (_gdpr->ConsentDialogMustBeDisplayed && adConsentDialog && !adConsentDialog->visible &&
      adConsentDialog->CanOpen()) {
    _statsSender->Event("ad_consent");
    adConsentDialog->Show();
  }
  AskForRateAndroid();
  FollowWriteFailures();
  if (runtime().input().backHeld()) OnBackClick();
  OpenLevelByNumberKey();
}

void MainMenuController::OpenLevelByNumberKey() {
  platform::Input& in = runtime().input();
  const auto key = in.keyPressed();
  if (!key || *key < platform::Key::Digit1 || *key > platform::Key::Digit7) return;
  // Only where a tap could reach the buttons: not under a dialog, the about panel or before they show.
  if (_gameEngine->GamePlayBlocked || aboutPanel->IsVisible() ||
      !levelButtons->gameObject().activeInHierarchy())
    return;
  const auto i = static_cast<size_t>(*key) - static_cast<size_t>(platform::Key::Digit1);
  const auto& all = levelButtons->levelButtons();
  if (i >= all.size()) return;
  in.TakeKey(*key);
  all[i]->OnClick();
}

bool MainMenuController::ConsentAsked() const {
  return _gdpr->ConsentDialogMustBeDisplayed || (adConsentDialog && adConsentDialog->visible);
}

void MainMenuController::AskForRateAndroid() {
  if (_handledRateAsking || !_gdpr->CanLoadAd) return;
  // Decided in the next menu: a request never seen does not count as the run's one.
  if (askForRateDialog && !askForRateDialog->CanOpen()) return;
  Engine::AskForRateManager& manager = _gameEngine->askForRateManager();
  if (manager.CanAskForRate() && askForRateDialog) askForRateDialog->Show();
  _handledRateAsking = true;
  manager.DontAskAgainInThisSession();
}

void MainMenuController::ShowScene(SceneName prevScene) {
  _showRequested = true;
  TellUnreadableHistory();
  StartSequence(ShowSequence(prevScene));
}

void MainMenuController::TellUnreadableHistory() {
  if (!notice) return;
  const auto kept = _resultsManager->TakeUntoldSetAsideFile();
  if (!kept) return;
  // A page's player has no desktop tools and cannot reach the page's files: only what happened.
  const platform::BuildSettings defaults;
  const auto* settings = runtime().TryService<platform::BuildSettings>();
  if ((settings ? *settings : defaults).InPage) {
    notice->Show("Your game history could not be read; the statistics start afresh. The old history is kept.");
    return;
  }
  notice->Show("Your game history could not be read; the statistics start afresh. It is kept as " +
               platform::Abbreviate(kept->string(), 200) + ", where tintorix-tools results repair can recover it.");
}

void MainMenuController::FollowWriteFailures() {
  if (!notice) return;
  const auto message = Game::WriteFailureMessage(*_resultsManager, nullptr, runtime().TryService<platform::Prefs>());
  if (!message) {
    _writeFailureTold = false;
    if (notice->Shows(_writeFailureMessage)) notice->Hide();
    return;
  }
  // After any other news on the notice (an unreadable history) has had its time.
  if (_writeFailureTold || notice->showing()) return;
  _writeFailureTold = true;
  _writeFailureMessage = *message;
  notice->Show(*message);
}

void MainMenuController::HideScene(SceneName, std::shared_ptr<HideSceneContext> context) {
  StartSequence(HideSequence(std::move(context)));
}

platform::Sequence MainMenuController::ShowSequence(SceneName prevScene) {
  logo->Show();
  if (prevScene == SceneName::None) {
    if (helpArea) helpArea->SetActive(true);
    logo->StartupAnimation();
    // With motion reduced there is no opening to watch: the menu stands, usable, from the first
    // frame it is shown in.
    const bool still = Engine::ViewSettings::Slide(runtime(), 1.0f) == 0.0f;
    // The consent question, when it comes during the animation, stands over the whole menu:
    // the animation ends at once, so the player sees what the question is in front of.
    for (float waited = 0; !still && waited < kStartupButtonsDelay; waited += runtime().time().deltaTime) {
      if (ConsentAsked()) break;
      co_await platform::NextFrame{};
    }
    levelButtons->Show();
    buttons->Show();
    if (still || ConsentAsked()) {
      logo->FinishStartupAnimation();
    } else {
      levelButtons->SlideFromRight();
      buttons->SlideFromBottom();
    }
  } else {
    if (helpArea) helpArea->SetActive(false);
    levelButtons->Show();
    buttons->Show();
    logo->SlideFromTop();
    levelButtons->SlideFromLeft(Ease::OutCubic);
    buttons->SlideFromBottom();
    co_await platform::WaitSeconds{Engine::ViewSettings::Slide(runtime(), LevelButtons::kSlideDuration)};
    if (helpArea) helpArea->SetActive(true);
  }
  co_await platform::NextFrame{};
}

platform::Sequence MainMenuController::HideSequence(std::shared_ptr<HideSceneContext> context) {
  if (helpArea) helpArea->SetActive(false);
  logo->SlideToTop();
  buttons->SlideToBottom();
  levelButtons->SlideToLeft(Ease::InCubic);
  co_await platform::WaitSeconds{kCanShowNextSceneDelay};
  context->CanShowNextScene = true;
  co_await platform::WaitSeconds{kCanUnloadSceneDelay};
  context->CanUnloadScene = true;
}

bool MainMenuController::CanLock(const char* name) { return _timedLocks->CanLock(name, kLockSeconds); }

void MainMenuController::PlayClick() {
  _audioController->PlayClickUi();
}

void MainMenuController::OnBackClick() {
  if (!CanLock(kBackLock)) return;
  if (aboutPanel->IsVisible()) OnAboutCloseClick();
  if (settingsDialog->visible) settingsDialog->Close();
  if (helpPanel && helpPanel->visible) helpPanel->Close();
}

void MainMenuController::OnAboutClick() {
  if (!CanLock(kButtonClickLock)) return;
  PlayClick();
  buttons->SlideToLeft(Ease::InOutCubic);
  levelButtons->SlideToLeft(Ease::InOutCubic);
  aboutPanel->Show();
  aboutPanel->SlideFromRight(Ease::InOutCubic);
}

void MainMenuController::OnAboutCloseClick() {
  // A panel already on its way out stays on it: a second close would pull the level buttons
  // back to the far left and slide them in again.
  if (!aboutPanel->IsVisible() || aboutPanel->IsSlidingOut()) return;
  if (!CanLock(kAboutCloseLock)) return;
  PlayClick();
  buttons->SlideFromLeft(Ease::InOutCubic);
  levelButtons->SlideFromLeft(Ease::InOutCubic);
  aboutPanel->SlideToRight(Ease::InOutCubic);
}

void MainMenuController::OnSettingsClick() {
  if (!CanLock(kButtonClickLock)) return;
  PlayClick();
  settingsDialog->Show(true, adConsentDialog);
}

void MainMenuController::PlayButtonClicked(Game::Level::LevelType levelType, int32_t levelNumber) {
  if (!CanLock(kButtonClickLock)) return;
  PlayClick();
  _gameEngine->StartGame(levelType, levelNumber);
}

}  // namespace MainMenu
