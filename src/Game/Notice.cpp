// Notice.cpp: the brief notice's time on screen.
#include "Game/Notice.h"

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Ui.h"

namespace Game {

void Notice::Show(const std::string& message) {
  if (text) text->text = message;
  _left = showSeconds;
  gameObject().SetActive(true);
}

void Notice::Update() {
  _left -= runtime().time().unscaledDeltaTime;
  if (_left <= 0) gameObject().SetActive(false);
}

}  // namespace Game
