// Input.h: the primary pointer, the back key and the navigation keys, read once per frame.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/Math.h"

namespace platform {

// Keys that play the game without a pointer; a backend maps its keys and pad buttons onto them
// (W/S and the d-pad onto the arrows, a pad's A onto Enter).
enum class Key : uint8_t { Up, Down, Left, Right, Enter, Tab, TabBack, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7 };

// One frame's input state. Backends and scripts queue events; the input phase of the frame
// applies at most one press per frame so that two scripted taps land on two frames. A back
// key that went down in a frame reads as held in that frame even if it came up again (a quick
// press on a slow frame); the release takes effect in the next.
class Input {
 public:
  // What the game reads.
  bool pointerDown() const { return _pointerDown; }  // went down this frame
  bool pointerHeld() const { return _pointerHeld; }
  Vec2 pointerPosition() const { return _pointerPosition; }  // screen pixels, origin top-left
  bool backDown() const { return _backDown; }  // went down this frame
  bool backHeld() const { return _backHeld; }
  // The key that went down this frame, until a reader takes it (one reader per press).
  bool keyDown(Key key) const { return _key && *_key == key; }
  std::optional<Key> keyPressed() const { return _key; }
  bool TakeKey(Key key) {
    if (!keyDown(key)) return false;
    _key.reset();
    return true;
  }

  // What backends and drivers feed in.
  void QueuePress(Vec2 screenPixels) { _events.push_back({Event::Press, screenPixels}); }
  void QueueRelease(Vec2 screenPixels) { _events.push_back({Event::Release, screenPixels}); }
  void QueueMove(Vec2 screenPixels) { _events.push_back({Event::Move, screenPixels}); }
  void QueueBack() { _events.push_back({Event::Back, {}}); }
  void QueueBackRelease() { _events.push_back({Event::BackRelease, {}}); }
  void QueueKey(Key key) { _events.push_back({Event::KeyPress, {}, key}); }
  bool HasQueuedEvents() const { return !_events.empty(); }

  // The frame's input phase.
  void BeginFrame();

 private:
  struct Event {
    enum Kind { Press, Release, Move, Back, BackRelease, KeyPress } kind;
    Vec2 position;
    Key key = Key::Enter;
  };
  std::deque<Event> _events;
  bool _pointerDown = false, _pointerHeld = false, _backDown = false, _backHeld = false;
  bool _backReleaseDue = false;  // released in the frame it went down
  Vec2 _pointerPosition{};
  std::optional<Key> _key;
};

}  // namespace platform
