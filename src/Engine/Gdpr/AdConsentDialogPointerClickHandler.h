// AdConsentDialogPointerClickHandler.h: turns taps on the consent text's links into link ids.
#pragma once

#include "platform/Component.h"
#include "platform/Ui.h"

namespace platform {
class RichText;
}

namespace Engine::Gdpr {

class AdConsentDialog;

// Sits on the dialog's rich-text label. The link is looked up under the input's current
// pointer position, not the tap report's.
class AdConsentDialogPointerClickHandler : public platform::Component, public platform::PointerClickHandler {
 public:
  Engine::Gdpr::AdConsentDialog* AdConsentDialog = nullptr;  // set in the scene: the dialog to notify

  void OnPointerClick(platform::Vec2 screenPixels) override;

 protected:
  void Awake() override;

 private:
  platform::RichText* _text = nullptr;
};

}  // namespace Engine::Gdpr
