// KeyboardFocus.h: play without a pointer: Tab walks the buttons on screen in reading order,
// Enter presses the focused one, the arrows go to the board while it plays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace Engine::Ui {

class KeyTarget;

// Sits on the object "KeyboardFocus" of the start scene, on a canvas of its own above the
// content scenes, with the ring it draws around the focused control.
class KeyboardFocus : public platform::Component {
 public:
  static constexpr const char* kObjectName = "KeyboardFocus";
  static KeyboardFocus* Get();

  // Set in the scene.
  platform::RectTransform* ring = nullptr;  // outlines the focused control; hidden without one
  float ringGap = 8;                        // canvas units between the control and the ring

  // The board registers itself while it lives; a second target replaces the first.
  void SetTarget(KeyTarget* target) { _target = target; }
  void ClearTarget(KeyTarget* target) {
    if (_target == target) _target = nullptr;
  }
  // Since the last key press and until the next pointer press: focus marks are shown.
  bool keyboardMode() const { return _keyboardMode; }
  // A control holds the focus (checked against the screen every frame in keyboard mode).
  bool hasFocus() const { return _focusedObject != 0; }
  // The focused button or slider, or nullptr.
  platform::Component* focused() const;
  void ClearFocus() { _focusedObject = 0; }

  // Buttons and sliders a tap could reach now: active, interactable, on screen and the top-most
  // element at their centre (a dialog's backdrop hides what lies under it). Reading order.
  std::vector<platform::Component*> ReachableControls() const;

 protected:
  void Update() override;

 private:
  void Step(const std::vector<platform::Component*>& controls, int step);
  void Activate(platform::Component& control);
  void PlaceRing(platform::Component* control);  // hides the ring for nullptr

  KeyTarget* _target = nullptr;  // outlives nothing: cleared by the target when it goes
  uint64_t _focusedObject = 0;   // by id: the control may go with its scene
  bool _keyboardMode = false;
};

}  // namespace Engine::Ui
