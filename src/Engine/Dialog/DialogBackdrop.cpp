// DialogBackdrop.cpp: fade in with the first dialog, out with the last, close on a tap.
#include "Engine/Dialog/DialogBackdrop.h"

#include "Engine/Dialog/BaseDialog.h"
#include "Engine/Extensions/TweenExtensions.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace Engine::Dialog {

using Extensions::TweenExtensions;

void DialogBackdrop::Awake() {
  _image = GetComponent<platform::Image>();
  if (!_image) platform::Log().error("{}: a dialog backdrop needs an Image", gameObject().Path());
}

void DialogBackdrop::Show(BaseDialog& dialog) {
  _currentDialog = &dialog;
  gameObject().SetActive(true);
  if (_showCount == 0) {
    // A dialog opening while the last one's fade-out still runs: the fade-out stops where it
    // stands and the fade-in starts from there, so the backdrop neither blinks nor vanishes
    // under the new dialog.
    const bool wasHiding = _hideSequence.IsRunning();
    _hideSequence.Stop();
    _fade.Kill();
    if (!wasHiding) _image->color = invisibleColor;
    _fade = TweenExtensions::DOColor(*_image, visibleColor, showDuration);
  }
  ++_showCount;
}

void DialogBackdrop::Hide() {
  if (_showCount <= 0) {
    platform::Log().warn("{}: backdrop hidden more often than shown", gameObject().Path());
    return;
  }
  if (--_showCount == 0) _hideSequence = StartSequence(HideSequence());
}

void DialogBackdrop::OnClick() {
  BaseDialog* d = _currentDialog;
  if (d && d->AcceptsBackdropTap()) d->Close();
}

platform::Sequence DialogBackdrop::HideSequence() {
  _fade.Kill();
  _fade = TweenExtensions::DOColor(*_image, invisibleColor, showDuration);
  // Named, not a temporary: g++ 12 may destroy a co_await temporary twice.
  platform::WaitForTween fadeDone{_fade};
  co_await fadeDone;
  gameObject().SetActive(false);
}

}  // namespace Engine::Dialog
