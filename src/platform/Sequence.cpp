// Sequence.cpp: the scheduler that resumes sequences once per frame.
#include "platform/Sequence.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace platform {

namespace detail {
// Only records the wait. The awaiter then returns to RunChain, whose loop stops because no next
// frame was named.
void Suspend(SequenceState* s, std::coroutine_handle<> h, WaitKind kind) {
  s->current = h;
  s->wait = kind;
}

// The exchange empties `next` before resuming, so the resumed frame can name its successor. When a
// parent awaits a child, `next` becomes the child, and when the child ends it becomes the parent
// again.
void RunChain(SequenceState& s, std::coroutine_handle<> h) {
  s.next = h;
  while (s.next) std::exchange(s.next, {}).resume();
}
}  // namespace detail

namespace {
// Seconds waited are compared with a little slack so that 0.1 s steps reach 0.3 s in three.
constexpr double kTimeSlack = 1e-6;
}  // namespace

SequenceHandle SequenceScheduler::Start(Component* owner, Sequence sequence) {
  auto h = sequence.Release();
  if (!h) return {};
  auto state = std::make_shared<detail::SequenceState>();
  state->root = h;
  state->current = h;
  state->owner = owner;
  state->clock = &_clock;
  h.promise().state = state.get();
  // Recorded before the owner check, so that the frame of a refused start is also destroyed by
  // Sweep.
  _sequences.push_back(state);
  if (owner && !owner->gameObject().activeInHierarchy()) {
    state->cancelled = true;  // a sequence cannot start on an inactive object
    return SequenceHandle(state);
  }
  state->running = true;
  // A sequence may start another from inside its own step, so this is a count; Sweep does nothing
  // until it is back to zero.
  ++_depth;
  detail::RunChain(*state, h);
  --_depth;
  state->running = false;
  Finish(*state);
  return SequenceHandle(state);
}

// Rethrowing is the way to get at the message of a stored exception. The error is then cleared, so
// it is logged once.
void SequenceScheduler::Finish(detail::SequenceState& s) {
  if (s.done && s.error) {
    try {
      std::rethrow_exception(s.error);
    } catch (const std::exception& e) {
      Log().error("sequence on {}: {}", s.owner ? s.owner->gameObject().Path() : std::string("?"), Abbreviate(e.what()));
    } catch (...) {
      Log().error("sequence on {}: unknown error", s.owner ? s.owner->gameObject().Path() : std::string("?"));
    }
    s.error = nullptr;
  }
}

// Infinity means no wait here ends by time alone: a While, or an Until without a limit, adds
// nothing. With waits due in 2 s and 0.5 s the answer is 0.5; an overdue one counts as 0.
double SequenceScheduler::SecondsUntilDue(double time) const {
  double soonest = std::numeric_limits<double>::infinity();
  for (const auto& s : _sequences) {
    if (s->done || s->cancelled) continue;
    if (s->wait == detail::WaitKind::Frame) return 0;
    if (s->wait == detail::WaitKind::Seconds) soonest = std::min(soonest, std::max(0.0, s->waitStart + s->waitSeconds - time));
    if (s->wait == detail::WaitKind::Until && s->waitLimit > 0)
      soonest = std::min(soonest, std::max(0.0, s->waitStart + s->waitLimit - time));
  }
  return soonest;
}

void SequenceScheduler::ResumeDue(double time, uint64_t frame) {
  // Sequences started during this pass are appended behind `n` and wait for a later one. Such an
  // append may move the vector's storage, hence the shared_ptr copy below.
  const size_t n = _sequences.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = _sequences[i];
    if (s->done || s->cancelled || s->running) continue;
    if (frame <= s->waitFrame) continue;  // every wait lasts into a later frame
    bool due = false;
    try {
      switch (s->wait) {
        case detail::WaitKind::None: due = false; break;
        case detail::WaitKind::Frame: due = true; break;
        // 0.3f widens to about 0.30000001, so an elapsed 0.3 is due only thanks to the slack.
        case detail::WaitKind::Seconds: due = time - s->waitStart >= s->waitSeconds - kTimeSlack; break;
        case detail::WaitKind::Until:
          due = s->predicate();
          // A condition waited for longer than it may: the wait ends, and the sequence is told.
          if (!due && s->waitLimit > 0 && time - s->waitStart >= s->waitLimit - kTimeSlack) due = s->timedOut = true;
          break;
        case detail::WaitKind::While: due = !s->predicate(); break;
      }
    } catch (const std::exception& e) {
      Log().error("sequence condition on {}: {}", s->owner ? s->owner->gameObject().Path() : std::string("?"), Abbreviate(e.what()));
      s->cancelled = true;
      continue;
    }
    if (!due) continue;
    // Cleared before resuming, because the resumed step may record its next wait in these same
    // fields.
    s->wait = detail::WaitKind::None;
    s->predicate = nullptr;
    s->running = true;
    ++_depth;
    detail::RunChain(*s, s->current);
    --_depth;
    s->running = false;
    Finish(*s);
  }
}

// Only marks: the list may be in the middle of a ResumeDue pass, and Sweep frees the frames later.
void SequenceScheduler::CancelOwner(const Component* owner) {
  for (auto& s : _sequences)
    if (s->owner == owner) s->cancelled = true;
}

void SequenceScheduler::CancelAll() {
  for (auto& s : _sequences) s->cancelled = true;
}

void SequenceScheduler::Sweep() {
  if (_depth > 0) return;
  std::erase_if(_sequences, [](const std::shared_ptr<detail::SequenceState>& s) {
    if (!(s->done || s->cancelled) || s->running) return false;
    // Destroying the root also destroys the nested sequences held in its frame.
    if (s->root) s->root.destroy();
    s->root = {};
    s->done = true;
    return true;
  });
}

}  // namespace platform
