// ScreenSafeArea.h: the part of the screen clear of notches, rounded corners and system bars.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine::Ui {

// Computed once, when created; a later rotation or resize does not change it.
class ScreenSafeArea : public platform::Component {
 public:
  static constexpr const char* kObjectName = "ScreenSafeArea";
  static ScreenSafeArea* Get();

  bool Override = false;    // set in the scene: take SafeArea as set instead of the platform's
  platform::Rect SafeArea;  // screen pixels, origin bottom-left
  platform::Vec2 Min;       // lower-left corner, fractions of the screen's width and height
  platform::Vec2 Max;       // upper-right corner, the same
  bool Valid = false;       // Min and Max were computed

 protected:
  void Awake() override;
};

}  // namespace Engine::Ui
