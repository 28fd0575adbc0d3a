// ButtonColorToTextColor.cpp: copies the image's shown colour to the label when it changes.
#include "Engine/Ui/ButtonColorToTextColor.h"

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace Engine::Ui {

bool ButtonColorToTextColor::SameColor(const platform::Color& a, const platform::Color& b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}

void ButtonColorToTextColor::Awake() {
  _text = GetComponent<platform::Text>();
  if (!_text || !buttonImage) {
    platform::Log().warn("{}: label color follower without {}", gameObject().Path(),
                         _text ? "a button image" : "a Text");
    SetEnabled(false);
    return;
  }
  // The label keeps its designed colour until the image's colour first changes.
  _color = buttonImage->shownColor();
}

void ButtonColorToTextColor::Update() {
  const platform::Color shown = buttonImage->shownColor();
  if (SameColor(shown, _color)) return;
  _color = shown;
  _text->color = shown;
}

}  // namespace Engine::Ui
