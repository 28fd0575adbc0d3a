// SafeAreaAdjuster.h: pulls a full-screen-parented rectangle inside the safe area.
#pragma once

#include "platform/Component.h"
#include "platform/Ui.h"

namespace Engine::Ui {

class ScreenSafeArea;

// Place it on a rectangle whose parent covers the whole screen: its anchors are then
// fractions of the screen, the same unit as the safe area's.
class SafeAreaAdjuster : public platform::Component {
 public:
  explicit SafeAreaAdjuster(const ScreenSafeArea& screenSafeArea) : _screenSafeArea(screenSafeArea) {}

 protected:
  void Awake() override;

 private:
  platform::RectTransform* _rectTransform = nullptr;
  const ScreenSafeArea& _screenSafeArea;  // the start scene's; it outlives every adjuster
};

}  // namespace Engine::Ui
