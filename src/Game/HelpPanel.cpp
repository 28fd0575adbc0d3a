// HelpPanel.cpp: opening and closing the how-to-play panel.
#include "Game/HelpPanel.h"

#include "Engine/AudioController.h"
#include "Engine/TimedLocks.h"
#include "Game/TutorialGuide.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"

namespace Game {

// Opens the how-to-play panel and colors its buttons by whether the steps have been read. The
// state comes from the prefs at Awake, where a missing prefs service counts as read, and a
// successful click marks it read before Show. A click on an open panel returns before the lock is
// asked; one during closing may reopen it.
HelpPanel::HelpPanel(const StartObjects& start)
    : BaseDialog(start.gameEngine, start.audioController), _timedLocks(&start.timedLocks) {}

void HelpPanel::Awake() {
  BaseDialog::Awake();
  auto* prefs = runtime().TryService<platform::Prefs>();
  TintButtons(!prefs || prefs->GetInt(TutorialGuide::kShownKey, 0) != 0);
}

void HelpPanel::TintButtons(bool read) {
  for (platform::Image* disc : buttonDiscs) disc->color = read ? readColor : unreadColor;
  for (platform::Text* mark : buttonMarks) mark->color = read ? readInk : unreadInk;
}

void HelpPanel::OnHelpClick() {
  if (visible && !closing) return;
  if (!_timedLocks->CanLock("help", kLockSeconds)) return;
  _audioController.PlayClickUi();
  TutorialGuide::MarkShown(runtime());  // read here, the tutorial need not show the steps again
  TintButtons(true);
  Show();
}

void HelpPanel::OnClose() { Close(); }

}  // namespace Game
