// TweenExtensions.cpp: queries on tweens and the colour tween of graphics.
#include "Engine/Extensions/TweenExtensions.h"

#include <cassert>

#include "platform/Runtime.h"

namespace Extensions {

// The assert is gone in builds with NDEBUG; the platform query then answers for an unstarted tween
// too.
bool TweenExtensions::IsActiveAndPlaying(const platform::Tween& tween) {
  assert(tween.valid() && "IsActiveAndPlaying needs a tween that was started");
  return platform::IsActiveAndPlaying(tween);
}

// `end` is absolute and the start is the graphic's present colour, so DialogBackdrop can turn a
// half-finished fade around without a jump.
platform::Tween TweenExtensions::DOColor(platform::Graphic& graphic, platform::Color end, float duration) {
  platform::Graphic* g = &graphic;
  return graphic.runtime().tweens().To<platform::Color>(
      [g] { return g->color; }, [g](const platform::Color& c) { g->color = c; }, end, duration, &graphic.gameObject());
}

}  // namespace Extensions
