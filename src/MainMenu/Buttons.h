// Buttons.h: the menu's bottom button bar and its slides.
#pragma once

#include "MainMenu/AnchorSlide.h"
#include "platform/Component.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace MainMenu {

class Buttons : public platform::Component {
 public:
  static constexpr float kSlideDuration = 0.5f;

  float slideYBy = 0.2f;  // vertical slide distance, in anchor units; set in the scene

  void Show();
  void Hide();
  void SlideFromBottom();
  void SlideToBottom();
  // From anchors (-2, -1) to (0, 1).
  void SlideFromLeft(platform::Ease ease);
  void SlideToLeft(platform::Ease ease);

 protected:
  void Awake() override;

 private:
  platform::RectTransform* _rectTransform = nullptr;
  AnchorSlide _vertical{AnchorSlide::Axis::Y};
  AnchorSlide _horizontal{AnchorSlide::Axis::X};
};

}  // namespace MainMenu
