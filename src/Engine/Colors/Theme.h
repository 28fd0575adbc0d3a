// Theme.h: the light or dark look of every screen, as the view settings choose it.
#pragma once

#include <cstdint>

#include "platform/ColorMap.h"
#include "platform/Component.h"

namespace Engine {
class ViewSettings;
}

namespace Engine::Colors {

// Sits beside Colors. The scenes are laid out in the light palette; the dark theme is a map
// from each light colour to its dark counterpart, applied as frames are drawn, so that colours
// set while playing (a button's state, a fade) follow the theme without knowing of it.
class Theme : public platform::Component {
 public:
  explicit Theme(const ViewSettings& settings) : _settings(settings) {}  // the start scene's; it outlives this

  // Set in the scene.
  platform::ColorMap dark;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  const ViewSettings& _settings;
  uint64_t _applied = 0;  // the settings' generation last applied
};

}  // namespace Engine::Colors
