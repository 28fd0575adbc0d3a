// AttemptFeedback.cpp: the count badge and the checks of a judged attempt.
#include "Game/Board/AttemptFeedback.h"

#include <algorithm>

#include "Game/Board/Board.h"
#include "Game/Board/Tile.h"
#include "Game/CanvasPlace.h"
#include "Game/ScreenPositioner.h"
#include "platform/FontMetrics.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/SpriteRenderer.h"
#include "platform/Sequence.h"

namespace Game::Board {

namespace {

// A mark that removes itself; it lives on a tile, so it also goes when the tile does.
class TimedMark : public platform::Component {
 public:
  float seconds = 1;

 protected:
  void Start() override { StartSequence(Expire()); }

 private:
  platform::Sequence Expire() {
    // The wait starts with the mark's Start, after the caller has set `seconds` on the new
    // component.
    co_await platform::WaitSeconds{seconds};
    platform::Destroy(gameObject());
  }
};

constexpr platform::Color kCheckGround{1, 1, 1, 0.95f};
constexpr platform::Color kCheckInk{0.13f, 0.45f, 0.25f, 1};

}  // namespace

std::string AttemptFeedback::BadgeText(int32_t count, int32_t colorCount) {
  return std::to_string(count) + " of " + std::to_string(colorCount) + " right";
}

// The scene's colours are kept because the fade scales their alpha. Scaling the current colour
// instead would compound from frame to frame.
void AttemptFeedback::Start() {
  if (badgeImage) _imageColor = badgeImage->color;
  if (badgeText) _textColor = badgeText->color;
  if (badge) badge->gameObject().SetActive(false);
}

void AttemptFeedback::Update() {
  if (!board) return;
  if (!_watching) {
    // No colours means no level is loaded yet. Counts already there at the first look came with a
    // restored game and are taken as seen, so they raise no badge.
    if (board->colorCount() == 0) return;
    _watching = true;
    _judged = board->shownCorrectColors().size();
  }
  // Only growth counts as a judgement. If several counts arrived between two frames, one badge
  // shows the last.
  if (board->shownCorrectColors().size() > _judged) {
    _judged = board->shownCorrectColors().size();
    OnJudged();
  }
  if (_badgeLeft > 0 && badge) {
    _badgeLeft -= runtime().time().deltaTime;
    if (_badgeLeft <= 0) {
      badge->gameObject().SetActive(false);
    } else {
      // Full strength until the last kFadeSeconds, then linear: with 0.15 s left of 0.3 the alpha
      // is 0.5.
      SetBadgeAlpha(std::min(1.0f, _badgeLeft / kFadeSeconds));
    }
  }
}

void AttemptFeedback::OnJudged() {
  const std::span<const int32_t> counts = board->shownCorrectColors();
  const int32_t count = counts.back();
  // Judge takes the attempt's index from 0, hence the size less one. Any outcome but another
  // attempt ends the game and shortens the badge.
  const bool final =
      BoardModel::Judge(static_cast<int32_t>(counts.size()) - 1, count, board->colorCount()) != AttemptOutcome::NextAttempt;
  // Before the check of the badge's parts, so that a scene without a badge still gets its checks.
  MarkRightTiles();
  if (!badge || !badgeText || !canvas || !screenPositioner) return;
  badgeText->text = BadgeText(count, board->colorCount());
  // As wide as its text, so that it stays in the gap between the columns where it can.
  badge->sizeDelta.x = platform::CurrentFontMetrics().MeasureText(badgeText->text, badgeText->fontSize, badgeText->bold) +
                       kBadgePadding;
  // Over the centre column, which is empty while the attempts are played.
  const platform::Rect r = screenPositioner->boardRect;
  PlaceAtWorld(*badge, *canvas, board->transform().TransformPoint({r.center().x, r.center().y, 0}));
  badge->gameObject().SetActive(true);
  // The fade comes on top of the hold: 1.2 + 0.3 = 1.5 s between attempts, 0.6 + 0.3 = 0.9 s at
  // the end.
  _badgeLeft = (final ? kFinalBadgeSeconds : kBadgeSeconds) + kFadeSeconds;
  SetBadgeAlpha(1);
}

void AttemptFeedback::MarkRightTiles() {
  if (!screenPositioner) return;
  const float h = screenPositioner->tileHeight;
  const float w = screenPositioner->tileWidth;
  const auto& locked = board->model().lockedColors();
  for (Tile* t : board->GetTiles()) {
    // Colour n belongs in row n, so a placed tile is right when its row equals its colour's
    // number.
    if (t->side != TileSide::Right || t->row != t->color->colorNumber) continue;
    if (std::find(locked.begin(), locked.end(), t->row) != locked.end()) continue;  // they carry their lock
    runtime().Instantiate(t->gameObject(), "Right", [h, w](platform::GameObject& o) {
      // The disc's radius is 0.3 h, so its edge ends 0.15 h inside the tile's right edge.
      o.transform().localPosition = {0.5f * w - 0.45f * h, 0, -2};  // inside the right edge, in front
      auto& disc = o.AddComponent<platform::SpriteRenderer>();
      disc.shape = platform::SpriteRenderer::Shape::Circle;
      disc.size = {0.6f * h, 0.6f * h};
      disc.color = kCheckGround;
      disc.sortingOrder = 3;
      auto& check = o.AddComponent<platform::LineRenderer>();
      const float s = 0.15f * h;
      // The stroke runs from -0.165 h to 0.18 h across, which stays within the disc; the higher
      // sorting order draws it on top.
      check.points = {{-1.1f * s, 0, 0}, {-0.3f * s, -0.8f * s, 0}, {1.2f * s, 0.9f * s, 0}};
      check.width = 0.09f * h;
      check.color = kCheckInk;
      check.sortingOrder = 4;
      o.AddComponent<TimedMark>().seconds = kCheckSeconds;
    });
  }
}

void AttemptFeedback::SetBadgeAlpha(float alpha) {
  if (badgeImage) badgeImage->color = {_imageColor.r, _imageColor.g, _imageColor.b, _imageColor.a * alpha};
  if (badgeText) badgeText->color = {_textColor.r, _textColor.g, _textColor.b, _textColor.a * alpha};
}

}  // namespace Game::Board
