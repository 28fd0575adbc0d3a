// MoveHistoryDialog.cpp: copying, saving, pasting and opening a history code.
#include "MainMenu/Dialogs/MoveHistoryDialog.h"

#include <fmt/format.h>

#include "Engine/AudioController.h"
#include "Game/Results/HistoryCode.h"
#include "Game/Results/HistoryTransfer.h"
#include "Game/Results/ResultsManager.h"
#include "platform/DataDirectory.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/TextExchange.h"

namespace MainMenu::Dialogs {
using Game::Results::ResultsManager;

namespace {
// Carries the play history between devices as a text code. Refresh encodes the stored results into
// _code, which the copy and save handlers give to the TextExchange service. The paste and open
// handlers ask that service for text and pass it to Import, which merges it into the store and
// refreshes the code. Answers from the service arrive in callbacks, so each callback checks that
// the dialog still exists before using it. Without the service the four buttons do nothing.
constexpr size_t kMaxCodeBytes = 8u << 20;  // far above a lifetime's code

std::string Size(size_t bytes) {
  // Counts in thousands, not in 1024s: 999 gives "999 characters" and 1500 gives "1.5 KB".
  if (bytes < 1000) return fmt::format("{} characters", bytes);
  return fmt::format("{:.1f} KB", static_cast<double>(bytes) / 1000.0);
}
}  // namespace

MoveHistoryDialog::MoveHistoryDialog(const Game::StartObjects& start)
    : BaseDialog(start.gameEngine, start.audioController), _store(start.resultsManager) {}

void MoveHistoryDialog::Awake() {
  BaseDialog::Awake();
  _exchange = runtime().TryService<platform::TextExchange>();
}

void MoveHistoryDialog::Show() {
  if (!CanOpen()) return;
  BaseDialog::Show();
  Say("");
  Refresh();
}

void MoveHistoryDialog::ShowOver(platform::GameObject* under) {
  // Checked here as well as in Show, which does not report a refusal. Otherwise a refused opening
  // would still hide the body beneath, with no dialog above it to bring it back.
  if (!CanOpen()) return;
  Show();
  _under = under;
  if (_under) _under->SetActive(false);
}

void MoveHistoryDialog::Close() {
  if (closing) return;
  if (_under) _under->SetActive(true);
  // Forgotten once restored, so that a later opening through Show alone does not reactivate an old
  // body when it closes.
  _under = nullptr;
  BaseDialog::Close();
}

void MoveHistoryDialog::Refresh() {
  const auto* dir = runtime().TryService<platform::DataDirectory>();
  // Without a data directory the earlier code and summary stay as they are.
  if (!dir) return;
  _code = Game::Results::HistoryCode::Encode(
      Game::Results::GatherHistory(_store, dir->path, runtime().TryService<platform::Prefs>()));
  const size_t n = _store.results().size();
  if (summaryText)
    summaryText->text = n == 0 ? "No puzzle played on this device yet."
                               : fmt::format("This device: {} {}, a code of {}.", n, n == 1 ? "puzzle" : "puzzles",
                                             Size(_code.size()));
}

void MoveHistoryDialog::Say(const std::string& text) {
  if (statusText) statusText->text = text;
}

void MoveHistoryDialog::OnCopyClick() {
  if (!visible || closing || !_exchange) return;
  _audioController.PlayClickUi();
  // _alive is the only owner of its integer, so this weak pointer expires when the dialog is
  // destroyed. The callback tests it before touching `this`; the other three handlers do the same.
  std::weak_ptr<int> alive = _alive;
  _exchange->Copy(_code, [this, alive](bool copied) {
    if (alive.expired()) return;
    Say(copied ? "Copied. Paste it on your other device, in Settings, Move your history."
               : "The code could not be copied. Save it as a file instead.");
  });
}

void MoveHistoryDialog::OnSaveClick() {
  if (!visible || closing || !_exchange) return;
  _audioController.PlayClickUi();
  std::weak_ptr<int> alive = _alive;
  // The file ends in a newline that the copied code does not have.
  _exchange->Save(kFileName, _code + "\n", [this, alive](bool saved, const std::string& where) {
    if (alive.expired()) return;
    Say(saved ? fmt::format("Saved in {}. Open it on your other device.", where)
              : fmt::format("The file could not be saved ({}).", where));
  });
}

void MoveHistoryDialog::OnPasteClick() {
  if (!visible || closing || !_exchange) return;
  _audioController.PlayClickUi();
  std::weak_ptr<int> alive = _alive;
  _exchange->Paste([this, alive](std::optional<std::string> text) {
    if (alive.expired()) return;
    if (!text) return Say("There is no code to paste. Copy it on your other device first.");
    Import(*text);
  });
}

void MoveHistoryDialog::OnOpenClick() {
  if (!visible || closing || !_exchange) return;
  _audioController.PlayClickUi();
  std::weak_ptr<int> alive = _alive;
  _exchange->Open(kFilePrefix, kMaxCodeBytes, [this, alive](std::optional<std::string> text, const std::string& why) {
    if (alive.expired()) return;
    if (!text) return Say(fmt::format("No history file opened ({}).", why));
    Import(*text);
  });
}

void MoveHistoryDialog::Import(const std::string& code) {
  const auto* dir = runtime().TryService<platform::DataDirectory>();
  if (!dir) return;
  auto outcome = Game::Results::ImportHistory(code, _store, dir->path, runtime().TryService<platform::Prefs>());
  // Without a report only the error is shown, and the code and summary are not rebuilt.
  if (!outcome.report) return Say(outcome.error);
  std::string text = Game::Results::ReportText(*outcome.report);
  // A report and an error can come together; the player then sees both in one message.
  if (!outcome.error.empty()) text += " " + outcome.error + ".";
  Say(text);
  // The merge can change the stored results, so the code to copy or save is encoded again.
  Refresh();
}

}  // namespace MainMenu::Dialogs
