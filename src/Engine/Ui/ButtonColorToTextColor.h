// ButtonColorToTextColor.h: a button's label follows the tint its image shows.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ui.h"

namespace Engine::Ui {

class ButtonColorToTextColor : public platform::Component {
 public:
  platform::Graphic* buttonImage = nullptr;  // set in the scene

  // Equal within 1e-5 per component, as squared distance of all four.
  static bool SameColor(const platform::Color& a, const platform::Color& b);

 protected:
  void Awake() override;
  void Update() override;

 private:
  platform::Text* _text = nullptr;
  platform::Color _color;  // the colour last copied (at creation: the one then shown)
};

}  // namespace Engine::Ui
