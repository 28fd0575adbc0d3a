// AdConsentDialogPointerClickHandler.cpp: the link hit test.
#include "Engine/Gdpr/AdConsentDialogPointerClickHandler.h"

#include "Engine/Gdpr/AdConsentDialog.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/RichText.h"
#include "platform/Runtime.h"

namespace Engine::Gdpr {

// Caches the label's rich text in Awake so that a click can be turned into a link id for the
// dialog; if the label is missing, clicks do nothing.
void AdConsentDialogPointerClickHandler::Awake() {
  _text = GetComponent<platform::RichText>();
  if (!_text) platform::Log().error("{}: the consent link handler needs a RichText on its object", gameObject().Path());
}

void AdConsentDialogPointerClickHandler::OnPointerClick(platform::Vec2) {
  if (!_text || !AdConsentDialog) return;
  auto link = _text->LinkAt(runtime().input().pointerPosition());
  // A tap beside the links finds none and is dropped.
  if (link) AdConsentDialog->ClickedLink(*link);
}

}  // namespace Engine::Gdpr
