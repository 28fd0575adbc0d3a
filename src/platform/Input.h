// Input.h: the primary pointer and the back key, read once per frame.
#pragma once

#include <deque>

#include "platform/Math.h"

namespace platform {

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

  // What backends and drivers feed in.
  void QueuePress(Vec2 screenPixels) { _events.push_back({Event::Press, screenPixels}); }
  void QueueRelease(Vec2 screenPixels) { _events.push_back({Event::Release, screenPixels}); }
  void QueueMove(Vec2 screenPixels) { _events.push_back({Event::Move, screenPixels}); }
  void QueueBack() { _events.push_back({Event::Back, {}}); }
  void QueueBackRelease() { _events.push_back({Event::BackRelease, {}}); }
  bool HasQueuedEvents() const { return !_events.empty(); }

  // The frame's input phase.
  void BeginFrame();

 private:
  struct Event {
    enum Kind { Press, Release, Move, Back, BackRelease } kind;
    Vec2 position;
  };
  std::deque<Event> _events;
  bool _pointerDown = false, _pointerHeld = false, _backDown = false, _backHeld = false;
  bool _backReleaseDue = false;  // released in the frame it went down
  Vec2 _pointerPosition{};
};

}  // namespace platform
