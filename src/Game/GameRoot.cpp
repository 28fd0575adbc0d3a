// GameRoot.cpp: the sideways slide of a container of the game scene.
#include "Game/GameRoot.h"

#include "Engine/ViewSettings.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace Game {

using platform::Vec3;

// Parks the container one measured distance to the right of its scene position, then slides it by
// that same distance: Show subtracts _slideX and Hide adds it back. Without a camera, the
// fallbacks 5 and 1 give 2 * 5 * 1 * 1.1 = 11 units.
void GameRoot::Awake() {
  const platform::Camera* camera = platform::Camera::Main();
  const float orthographicSize = camera ? camera->orthographicSize : 5.0f;
  const float aspect = camera ? camera->aspect() : 1.0f;
  _slideX = 2 * orthographicSize * aspect * 1.1f;
  transform().localPosition.x += _slideX;
}

void GameRoot::MoveBy(float dx, platform::Ease ease) {
  // The earlier slide is stopped before the end is computed, so two tweens don't write
  // localPosition in the same frames.
  _move.Kill();
  platform::Transform* t = &transform();
  const Vec3 end = t->localPosition + Vec3{dx, 0, 0};
  _move = runtime()
              .tweens()
              .To<Vec3>([t] { return t->localPosition; }, [t](const Vec3& v) { t->localPosition = v; }, end,
                        Engine::ViewSettings::Slide(runtime(), kSlideDuration), &gameObject())
              .SetEase(ease);
}

void GameRoot::Show() { MoveBy(-_slideX, platform::Ease::OutCubic); }
void GameRoot::Hide() { MoveBy(_slideX, platform::Ease::InCubic); }

}  // namespace Game
