// Sequence.h: multi-frame sequences as C++20 coroutines, owned by a component.
//
// A sequence starts when its owner starts it (Component::StartSequence) and runs at once up to
// its first suspension. It then resumes once per frame, in the sequence phase, when what it
// waits for has come:
//   co_await WaitSeconds{0.3f};           // seconds of the frame clock, counted from the next frame
//   co_await NextFrame{};                 // the next frame's sequence phase
//   co_await WaitUntil{[&]{ return f; }}; // tested at once, then once per frame
//   co_await WaitWhile{[&]{ return f; }};
//   co_await Child();                     // a nested sequence; runs at once, the parent waits for it
// Sequences resume one another through the scheduler's trampoline, never by a tail call: an
// awaiter only names the frame to run next (SequenceState::next) and returns, and the loop that
// resumed the chain resumes that one. A chain of nested sequences of any length runs on a stack
// of one frame, and the build needs no WebAssembly tail calls (older Safaris lack them).
// A sequence dies with its owner (destroyed or deactivated) and never resumes after that; it
// stops at its next suspension point, so the rest of the step that cancelled it still runs.
// An error thrown inside a sequence ends that sequence (and the parents waiting for it) and is
// logged; the frame goes on.
// g++ 12 can destroy a temporary awaitable twice (co_await WaitUntil{...} as one expression);
// keep the captures of such a predicate trivially copyable (references, plain pointers), or
// name the awaitable first.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/Time.h"
#include "platform/Tween.h"

namespace platform {

class Component;
class SequenceScheduler;

namespace detail {

enum class WaitKind { None, Seconds, Frame, Until, While };

// The scheduler's record of one root sequence; shared with its handles so that they can tell
// whether it still runs.
struct SequenceState {
  std::coroutine_handle<> root;     // outermost frame; destroying it destroys the whole chain
  std::coroutine_handle<> current;  // innermost suspended frame, resumed when its wait is over
  std::coroutine_handle<> next;     // the frame the trampoline resumes at once (a child, a parent)
  Component* owner = nullptr;
  const Time* clock = nullptr;  // the frame clock of the runtime that runs it
  WaitKind wait = WaitKind::None;
  double waitSeconds = 0;
  double waitStart = 0;
  uint64_t waitFrame = 0;
  std::function<bool()> predicate;
  double waitLimit = 0;   // seconds a condition may be waited for (0: no limit)
  bool timedOut = false;  // the last condition's limit passed before it held
  bool cancelled = false;
  bool done = false;
  bool running = false;
  std::exception_ptr error;
};

}  // namespace detail

// The coroutine type of a sequence. Move-only; owns its frame until handed to a scheduler
// (StartSequence) or awaited by a parent sequence.
class Sequence {
 public:
  struct promise_type {
    detail::SequenceState* state = nullptr;
    std::coroutine_handle<> continuation;  // the parent waiting for this one, if nested
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      // Done: the parent waiting for this one runs next, or the whole sequence has ended.
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (!p.state) return;
        if (p.continuation) {
          p.state->next = p.continuation;
          return;
        }
        p.state->done = true;
        p.state->error = p.error;
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : _handle(h) {}
  Sequence(Sequence&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool valid() const { return static_cast<bool>(_handle); }
  Handle Release() { return std::exchange(_handle, {}); }

  // Awaiting a sequence from another sequence runs it at once as a nested child.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    // The parent suspends; the trampoline then runs the child at once.
    template <class P>
    void await_suspend(std::coroutine_handle<P> parent) noexcept {
      auto* state = parent.promise().state;
      child.promise().state = state;
      child.promise().continuation = parent;
      state->next = child;
    }
    void await_resume() {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  Awaiter operator co_await() & noexcept { return Awaiter{_handle}; }
  Awaiter operator co_await() && noexcept { return Awaiter{_handle}; }

 private:
  void Reset() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  Handle _handle;
};

// A handle on a started sequence: tells whether it still runs and can stop it.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::weak_ptr<detail::SequenceState> s) : _state(std::move(s)) {}
  bool IsRunning() const {
    auto s = _state.lock();
    return s && !s->done && !s->cancelled;
  }
  // Stops the sequence at its current (or next) suspension point; it never resumes.
  void Stop() const {
    if (auto s = _state.lock()) s->cancelled = true;
  }

 private:
  std::weak_ptr<detail::SequenceState> _state;
};

// --- awaitables -------------------------------------------------------------------------

namespace detail {
// Records what the innermost frame waits for; the scheduler resumes it when that has come.
void Suspend(SequenceState* s, std::coroutine_handle<> h, WaitKind kind);
// Resumes `h` and then every frame the chain names next, until one waits or the chain ends.
void RunChain(SequenceState& s, std::coroutine_handle<> h);
inline double SchedulerTime(const SequenceState* s) { return s->clock ? s->clock->time : 0; }
inline uint64_t SchedulerFrame(const SequenceState* s) { return s->clock ? s->clock->frameCount : 0; }
}  // namespace detail

// g++ 12 destroys a lambda temporary inside a co_await expression twice, so the predicates of
// WaitUntil and WaitWhile may capture only references, pointers and plain values (checked at
// compile time). To wait for a tween, use WaitForTween, which holds the handle itself.
template <class F>
inline constexpr bool kSafeCapture = std::is_trivially_destructible_v<std::decay_t<F>>;

struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto* s = h.promise().state;
    s->waitSeconds = seconds;
    s->waitStart = detail::SchedulerTime(s);
    s->waitFrame = detail::SchedulerFrame(s);
    detail::Suspend(s, h, detail::WaitKind::Seconds);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  NextFrame() {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto* s = h.promise().state;
    s->waitFrame = detail::SchedulerFrame(s);
    detail::Suspend(s, h, detail::WaitKind::Frame);
  }
  void await_resume() const noexcept {}
};

// With a limit (WaitUntil{f, seconds}), the wait also ends once that many seconds of the frame
// clock have passed; co_await then answers false (true: the condition held).
struct WaitUntil {
  template <class F>
  explicit WaitUntil(F f, double limitSeconds = 0) : predicate(std::move(f)), limit(limitSeconds) {
    static_assert(kSafeCapture<F>,
                  "WaitUntil: capture only references, pointers or plain values (g++ 12 destroys "
                  "co_await lambda temporaries twice); use WaitForTween for tweens");
  }
  std::function<bool()> predicate;
  double limit = 0;
  detail::SequenceState* state = nullptr;
  bool await_ready() const { return predicate(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto* s = state = h.promise().state;
    s->predicate = predicate;
    s->waitFrame = detail::SchedulerFrame(s);
    s->waitStart = detail::SchedulerTime(s);
    s->waitLimit = limit;
    s->timedOut = false;
    detail::Suspend(s, h, detail::WaitKind::Until);
  }
  bool await_resume() const noexcept { return !(state && state->timedOut); }
};

struct WaitWhile {
  template <class F>
  explicit WaitWhile(F f) : predicate(std::move(f)) {
    static_assert(kSafeCapture<F>,
                  "WaitWhile: capture only references, pointers or plain values (g++ 12 destroys "
                  "co_await lambda temporaries twice); use WaitForTween for tweens");
  }
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto* s = h.promise().state;
    s->predicate = predicate;
    s->waitFrame = detail::SchedulerFrame(s);
    s->waitLimit = 0;
    detail::Suspend(s, h, detail::WaitKind::While);
  }
  void await_resume() const noexcept {}
};

// Waits, testing at once and then once per frame, until the tween is no longer active and
// playing (finished or killed).
struct WaitForTween {
  explicit WaitForTween(Tween t) : tween(std::move(t)) {}
  Tween tween;
  bool await_ready() const { return !IsActiveAndPlaying(tween); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto* s = h.promise().state;
    s->predicate = [t = tween] { return !IsActiveAndPlaying(t); };
    s->waitFrame = detail::SchedulerFrame(s);
    s->waitLimit = 0;
    detail::Suspend(s, h, detail::WaitKind::Until);
  }
  void await_resume() const noexcept {}
};

// Readable form of awaiting a nested sequence: co_await Run(Child());
inline Sequence Run(Sequence child) {
  co_await std::move(child);
}

}  // namespace platform
