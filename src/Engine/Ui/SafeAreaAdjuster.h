// SafeAreaAdjuster.h: pulls a full-screen-parented rectangle inside the safe area.
#pragma once

#include "platform/Component.h"
#include "platform/Ui.h"

namespace Engine::Ui {

class ScreenSafeArea;

// Place it on a rectangle whose parent covers the whole screen: its anchors are then
// fractions of the screen, the same unit as the safe area's.
class SafeAreaAdjuster : public platform::Component {
 protected:
  void Awake() override;

 private:
  platform::RectTransform* _rectTransform = nullptr;
  ScreenSafeArea* _screenSafeArea = nullptr;
};

}  // namespace Engine::Ui
