// TurnNotice.cpp: follows the screen's shape every frame (a turn is only a resize).
#include "Engine/Ui/TurnNotice.h"

#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace Engine::Ui {

bool TurnNotice::Wanted(const platform::Screen& screen) {
  if (!screen.touchScreen || screen.width <= screen.height) return false;
  const float ratio = screen.pixelRatio > 0 ? screen.pixelRatio : 1;
  return static_cast<float>(screen.height) / ratio < kMinLandscapeHeightPt;
}

void TurnNotice::Awake() { Follow(); }

void TurnNotice::Update() { Follow(); }

void TurnNotice::Follow() {
  _shown = Wanted(runtime().screen());
  if (card && card->activeSelf() != _shown) card->SetActive(_shown);
}

}  // namespace Engine::Ui
