// AskForRateDialog.cpp: the three rating answers.
#include "MainMenu/Dialogs/AskForRateDialog.h"

#include "Engine/GameEngine.h"
#include "Engine/AskForRateManager.h"
#include "MainMenu/StoreLinks.h"
#include "StatsClient/StatsSender.h"
#include "platform/BuildSettings.h"
#include "platform/UrlOpener.h"
#include "platform/Runtime.h"

namespace MainMenu::Dialogs {

// Takes the player's answer to the rating question and passes it on. Answer tells the rate manager
// whether to ask again and sends a statistics event, after which the handler closes the dialog.
// The yes handler opens the review or store page before recording its answer.
AskForRateDialog::AskForRateDialog(const Game::StartObjects& start)
    : BaseDialog(start.gameEngine, start.audioController), _statsSender(&start.statsSender) {}

void AskForRateDialog::Awake() {
  BaseDialog::Awake();
  _askForRateManager = &_gameEngine.askForRateManager();
}

bool AskForRateDialog::Answer(bool askAgain, const char* answer) {
  if (!visible || closing) return false;
  if (_askForRateManager) _askForRateManager->AskedForRate(askAgain);
  _statsSender->Event("rate_ask", {{"answer", answer}});
  return true;
}

void AskForRateDialog::OnYesClick() {
  // Answer makes the same check, but only after the page has been opened, so a second tap has to
  // be stopped here.
  if (!visible || closing) return;
  // Stands in when no BuildSettings service is registered, so `s` always refers to a live object.
  const platform::BuildSettings defaults;
  const auto* settings = runtime().TryService<platform::BuildSettings>();
  const platform::BuildSettings& s = settings ? *settings : defaults;
  if (s.InPage) {
    if (auto* opener = runtime().TryService<platform::UrlOpener>()) opener->Open(s.WebReviewUrl);
  } else {
    StoreLinks::Open(runtime(), kStorePageTarget + s.StoreId);
  }
  Answer(false, "yes");
  Close();
}

void AskForRateDialog::OnAskAgainClick() {
  if (Answer(true, "again")) Close();
}

void AskForRateDialog::OnNoClick() {
  if (Answer(false, "no")) Close();
}

}  // namespace MainMenu::Dialogs
