// Notice.cpp: the brief notice's time on screen.
#include "Game/Notice.h"

#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Ui.h"

namespace Game {

// Shows a message for a spell of unscaled time, so a slowed or stopped game clock does not stretch
// it; the object's active flag, not `_left`, is what `showing` and `Shows` go by.
void Notice::Show(const std::string& message) {
  if (text) text->text = message;
  _left = showSeconds;
  gameObject().SetActive(true);
}

void Notice::Hide() {
  _left = 0;
  gameObject().SetActive(false);
}

bool Notice::showing() const { return gameObject().activeSelf(); }

bool Notice::Shows(const std::string& message) const { return showing() && text && text->text == message; }

void Notice::Update() {
  _left -= runtime().time().unscaledDeltaTime;
  if (_left <= 0) gameObject().SetActive(false);
}

}  // namespace Game
