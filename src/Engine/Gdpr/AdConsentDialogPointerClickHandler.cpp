// AdConsentDialogPointerClickHandler.cpp: the link hit test.
#include "Engine/Gdpr/AdConsentDialogPointerClickHandler.h"

#include "Engine/Gdpr/AdConsentDialog.h"
#include "platform/RichText.h"
#include "platform/Runtime.h"

namespace Engine::Gdpr {

void AdConsentDialogPointerClickHandler::Awake() { _text = GetComponent<platform::RichText>(); }

void AdConsentDialogPointerClickHandler::OnPointerClick(platform::Vec2) {
  if (!_text || !AdConsentDialog) return;
  auto link = _text->LinkAt(runtime().input().pointerPosition());
  if (link) AdConsentDialog->ClickedLink(*link);
}

}  // namespace Engine::Gdpr
