// DialogBackdrop.h: the dimming image behind a scene's dialogs.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sequence.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace Engine::Dialog {

class BaseDialog;

// Counts the open dialogs that use it: fades in with the first, out with the last. A tap on
// it closes the dialog most recently shown, if that one allows it, is still open and was not
// opened a moment ago (BaseDialog::backdropTapLock).
class DialogBackdrop : public platform::Component, public platform::PointerClickHandler {
 public:
  // Set in the scene.
  float showDuration = 0.2f;                  // seconds, fade in and fade out
  platform::Color invisibleColor{0, 0, 0, 0};
  platform::Color visibleColor{0, 0, 0, 0.5f};

  void Show(BaseDialog& dialog);
  void Hide();
  void OnClick();
  void OnPointerClick(platform::Vec2) override { OnClick(); }

  int showCount() const { return _showCount; }
  BaseDialog* currentDialog() const { return _currentDialog; }

 protected:
  void Awake() override;

 private:
  platform::Sequence HideSequence();

  platform::Image* _image = nullptr;
  int _showCount = 0;
  // Not cleared when that dialog closes: a tap then finds it inactive and does nothing.
  BaseDialog* _currentDialog = nullptr;
  platform::Tween _fade;
  platform::SequenceHandle _hideSequence;
};

}  // namespace Engine::Dialog
