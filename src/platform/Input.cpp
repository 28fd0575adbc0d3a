// Input.cpp: applies queued events, at most one press, one back press and one key per frame.
#include "platform/Input.h"

namespace platform {

void Input::BeginFrame() {
  _pointerDown = false;
  _backDown = false;
  _key.reset();
  bool keyThisFrame = false;
  if (_backReleaseDue) {
    _backHeld = false;
    _backReleaseDue = false;
  }
  while (!_events.empty()) {
    Event e = _events.front();
    if ((e.kind == Event::Press && _pointerDown) || (e.kind == Event::Back && _backDown) ||
        (e.kind == Event::KeyPress && keyThisFrame))
      break;  // next frame
    _events.pop_front();
    switch (e.kind) {
      case Event::Press:
        _pointerDown = true;
        _pointerHeld = true;
        _pointerPosition = e.position;
        break;
      case Event::Release:
        _pointerHeld = false;
        _pointerPosition = e.position;
        if (_pointerDown) return;  // a tap's release waits for the next frame
        break;
      case Event::Move: _pointerPosition = e.position; break;
      case Event::Back:
        _backDown = true;
        _backHeld = true;
        break;
      case Event::BackRelease:
        if (_backDown)
          _backReleaseDue = true;
        else
          _backHeld = false;
        break;
      case Event::KeyPress:
        _key = e.key;
        keyThisFrame = true;
        break;
    }
  }
}

}  // namespace platform
