// BaseDialog.cpp: the show and close protocol of modal dialogs.
#include "Engine/Dialog/BaseDialog.h"

#include "Engine/AudioController.h"
#include "Engine/Dialog/DialogBackdrop.h"
#include "Engine/GameEngine.h"
#include "Engine/Scenes/ScenesManager.h"
#include "Engine/Extensions/RectTransformExtensions.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Scene.h"

namespace Engine::Dialog {

using Extensions::RectTransformExtensions;
using platform::Ease;

BaseDialog::~BaseDialog() = default;

void BaseDialog::Awake() {
  _rectTransform = GetComponent<platform::RectTransform>();
  if (!_rectTransform) platform::Log().error("{}: a dialog needs its own RectTransform", gameObject().Path());
}

bool BaseDialog::CanOpen() const {
  const Scenes::ScenesManager* manager = _gameEngine.scenesManager;
  return !manager || !manager->IsBeingLeft(gameObject().scene().name());
}

bool BaseDialog::AcceptsBackdropTap() const {
  return closeableOnBackdrop && isActiveAndEnabled() && runtime().time().time - _shownAt >= backdropTapLock;
}

void BaseDialog::OnDestroy() {
  // Its scene was unloaded while it was open or closing: the end of the close, which lets go
  // of both, will never come.
  if (!visible) return;
  visible = false;
  if (_holdsBackdrop && dialogBackdrop && !dialogBackdrop->destroyed()) dialogBackdrop->Hide();
  _holdsBackdrop = false;
  _gameEngine.GamePlayBlocked = false;
}

void BaseDialog::Show() {
  if (!CanOpen()) {
    platform::Log().info("{}: not opened, its scene is being left", gameObject().Path());
    return;
  }
  // Shown again while still sliding out: that close is abandoned where it stands.
  const bool reopening = closing && visible;
  if (reopening) {
    _closeSequence.Stop();
    StopSlide();
  }
  closing = false;
  visible = true;
  _shownAt = runtime().time().time;
  gameObject().SetActive(true);
  _gameEngine.GamePlayBlocked = true;

  _rectTransform->anchorMin = {0, -slideY};
  _rectTransform->anchorMax = {1, 1 - slideY};
  _slideMin = RectTransformExtensions::DOAnchorMinBy(*_rectTransform, {0, slideY}, showDuration).SetEase(Ease::OutCubic);
  _slideMax = RectTransformExtensions::DOAnchorMaxBy(*_rectTransform, {0, slideY}, showDuration).SetEase(Ease::OutCubic);

  if (showBackdrop && dialogBackdrop) {
    if (_holdsBackdrop) dialogBackdrop->Hide();  // keep the count balanced across a re-open
    dialogBackdrop->Show(*this);
    _holdsBackdrop = true;
  }
}

void BaseDialog::Close() {
  // A dialog that is not open has nothing to close; a second close is already running.
  if (closing || !visible) return;
  if (!silentClose) _audioController.PlayClickUi();
  closing = true;
  _closeSequence = StartSequence(CloseSequence());
}

void BaseDialog::StopSlide() {
  _slideMin.Kill();
  _slideMax.Kill();
}

platform::Sequence BaseDialog::CloseSequence() {
  StopSlide();
  _slideMin = RectTransformExtensions::DOAnchorMinBy(*_rectTransform, {0, -slideY}, showDuration).SetEase(Ease::InCubic);
  _slideMax = RectTransformExtensions::DOAnchorMaxBy(*_rectTransform, {0, -slideY}, showDuration).SetEase(Ease::InCubic);
  platform::Tween watched = _slideMax;

  if (showBackdrop && dialogBackdrop) {
    // A backdrop faster than the dialog starts late, so that both end together.
    const float d = showDuration - dialogBackdrop->showDuration;
    if (d > 0) co_await platform::WaitSeconds{d};
    dialogBackdrop->Hide();
    _holdsBackdrop = false;
  }

  // Named, not a temporary: g++ 12 may destroy a co_await temporary twice.
  platform::WaitForTween slideDone{watched};
  co_await slideDone;
  gameObject().SetActive(false);
  _gameEngine.GamePlayBlocked = false;
  visible = false;
}

}  // namespace Engine::Dialog
