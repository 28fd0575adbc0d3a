// Tween.h: drives a value through a getter and setter to an end value over a duration.
//
// A tween is created by Tweens::To (or a helper built on it), linked to a game object and
// killed when that object is destroyed; it keeps running while the object is merely
// inactive. It reads its start value when it starts (after its delay) and begins counting
// time from the frame after it was created, so a value is untouched in the frame of creation.
// The default easing is OutQuad.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace platform {

class GameObject;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
};
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

namespace detail {
struct TweenCore {
  virtual ~TweenCore() = default;
  virtual void Begin() = 0;           // read the start value
  virtual void Apply(float eased) = 0;  // write start + (end - start) * eased
  uint64_t targetId = 0;              // object the tween is linked to; 0 = none
  float duration = 0;
  float delay = 0;
  float elapsed = 0;
  Ease ease = kDefaultEase;
  uint64_t createdFrame = 0;
  bool begun = false;
  bool active = true;   // false once completed or killed
  bool playing = true;
  std::function<void()> onComplete;
};

template <class T>
struct TypedTween final : TweenCore {
  std::function<T()> getter;
  std::function<void(const T&)> setter;
  T start{}, end{};
  void Begin() override { start = getter(); }
  void Apply(float e) override { setter(Lerp(start, end, e)); }
};
}  // namespace detail

// A handle on a tween. Copies refer to the same tween; an empty handle is inactive.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> c) : _core(std::move(c)) {}

  Tween& SetEase(Ease e) {
    if (_core) _core->ease = e;
    return *this;
  }
  Tween& SetDelay(float seconds) {
    if (_core) _core->delay = seconds;
    return *this;
  }
  Tween& OnComplete(std::function<void()> f) {
    if (_core) _core->onComplete = std::move(f);
    return *this;
  }
  // Stops the tween where it stands (no jump to the end, no completion callback).
  void Kill() const {
    if (_core) _core->active = false;
  }
  bool IsActive() const { return _core && _core->active; }
  bool IsPlaying() const { return _core && _core->active && _core->playing; }
  bool valid() const { return static_cast<bool>(_core); }

 private:
  std::shared_ptr<detail::TweenCore> _core;
};

// True while the tween is alive (not killed or finished) and playing.
inline bool IsActiveAndPlaying(const Tween& t) { return t.IsActive() && t.IsPlaying(); }

// The tween manager: advances every tween once per frame.
class Tweens {
 public:
  template <class T>
  Tween To(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration,
           const GameObject* linkTo);

  // Advances every active tween by the frame's delta; finished tweens call their callback.
  void Advance(float delta, uint64_t frame);
  // Kills every tween linked to the object (called when it is destroyed).
  void KillLinked(uint64_t objectId);
  void KillAll();
  size_t ActiveCount() const;
  void SetFrame(uint64_t frame) { _frame = frame; }

 private:
  Tween Add(std::shared_ptr<detail::TweenCore> core, const GameObject* linkTo);
  std::vector<std::shared_ptr<detail::TweenCore>> _tweens;
  uint64_t _frame = 0;
};

uint64_t ObjectIdOf(const GameObject* o);

template <class T>
Tween Tweens::To(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration,
                 const GameObject* linkTo) {
  auto core = std::make_shared<detail::TypedTween<T>>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->end = end;
  core->duration = duration;
  return Add(std::move(core), linkTo);
}

}  // namespace platform
