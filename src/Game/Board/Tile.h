// Tile.h: one coloured tile of the board: its rule state, its drawing and its animations.
#pragma once

#include <cstdint>
#include <memory>

#include "Game/Board/TileColor.h"
#include "Game/Board/TileSide.h"
#include "platform/Component.h"
#include "platform/Math.h"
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
  explicit Tile(const ScreenPositioner& screenPositioner) : _screenPositioner(screenPositioner) {}  // its board's layout

  platform::SpriteRenderer* backgroundSprite = nullptr;  // on the tile itself, set by the template
  platform::SpriteRenderer* circleSprite = nullptr;      // the placed marker, a child; set by the template
  platform::SpriteRenderer* edgeSprite = nullptr;        // a frame behind it, a child; set by the template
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

  // "Tile 7 L": drivers and the screen dump find a tile by colour and side.
  static std::string NameFor(const TileColor& color, TileSide side);
  // Moves the tile to `newSide`; its object's name follows.
  void SetSide(TileSide newSide);
  void SetPlaced(bool newPlaced);
  void InitPositionAndSize();
  // The board was laid out again (a turned screen): the new size and place, a grown tile
  // still the screen's width.
  void FollowLayout();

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
  // The animations keep their tween in a field rather than a sequence parameter: g++ 12
  // mishandles non-trivial parameters of nested sequences. One animation runs at a time.
  void StartSlide(float end, float duration, bool becomesLeft);
  platform::Sequence FollowX();
  platform::Sequence SlideBackAfterStop();
  platform::Sequence FollowFade();
  platform::Sequence FollowGrow();
  void ApplyPosition();
  void ApplyGrowScale();

  const ScreenPositioner& _screenPositioner;
  platform::Tween _slideForPlacementTween;
  platform::Tween _tween;      // the running animation's tween
  bool _becomesLeft = false;   // SlideToLeftColumn's final action
  float _growRatio = 0;
  platform::Vec2 _growFrom{1, 1}, _growBy{0, 0};  // tile size when growth began, and what it adds
};

}  // namespace Game::Board
