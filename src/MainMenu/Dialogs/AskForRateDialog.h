// AskForRateDialog.h: asks the player to rate the game in the store.
#pragma once

#include "Engine/Dialog/BaseDialog.h"
#include "Game/StartObjects.h"

namespace StatsClient {
class StatsSender;
}

namespace Engine {
class AskForRateManager;
}

namespace MainMenu::Dialogs {

// Three answers: yes (opens the store page), ask again later, no. Answering plays no click:
// the scene sets silentClose.
class AskForRateDialog : public Engine::Dialog::BaseDialog {
 public:
  explicit AskForRateDialog(const Game::StartObjects& start);

  static constexpr const char* kStorePageTarget = "details?id=";  // + the store id; see StoreLinks

  void OnYesClick();
  void OnAskAgainClick();
  void OnNoClick();

 protected:
  void Awake() override;

 private:
  // Only an open dialog takes an answer: a second tap while it slides out is not a second one.
  bool Answer(bool askAgain, const char* answer);

  Engine::AskForRateManager* _askForRateManager = nullptr;
  StatsClient::StatsSender* _statsSender;  // the start scene's; never null
};

}  // namespace MainMenu::Dialogs
