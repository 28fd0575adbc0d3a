// DragThresholdRecalculator.h: scales the drag threshold with the screen density.
#pragma once

#include "platform/Component.h"

namespace Engine::Ui {

// On a dense screen a finger's wobble covers more pixels; without this a tap would be taken
// for a drag. 160 dpi is the reference density.
class DragThresholdRecalculator : public platform::Component {
 public:
  static int Recalculate(int threshold, float dpi);

 protected:
  void Start() override;
};

}  // namespace Engine::Ui
