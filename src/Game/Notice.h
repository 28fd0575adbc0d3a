// Notice.h: a brief line of news over the game that goes by itself.
#pragma once

#include <string>

#include "platform/Component.h"

namespace platform {
class Text;
}

namespace Game {

// On the notice object: Show activates it with a text for `showSeconds` of real time, then it
// hides again; a new Show starts the time afresh.
class Notice : public platform::Component {
 public:
  platform::Text* text = nullptr;  // set in the scene
  float showSeconds = 4.0f;        // long enough to read two lines

  void Show(const std::string& message);
  void Hide();
  // On screen now with exactly this message.
  bool Shows(const std::string& message) const;
  bool showing() const;

 protected:
  void Update() override;

 private:
  float _left = 0;
};

}  // namespace Game
