// HelpPanel.h: how to play, in four illustrated steps and the meaning of the markers; opened
// by the "?" of the menu and of the puzzle's header.
#pragma once

#include <vector>

#include "Engine/Dialog/BaseDialog.h"
#include "Game/StartObjects.h"
#include "platform/Ui.h"

namespace Engine {
class TimedLocks;
}

namespace Game {

class HelpPanel : public Engine::Dialog::BaseDialog {
 public:
  static constexpr float kLockSeconds = 0.5f;  // a double tap on "?" opens it once

  explicit HelpPanel(const StartObjects& start);

  // Set in the scene: the discs of the "?" buttons, drawn in `unreadColor` until the player has
  // read the steps (here or in the tutorial), then in `readColor`.
  std::vector<platform::Image*> buttonDiscs;
  platform::Color unreadColor, readColor;
  // Their "?" marks, in `unreadInk` or `readInk` with their discs.
  std::vector<platform::Text*> buttonMarks;
  platform::Color unreadInk, readInk;

  // The "?" buttons: a click sound and the panel, once per lock.
  void OnHelpClick();
  // The close button and the "Got it" button.
  void OnClose();

 protected:
  void Awake() override;

 private:
  void TintButtons(bool read);

  Engine::TimedLocks* _timedLocks;  // the start scene's; never null
};

}  // namespace Game
