// HelpPanel.h: how to play, in four illustrated steps and the meaning of the markers; opened
// by the "?" of the menu and of the puzzle's header.
#pragma once

#include "Engine/Dialog/BaseDialog.h"

namespace Engine {
class TimedLocks;
}

namespace Game {

class HelpPanel : public Engine::Dialog::BaseDialog {
 public:
  static constexpr float kLockSeconds = 0.5f;  // a double tap on "?" opens it once

  // The "?" buttons: a click sound and the panel, once per lock.
  void OnHelpClick();
  // The close button and the "Got it" button.
  void OnClose();

 protected:
  void Awake() override;

 private:
  Engine::TimedLocks* _timedLocks = nullptr;
};

}  // namespace Game
