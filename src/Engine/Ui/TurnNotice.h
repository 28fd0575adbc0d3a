// TurnNotice.h: on a phone turned on its side, a notice over everything to turn it back.
#pragma once

#include "platform/Component.h"

namespace platform {
class GameObject;
struct Screen;
}  // namespace platform

namespace Engine::Ui {

// The layout is made for an upright phone; a phone on its side is too short for it (rows of
// 17 points, text of 7). There this notice covers every scene, takes every tap, and the game
// waits (a puzzle's clock with it) until the phone is upright again. A tablet on its side, or
// a desktop's window of any shape, is left alone.
class TurnNotice : public platform::Component {
 public:
  static constexpr const char* kObjectName = "TurnNotice";
  // The shortest landscape screen the layout still reads on, in points: an upright phone's
  // smallest supported width scaled to the reference's aspect (360 x 1920 / 1080).
  static constexpr float kMinLandscapeHeightPt = 640;

  platform::GameObject* card = nullptr;  // set in the scene: shown while the notice stands

  // Whether a screen like this one asks to be turned upright.
  static bool Wanted(const platform::Screen& screen);
  bool shown() const { return _shown; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Follow();
  bool _shown = false;
};

}  // namespace Engine::Ui
