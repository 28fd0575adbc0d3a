// AboutPanel.h: the about panel, which slides in from the right in place of the level buttons.
#pragma once

#include "MainMenu/AnchorSlide.h"
#include "platform/Component.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace MainMenu {

class AboutPanel : public platform::Component {
 public:
  static constexpr float kSlideDuration = 0.5f;

  // Horizontal offset in anchor units, applied when created, so that the panel waits off
  // screen until it is first shown; set in the scene.
  float slideX = 2;

  void Show();
  void Hide();
  // Active, also while it slides out: it deactivates itself at the end of that slide.
  bool IsVisible() const;
  // Between SlideToRight and the end of that slide.
  bool IsSlidingOut() const { return _slidingOut; }
  // From anchors (2, 3) to (0, 1), wherever the panel stood.
  void SlideFromRight(platform::Ease ease);
  // Two widths to the right; hidden when the left anchor arrives.
  void SlideToRight(platform::Ease ease);

 protected:
  void Awake() override;

 private:
  platform::RectTransform* _rectTransform = nullptr;
  AnchorSlide _slide{AnchorSlide::Axis::X};
  bool _slidingOut = false;
};

}  // namespace MainMenu
