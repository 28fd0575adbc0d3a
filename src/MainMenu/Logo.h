// Logo.h: the menu's logo: its slides and the application's start-up animation.
#pragma once

#include "MainMenu/AnchorSlide.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace MainMenu {

// Sits on the logo's text, anchored and pivoted at its top edge.
class Logo : public platform::Component {
 public:
  static constexpr float kSlideDuration = 0.5f;
  static constexpr float kFadeInDuration = 1;
  static constexpr float kMoveDelay = 0.8f;  // the logo rests centred while it fades in
  static constexpr float kMoveDuration = 1;

  float slideYBy = 0.3f;  // vertical slide distance, in anchor units; set in the scene

  void Show();
  void Hide();
  void SlideFromTop();
  void SlideToTop();
  // Fades in centred, then moves to its laid-out place from 0.8 s to 1.8 s.
  void StartupAnimation();
  // Ends the start-up animation where it would end: opaque, at its laid-out place.
  void FinishStartupAnimation();
  // Centres the logo vertically in its parent, keeping the horizontal position.
  void Center();

 protected:
  void Awake() override;

 private:
  platform::RectTransform* _rectTransform = nullptr;
  platform::Text* _text = nullptr;
  platform::Color _colorOpaque{};
  platform::Color _colorTransparent{};
  platform::Vec2 _anchoredPositionInitial{};
  AnchorSlide _slide{AnchorSlide::Axis::Y};
  platform::Tween _fade, _move;
};

}  // namespace MainMenu
