// Tile.h: one coloured tile of the board: its rule state, its drawing and its animations.
#pragma once

#include <cstdint>
#include <memory>

#include "Game/Board/TileColor.h"
#include "Game/Board/TileSide.h"
#include "platform/Component.h"
#include "platform/Sequence.h"
#include "platform/Tween.h"

namespace platform {
class SpriteRenderer;
}

namespace Game {
class ScreenPositioner;
}

namespace Game::Board {

// Every timed animation sets `tweening` while it runs; the board only reads that flag. The
// animations follow the tween once per frame, after the tweens have advanced.
class Tile : public platform::Component {
 public:
  platform::SpriteRenderer* backgroundSprite = nullptr;  // on the tile itself, set by the template
  platform::SpriteRenderer* circleSprite = nullptr;      // the placed marker, a child; set by the template
  std::shared_ptr<TileColor> color;                      // shared with the other tile of this colour
  TileSide side = TileSide::Left;
  float x = 0;      // column coordinate: 0 left, 0.25 offered, 1 centre, 2 right
  int32_t row = 0;  // from 0 at the top
  bool placed = false;    // placed in this attempt, or in a locked row: shows the marker
  bool tweening = false;

  static constexpr float kSlideDuration = 0.25f;     // offer and its return
  static constexpr float kColumnDuration = 0.5f;     // to the left or centre column
  static constexpr float kFadeDuration = 0.25f;
  static constexpr float kFillDuration = 0.25f;
  static constexpr float kGrowDuration = 1.0f;

  void SetPlaced(bool newPlaced);
  void InitPositionAndSize();

  void SlideForPlacement();
  void SlideAfterPlacement();
  void SlideToLeftColumn();
  void SlideToCenterColumn();
  void FadeOut();
  void GrowToFullSize();
  // The fill-in of a newly placed tile; the board runs it and waits for its end.
  platform::Sequence FillY();
  void MoveToCenterColumn();

 protected:
  void Awake() override;
  void Start() override;

 private:
  platform::Tween TweenX(float end, float duration);
  platform::Sequence FollowX(platform::Tween tween, bool becomesLeft);
  platform::Sequence SlideBackAfterStop();
  platform::Sequence FollowFade(platform::Tween tween);
  platform::Sequence FollowGrow(platform::Tween tween, float w, float h, float gw, float gh);
  void ApplyPosition();

  ScreenPositioner* _screenPositioner = nullptr;
  platform::Tween _slideForPlacementTween;
  float _growRatio = 0;
};

}  // namespace Game::Board
