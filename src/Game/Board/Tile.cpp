// Tile.cpp: tile drawing, placement marker and the slide, fade, fill and grow animations.
#include "Game/Board/Tile.h"

#include "Engine/ViewSettings.h"
#include "Game/ScreenPositioner.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/SpriteRenderer.h"

namespace Game::Board {

// Names, places and draws a tile and runs its animations. Slides, fade and growth share one
// pattern: the starting method sets `tweening`, puts a new tween in `_tween` and starts a Follow
// sequence, which waits frame by frame until that tween stops and then clears the flag. Slides and
// growth tween a plain number that the sequence applies to the transform, while the fade writes
// straight to the sprite. FillY keeps its tween to itself and leaves the flag alone, as its caller
// waits for it.
std::string Tile::NameFor(const TileColor& color, TileSide side) {
  return "Tile " + std::to_string(color.colorNumber) + (side == TileSide::Left ? " L" : " R");
}

void Tile::SetSide(TileSide newSide) {
  side = newSide;
  // Without a colour there is no number to build a name from, so the side changes and the object
  // keeps its old name.
  if (color) gameObject().SetName(NameFor(*color, side));
}

using platform::Ease;
using platform::IsActiveAndPlaying;
using platform::NextFrame;
using platform::Sequence;
using platform::Tween;
using platform::Vec3;

void Tile::Awake() {
  SetPlaced(false);
  // Nothing of a new tile is drawn until it knows its place and size (its first frame).
  if (backgroundSprite) backgroundSprite->size = {0, 0};
}

void Tile::Start() {
  // Colour, `x` and `row` have to be set by now: this is where they first reach the screen.
  if (backgroundSprite && color) backgroundSprite->color = color->shown;
  InitPositionAndSize();
}

void Tile::SetPlaced(bool newPlaced) {
  placed = newPlaced;
  if (circleSprite) circleSprite->SetEnabled(newPlaced);
}

void Tile::InitPositionAndSize() {
  ApplyPosition();
  const float w = _screenPositioner.tileWidth;
  const float h = _screenPositioner.tileHeight;
  if (backgroundSprite) backgroundSprite->size = {w, h};
  // One pixel or so each side at a phone's size; the rows' gap keeps neighbours' frames apart.
  if (edgeSprite) edgeSprite->size = {w + 0.03f, h + 0.03f};
  if (circleSprite) {
    auto& marker = circleSprite->transform();
    marker.localScale = {0.5f * h, 0.5f * h, 1};
    marker.localPosition = {-0.5f * w + 0.45f * h, 0, -1};  // inside the left edge, in front: no screen edge cuts it
  }
}

void Tile::FollowLayout() {
  InitPositionAndSize();
  if (_growRatio <= 0) return;  // not grown
  const float w = _screenPositioner.tileWidth, h = _screenPositioner.tileHeight;
  _growFrom = {w, h};
  _growBy = {_screenPositioner.tileFullWidth - w, _screenPositioner.tileFullHeight - h};
  ApplyGrowScale();
}

void Tile::ApplyPosition() {
  platform::Vec2 p = _screenPositioner.GetTilePosition(x, row);
  transform().localPosition = {p.x, p.y, 0};
}

// --- sliding along the columns -------------------------------------------------------------

void Tile::StartSlide(float end, float duration, bool becomesLeft) {
  tweening = true;
  _becomesLeft = becomesLeft;
  _tween = runtime()
               .tweens()
               .To<float>([this] { return x; }, [this](const float& v) { x = v; }, end, Engine::ViewSettings::Slide(runtime(), duration),
                    &gameObject())
               .SetEase(Ease::InOutCubic);
}

Sequence Tile::FollowX() {
  // A copy, because `_tween` may already belong to a later animation when this loop next wakes.
  Tween tween = _tween;
  while (IsActiveAndPlaying(tween)) {
    ApplyPosition();
    co_await NextFrame{};
  }
  tweening = false;
  // The tween's last step moved `x` after the previous frame's placement; without this the
  // tile would rest a hair short of its column.
  ApplyPosition();
  // Side and object name change only once the tile rests in its new column.
  if (_becomesLeft) SetSide(TileSide::Left);
}

void Tile::SlideForPlacement() {
  StartSlide(0.25f, kSlideDuration, false);
  // Kept apart from `_tween` so that SlideAfterPlacement can tell a running offer from other
  // animations.
  _slideForPlacementTween = _tween;
  StartSequence(FollowX());
}

void Tile::SlideAfterPlacement() {
  // An offer can be cut short, say at x = 0.1. Starting the return at once would let the old
  // FollowX wake later, find its tween dead and clear `tweening` while the new slide still ran.
  if (IsActiveAndPlaying(_slideForPlacementTween)) {
    _slideForPlacementTween.Kill();
    StartSequence(SlideBackAfterStop());
    return;
  }
  StartSlide(0, kSlideDuration, false);
  StartSequence(FollowX());
}

Sequence Tile::SlideBackAfterStop() {
  // Two frames let the stopped slide see its end and clear `tweening` before this one starts.
  co_await NextFrame{};
  co_await NextFrame{};
  StartSlide(0, kSlideDuration, false);
  co_await FollowX();
}

void Tile::SlideToLeftColumn() {
  StartSlide(0, kColumnDuration, true);
  StartSequence(FollowX());
}

void Tile::SlideToCenterColumn() {
  StartSlide(1, kColumnDuration, false);
  StartSequence(FollowX());
}

void Tile::MoveToCenterColumn() {
  x = 1;
  ApplyPosition();
}

// --- fade, fill, grow ------------------------------------------------------------------------

void Tile::FadeOut() {
  tweening = true;
  platform::SpriteRenderer* sprite = backgroundSprite;
  // The fade uses its duration as it stands; slides, fill and growth pass theirs through the view
  // settings.
  _tween = runtime()
               .tweens()
               .To<float>([sprite] { return sprite ? sprite->color.a : 0.0f; },
                          [sprite](const float& a) {
                            if (sprite) sprite->color.a = a;
                          },
                          0.0f, kFadeDuration, &gameObject())
               .SetEase(Ease::OutCubic);
  StartSequence(FollowFade());
}

Sequence Tile::FollowFade() {
  Tween tween = _tween;
  while (IsActiveAndPlaying(tween)) co_await NextFrame{};
  // No last step to apply here: the tween's setter has already written the final alpha to the
  // sprite.
  tweening = false;
}

Sequence Tile::FillY() {
  Vec3 s = transform().localScale;
  transform().localScale = {s.x, 0, s.z};
  platform::Transform* t = &transform();
  Tween tween = runtime()
                    .tweens()
                    .To<Vec3>([t] { return t->localScale; }, [t](const Vec3& v) { t->localScale = v; }, s, Engine::ViewSettings::Slide(runtime(), kFillDuration),
                              &gameObject())
                    .SetEase(Ease::InOutCubic);
  while (IsActiveAndPlaying(tween)) co_await NextFrame{};
}

void Tile::GrowToFullSize() {
  const float w = _screenPositioner.tileWidth;
  const float h = _screenPositioner.tileHeight;
  _growFrom = {w, h};
  _growBy = {_screenPositioner.tileFullWidth - w, _screenPositioner.tileFullHeight - h};
  _growRatio = 0;
  tweening = true;
  _tween = runtime()
               .tweens()
               .To<float>([this] { return _growRatio; }, [this](const float& r) { _growRatio = r; }, 1.0f,
                          Engine::ViewSettings::Slide(runtime(), kGrowDuration),
                          &gameObject())
               .SetEase(Ease::InCubic);
  StartSequence(FollowGrow());
}

void Tile::ApplyGrowScale() {
  // Dividing by the starting size turns lengths into a scale. Growing from width 2 to 2.2, ratio
  // 0.5 gives 1.05 and ratio 1 gives 1.1.
  transform().localScale = {(_growFrom.x + _growBy.x * _growRatio) / _growFrom.x,
                            (_growFrom.y + _growBy.y * _growRatio) / _growFrom.y, 1};
}

Sequence Tile::FollowGrow() {
  Tween tween = _tween;
  while (IsActiveAndPlaying(tween)) {
    ApplyGrowScale();
    co_await NextFrame{};
  }
  tweening = false;
  ApplyGrowScale();  // the last step reached r = 1: the bands must meet
}

}  // namespace Game::Board
