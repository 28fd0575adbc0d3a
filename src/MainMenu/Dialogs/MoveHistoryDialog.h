// MoveHistoryDialog.h: "Move your history to another device": the history as a code or a file
// to carry, and a code or a file from another device merged in.
#pragma once

#include <memory>
#include <string>

#include "Engine/Dialog/BaseDialog.h"
#include "Game/StartObjects.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace platform {
class TextExchange;
}

namespace MainMenu::Dialogs {

class MoveHistoryDialog : public Engine::Dialog::BaseDialog {
 public:
  static constexpr const char* kFileName = "tintorix-history.txt";
  static constexpr const char* kFilePrefix = "tintorix-history";

  explicit MoveHistoryDialog(const Game::StartObjects& start);

  // Set in the scene.
  platform::Text* summaryText = nullptr;  // what this device holds and the code's size
  platform::Text* statusText = nullptr;   // what the last button did

  void Show() override;
  // Opened from another dialog: its body is hidden while this one stands (one dialog at a time
  // over the backdrop) and comes back when this one closes.
  void ShowOver(platform::GameObject* under);
  void Close() override;
  void OnCopyClick();
  void OnSaveClick();
  void OnPasteClick();
  void OnOpenClick();
  // Merges a code in and says what it did (or why it changed nothing).
  void Import(const std::string& code);

  const std::string& code() const { return _code; }

 protected:
  void Awake() override;

 private:
  void Refresh();  // the code and the summary from the files as they are now
  void Say(const std::string& text);

  Game::Results::ResultsManager& _store;
  platform::TextExchange* _exchange = nullptr;
  platform::GameObject* _under = nullptr;
  std::string _code;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);  // answers that come after the dialog died are dropped
};

}  // namespace MainMenu::Dialogs
