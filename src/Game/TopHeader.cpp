// TopHeader.cpp: labels, buttons and slides of the game scene's header.
#include "Game/TopHeader.h"

#include "Engine/Extensions/RectTransformExtensions.h"
#include "Game/GameController.h"
#include "Game/SceneController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace Game {

using Extensions::RectTransformExtensions;
using platform::Ease;

// Writes the header's two labels, slides the header by its anchors and passes button clicks on to
// the scene and game controllers. Both slides go through Slide, which moves the lower and upper
// anchors by the same amount, so the height is kept. Clicks are dropped while buttonsDisabled is
// set or the controller they need is absent.
void TopHeader::Awake() {
  _rectTransform = GetComponent<platform::RectTransform>();
  if (!_rectTransform) platform::Log().error("{}: the header needs its own RectTransform", gameObject().Path());
}

void TopHeader::SetLabels(const std::string& text1, const std::string& text2) {
  if (label1) label1->text = text1;
  if (label2) label2->text = text2;
}

void TopHeader::Slide(float by, Ease ease) {
  // A slide that starts while another runs takes over from where the header stands.
  _slideMin.Kill();
  _slideMax.Kill();
  _slideMin = RectTransformExtensions::DOAnchorMinBy(*_rectTransform, {0, by}, kSlideDuration).SetEase(ease);
  _slideMax = RectTransformExtensions::DOAnchorMaxBy(*_rectTransform, {0, by}, kSlideDuration).SetEase(ease);
}

void TopHeader::SlideToTop() { Slide(1, Ease::InCubic); }

void TopHeader::SlideFromTop() {
  // The jump comes before the slide, so the two cancel out: a lower anchor at 0.9 goes to 1.9 and
  // slides back to 0.9.
  RectTransformExtensions::MoveAnchorsBy(*_rectTransform, {0, 1});
  Slide(-1, Ease::OutCubic);
}

void TopHeader::Show() { gameObject().SetActive(true); }
void TopHeader::Hide() { gameObject().SetActive(false); }

void TopHeader::OnMainMenuClick() {
  if (buttonsDisabled || !sceneController) return;
  sceneController->ExitToMainMenu();
}

void TopHeader::OnStatisticsClick() {
  if (buttonsDisabled || !gameController) return;
  gameController->OnStatisticsClick();
}

}  // namespace Game
