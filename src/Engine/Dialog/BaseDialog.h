// BaseDialog.h: the base of every modal dialog: slide in from below, slide out, block play.
#pragma once

#include "platform/Component.h"
#include "platform/Sequence.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace Engine {
class AudioController;
class GameEngine;
}  // namespace Engine

namespace Engine::Dialog {

class DialogBackdrop;

// A dialog is a rectangle that fills its parent. Hidden (inactive, !visible) -> open (Show)
// -> closing (Close, until the slide out ends) -> hidden. While open or closing,
// GameEngine::GamePlayBlocked is set; the end of any dialog's close clears it.
class BaseDialog : public platform::Component {
 public:
  // Set in the scene.
  DialogBackdrop* dialogBackdrop = nullptr;  // the backdrop of the dialog's scene
  bool closeableOnBackdrop = true;           // a tap on the backdrop closes this dialog
  bool showBackdrop = true;                  // this dialog dims the screen behind it
  float showDuration = 0.3f;                 // seconds, slide in and slide out
  float slideY = 1;                          // fraction of the parent's height; > 0 slides in from below
  bool silentClose = false;                  // closing plays no click
  // Seconds after Show in which a backdrop tap does not close it: the second tap of a double
  // tap on the button that opened it lands on the backdrop. As long as the buttons' locks.
  float backdropTapLock = 0.5f;

  bool visible = false;  // from Show until the close sequence has finished
  bool closing = false;  // from Close until the next Show

  // The start scene's root and audio; both outlive every dialog.
  BaseDialog(GameEngine& gameEngine, AudioController& audioController)
      : _gameEngine(gameEngine), _audioController(audioController) {}
  ~BaseDialog() override = 0;

  // Does nothing while the dialog's scene is being left (see CanOpen).
  virtual void Show();
  // Returns at once. Overrides keep the early return while `closing` and then call this.
  virtual void Close();
  // False while the dialog's scene is being left: a dialog opened there would die open with
  // it. Subclasses' own show operations and callers with side effects ask first.
  bool CanOpen() const;
  // Whether a tap on the backdrop may close it now (closeable, open, past backdropTapLock).
  bool AcceptsBackdropTap() const;

 protected:
  // Subclasses that set up more run this first.
  void Awake() override;
  // A dialog that dies before the end of its close lets go of the block and the backdrop.
  void OnDestroy() override;

  GameEngine& _gameEngine;
  AudioController& _audioController;
  platform::RectTransform* _rectTransform = nullptr;

 private:
  platform::Sequence CloseSequence();
  void StopSlide();

  platform::SequenceHandle _closeSequence;
  platform::Tween _slideMin, _slideMax;
  bool _holdsBackdrop = false;  // counted in the backdrop's show count
  double _shownAt = 0;          // frame-clock seconds of the latest Show
};

}  // namespace Engine::Dialog
