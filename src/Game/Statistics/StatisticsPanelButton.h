// StatisticsPanelButton.h: one action button of the statistics panel, placed by the panel.
#pragma once

#include "platform/Component.h"
#include "platform/Ui.h"

namespace Game::Statistics {

class StatisticsPanelButton : public platform::Component {
 public:
  platform::RectTransform* content = nullptr;  // set in the scene: the button's inner content

  // Horizontal anchors as fractions of the parent's width; widths and height in canvas units.
  void SetPositionAndSize(float minX, float maxX, float contentWidth, float height);

 protected:
  void Awake() override;

 private:
  platform::RectTransform* _transform = nullptr;
};

}  // namespace Game::Statistics
