// TutorialGuide.cpp: the tutorial's steps, pointer and hint.
#include "Game/TutorialGuide.h"

#include <algorithm>

#include "Game/Board/Board.h"
#include "Game/Board/Tile.h"
#include "Game/CanvasPlace.h"
#include "Game/GameController.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/ScreenPositioner.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/SpriteRenderer.h"

namespace Game {

namespace {
// Leads a new player through the tutorial. Update waits until the board has colours, runs Begin
// once and then drives the pointer, the card and the hint every frame. The pointer goes up when a
// tile is offered and comes down when the board blocks; after that, a growing number of judged
// attempts takes the card away and may bring a hint. _judged keeps the last number seen, so each
// growth is handled once.
constexpr float kCardWidth = 1000, kCardHeight = 250;  // canvas units, above the board
constexpr float kSideCardWidth = 480, kSideCardHeight = 420;
}  // namespace

std::string TutorialGuide::JudgedHint(int32_t count, int32_t colorCount) {
  return std::to_string(count) + " of " + std::to_string(colorCount) +
         " stand right. Your order comes back: move the ones out of place.";
}

// Writes and saves only while the flag is still 0, so repeated calls cost no further save. Without
// a Prefs service nothing is recorded.
void TutorialGuide::MarkShown(platform::Runtime& runtime) {
  if (auto* prefs = runtime.TryService<platform::Prefs>(); prefs && prefs->GetInt(kShownKey, 0) == 0) {
    prefs->SetInt(kShownKey, 1);
    prefs->Save();
  }
}

void TutorialGuide::Start() {
  if (card) card->gameObject().SetActive(false);
  if (hint) hint->gameObject().SetActive(false);
}

void TutorialGuide::Begin() {
  _begun = true;
  _tutorial = gameController && Level::LevelTypeMethods::IsTutorial(gameController->levelType());
  // Attempts already judged when the guide begins are the baseline, so a restored game gets no
  // hint for them.
  _judged = board->shownCorrectColors().size();
  // A restored tutorial past its first placement has nothing left to point at.
  _pointerDone = board->model().attemptIdx() > 0 || board->model().placementIdx() > 0;
  if (!_tutorial) return;
  auto* prefs = runtime().TryService<platform::Prefs>();
  // Without prefs the card stays hidden, as there is no record of whether it was shown before.
  if (card && prefs && prefs->GetInt(kShownKey, 0) == 0 && _judged == 0) {
    MarkShown(runtime());
    PlaceCard();
    card->gameObject().SetActive(true);
  }
}

void TutorialGuide::Update() {
  // Begin runs a single time and reads the board's state, so it has to wait for a board that is
  // set up.
  if (!board || !screenPositioner || !canvas || board->colorCount() == 0) return;
  if (!_begun) Begin();
  if (!_tutorial) return;

  if (!_pointerDone) {
    const bool offered = !board->blocked && board->offeredTile() != nullptr;
    // ShowPointer can return without setting _pointing, when the tile has no colour; it is then
    // tried again on the next frame.
    if (offered && !_pointing) ShowPointer();
    // Only a block that follows a visible pointer counts as the placement; a board blocked earlier
    // leaves the pointer still to come.
    if (_pointing && board->blocked) {  // the first placement is made
      HidePointer();
      _pointerDone = true;
    }
  }
  // Placed every frame: they go with the board as it slides in and out.
  if (card && card->gameObject().activeSelf()) PlaceCard();
  if (hint && hint->gameObject().activeSelf()) PlaceHint();
  const std::span<const int32_t> counts = board->shownCorrectColors();
  if (counts.size() > _judged) {
    const bool first = _judged == 0;
    _judged = counts.size();
    if (card) card->gameObject().SetActive(false);
    if (hint) {
      // Judge takes a zero-based attempt index: with one judged attempt it is 0.
      const bool over = Board::BoardModel::Judge(static_cast<int32_t>(counts.size()) - 1, counts.back(),
                                                 board->colorCount()) != Board::AttemptOutcome::NextAttempt;
      // Only the first attempt of a game that goes on gets words; otherwise the text is empty,
      // which hides the hint on the next line.
      hint->text = first && !over ? JudgedHint(counts.back(), board->colorCount()) : "";
      hint->gameObject().SetActive(!hint->text.empty());
      // The placing above has already passed for this frame, so a hint just switched on is placed
      // here.
      PlaceHint();
    }
  }
}

// Bands in world units: the safe area's bottom, the board, the header's lower edge; the board
// stands in the middle of that span.
void TutorialGuide::PlaceCard() {
  const platform::Rect s = screenPositioner->worldSafeArea, r = screenPositioner->boardRect;
  // Mirrors the safe area's bottom about the board's centre: with the bottom at -5 and the centre
  // at 0.5, top is 6.
  const float top = 2 * r.center().y - s.yMin();
  const float above = WorldToCanvasLength(*canvas, top - r.yMax());
  const float beside = WorldToCanvasLength(*canvas, r.xMin() - s.xMin());
  // The card goes beside the board only if the gap above is under 250 and the left gap is over 540
  // canvas units; failing either, it goes above.
  if (above < kCardHeight && beside > kSideCardWidth + 60) {
    card->sizeDelta = {kSideCardWidth, kSideCardHeight};
    PlaceAtWorld(*card, *canvas, board->transform().TransformPoint({(s.xMin() + r.xMin()) / 2, r.center().y, 0}));
  } else {
    card->sizeDelta = {kCardWidth, kCardHeight};
    PlaceAtWorld(*card, *canvas, board->transform().TransformPoint({r.center().x, (top + r.yMax()) / 2, 0}));
  }
}

void TutorialGuide::PlaceHint() {
  const platform::Rect s = screenPositioner->worldSafeArea, r = screenPositioner->boardRect;
  auto* rt = hint->rectTransform();
  if (!rt) return;
  // Fills the gap below the board less 20, but never under 90: a gap of 300 gives 280, one of 100
  // gives 90.
  rt->sizeDelta = {kCardWidth, std::max(WorldToCanvasLength(*canvas, r.yMin() - s.yMin()) - 20, 90.0f)};
  PlaceAtWorld(*rt, *canvas, board->transform().TransformPoint({r.center().x, (s.yMin() + r.yMin()) / 2, 0}));
}

void TutorialGuide::ShowPointer() {
  Board::Tile* tile = board->offeredTile();
  if (!tile || !tile->color) return;
  _pointing = true;
  // The colour's number serves as the row of the place to point at.
  const int32_t target = tile->color->colorNumber;
  const float w = screenPositioner->tileWidth, h = screenPositioner->tileHeight;
  const platform::Vec2 from = screenPositioner->GetTilePosition(0.25f, tile->row);
  const platform::Vec2 to = screenPositioner->GetTilePosition(2, target);
  // A local copy, so the lambda holds the colour by value.
  const platform::Color color = pointerColor;
  _pointer = &runtime().Instantiate(board->gameObject(), kPointerName, [=](platform::GameObject& o) {
    // From the offered tile's right edge to the place's left edge, with a head.
    auto& line = o.AddComponent<platform::LineRenderer>();
    const platform::Vec3 a{from.x + w / 2 + 0.05f, from.y, -3}, b{to.x - w / 2 - 0.08f, to.y, -3};
    line.points = {a, b};
    line.width = 0.06f;
    line.color = color;
    line.sortingOrder = 5;
    auto& head = o.CreateChild("Head").AddComponent<platform::LineRenderer>();
    const platform::Vec3 d{b.x - a.x, b.y - a.y, 0};
    // The lower limit keeps the division below from dividing by zero if both ends coincide.
    const float len = std::max(0.001f, std::sqrt(d.x * d.x + d.y * d.y));
    const platform::Vec3 u{d.x / len, d.y / len, 0}, n{-u.y, u.x, 0};
    const float k = 0.22f;
    // Both barbs start 0.22 behind the tip and 0.154 to either side. For a line pointing right
    // they lie at b.x - 0.22 and b.y ± 0.154.
    head.points = {{b.x - u.x * k + n.x * k * 0.7f, b.y - u.y * k + n.y * k * 0.7f, -3}, b,
                   {b.x - u.x * k - n.x * k * 0.7f, b.y - u.y * k - n.y * k * 0.7f, -3}};
    head.width = 0.06f;
    head.color = color;
    head.sortingOrder = 5;
    // The place itself, outlined boldly.
    auto& ring = o.CreateChild("Place " + std::to_string(target)).AddComponent<platform::LineRenderer>();
    // Drawn in by 0.03, half the outline's width of 0.06, on every side of the tile.
    const float x0 = to.x - w / 2 + 0.03f, x1 = to.x + w / 2 - 0.03f, y0 = to.y - h / 2 + 0.03f, y1 = to.y + h / 2 - 0.03f;
    ring.points = {{x0, y0, -3}, {x1, y0, -3}, {x1, y1, -3}, {x0, y1, -3}};
    ring.loop = true;
    ring.width = 0.06f;
    ring.color = color;
    ring.sortingOrder = 5;
  });
  if (hint) {
    hint->text = "Tap the outlined place: this color belongs there.";
    hint->gameObject().SetActive(true);
    PlaceHint();
  }
}

// Also takes down the pointer's hint. Clearing _pointer keeps a second call from destroying the
// same object again.
void TutorialGuide::HidePointer() {
  _pointing = false;
  if (_pointer) platform::Destroy(*_pointer);
  _pointer = nullptr;
  if (hint) hint->gameObject().SetActive(false);
}

}  // namespace Game
