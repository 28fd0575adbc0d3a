// SceneLayer.h: a full-screen image of the game scene that can fade in.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace Game {

class SceneLayer : public platform::Component {
 public:
  static constexpr float kFadeDuration = 1.0f;

  void Show();
  void Hide();
  // Shows the layer and fades its image in from transparent to the colour the scene gave it.
  void ShowAnimation();

 protected:
  void Awake() override;

 private:
  platform::Image* _image = nullptr;
  platform::Color _color;
  platform::Color _colorTransparent;
  platform::Tween _fade;
};

}  // namespace Game
