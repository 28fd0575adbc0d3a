// Tween.cpp: easing curves and the per-frame advance of tweens.
#include "platform/Tween.h"

#include <algorithm>
#include <exception>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace platform {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = -2 * t + 2;
      return 1 - u * u * u / 2;
    }
  }
  return t;
}

uint64_t ObjectIdOf(const GameObject* o) { return o ? o->id() : 0; }

Tween Tweens::Add(std::shared_ptr<detail::TweenCore> core, const GameObject* linkTo) {
  core->targetId = ObjectIdOf(linkTo);
  core->createdFrame = _frame;
  _tweens.push_back(core);
  return Tween(std::move(core));
}

void Tweens::Advance(float delta, uint64_t frame) {
  _frame = frame;
  // Tweens created by callbacks during this pass start counting next frame.
  const size_t n = _tweens.size();
  // An index stays usable when a setter or callback adds a tween and the vector reallocates.
  for (size_t i = 0; i < n; ++i) {
    auto core = _tweens[i];  // keep alive through callbacks
    if (!core->active || !core->playing || core->createdFrame >= frame) continue;
    try {
      core->elapsed += delta;
      if (core->elapsed < core->delay) continue;
      if (!core->begun) {
        core->begun = true;
        core->Begin();
      }
      // Elapsed time includes the delay: delay 0.5, duration 2 and elapsed 1.5 give t = 0.5. A
      // zero duration goes straight to the end.
      float t = core->duration > 0 ? (core->elapsed - core->delay) / core->duration : 1.0f;
      if (t >= 1.0f) {
        core->Apply(1.0f);
        // Cleared before the callback runs, so handles already read as inactive inside it.
        core->active = false;
        if (core->onComplete) core->onComplete();
      } else {
        core->Apply(Evaluate(core->ease, t));
      }
    } catch (const std::exception& e) {
      // An exception from a getter, setter or callback ends this tween alone; the loop goes on to
      // the next.
      core->active = false;
      Log().error("tween: {}", Abbreviate(e.what()));
    }
  }
  std::erase_if(_tweens, [](const auto& c) { return !c->active; });
}

void Tweens::KillLinked(uint64_t objectId) {
  // Unlinked tweens carry id 0, so without this test they would all be killed.
  if (objectId == 0) return;
  // Only marks them; the next Advance erases them.
  for (auto& c : _tweens)
    if (c->targetId == objectId) c->active = false;
}

void Tweens::KillAll() {
  // Handles share the core and outlive the list, so the flag must be cleared too.
  for (auto& c : _tweens) c->active = false;
  _tweens.clear();
}

size_t Tweens::ActiveCount() const {
  return static_cast<size_t>(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& c) { return c->active; }));
}

}  // namespace platform
