// Colors.h: the shared holder of the colour scheme in use.
#pragma once

#include "Engine/Colors/ColorScheme.h"
#include "platform/Component.h"

namespace Engine::Colors {

// Readers always take the start scene's Current, never a copy kept from earlier.
class Colors : public platform::Component {
 public:
  static constexpr const char* kObjectName = "Colors";
  static Colors* Get();

  ColorScheme Default;  // set in the scene
  ColorScheme Current;

 protected:
  void Awake() override { Current = Default; }
};

}  // namespace Engine::Colors
