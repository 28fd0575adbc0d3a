// Board.cpp: setting up a level, placing tiles, judging attempts and ending the game.
#include "Game/Board/Board.h"

#include <cmath>

#include "Game/Level/LevelTypeMethods.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <string>

#include "Engine/Ui/TurnNotice.h"
#include "Engine/ViewSettings.h"
#include "Game/Board/BoardHeader.h"
#include "Game/Board/BoardReports.h"
#include "Game/Board/Slot.h"
#include "Game/Board/Tile.h"
#include "Game/Board/ViewedColors.h"
#include "Game/Level/LevelData.h"
#include "Game/ScreenPositioner.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace Game::Board {

using platform::Sequence;
using platform::WaitSeconds;
using Results::ResultState;

// The resting place that both slides measure from, taken before any of them moves the board.
void Board::Awake() { _initialPosition = transform().localPosition; }

// The model judges as soon as the last tile is placed, but the view reveals the count only after
// kJudgeDelay. This marks all the model's counts as revealed; watchers of shownCorrectColors()
// then see the new one.
void Board::ShowJudgements() { _shownJudged = _model.correctColors().size(); }

std::span<const int32_t> Board::shownCorrectColors() const {
  // The minimum keeps the span inside the list while a newly assigned model has fewer counts than
  // were last shown.
  return std::span<const int32_t>(_model.correctColors()).first(std::min(_shownJudged, _model.correctColors().size()));
}

void Board::SaveGame() const {
  if (gameController) gameController->SaveGame(_model.ToSavedGame(0));
}

// --- setting up ------------------------------------------------------------------------------

void Board::LoadLevel(const Level::LevelData& levelData) {
  _model = BoardModel(levelData);
  _timed = Level::LevelTypeMethods::IsTime(levelData.LevelType);
  // Each colour keeps both its original and its shown version; the colour-vision setting is read
  // here, when the level is loaded.
  const std::vector<platform::Color> shown = ViewedColors(levelData.Colors, _viewSettings.colorVision());
  // The model starts with tile i of colour i; tile and slot alternate in the scene's order.
  for (int32_t i = 0; i < _model.colorCount(); ++i) {
    const auto k = static_cast<size_t>(i);
    // The index in _colors is the colour's number, which StartFirstAttempt and LoadSavedGame rely
    // on. The left tile and the later placed tile of a colour share this one object.
    _colors.push_back(std::make_shared<TileColor>(i, levelData.Colors[k], shown[k]));
    _tiles.push_back(CreateTile(_colors.back(), TileSide::Left, 0, _model.tiles()[static_cast<size_t>(i)].row));
    _slots.push_back(CreateSlot(2, i));
  }
  // Stays blocked until PlacementSequence has offered a tile.
  blocked = true;
  ShowJudgements();
}

void Board::StartFirstAttempt() {
  _model.StartFirstAttempt();
  ShowJudgements();
  // A locked colour starts out solved. For colour 4, the left tile in row 4 is marked placed, slot
  // 4 is closed and a right tile of that colour is put in row 4.
  for (int32_t c : _model.lockedColors()) {
    Tile* left = GetLeftTileAtRow(c);
    GetSlotAtRow(c)->SetSlotEnabled(false);
    left->SetPlaced(true);
    _tiles.push_back(CreateTile(_colors.at(static_cast<size_t>(c)), TileSide::Right, 2, c));
  }
  StartNextPlacement(true);
}

void Board::StartNextPlacement(bool afterSceneLoad) { StartSequence(PlacementSequence(afterSceneLoad)); }

Sequence Board::PlacementSequence(bool afterSceneLoad) {
  if (afterSceneLoad) co_await WaitSeconds{kAfterLoadDelay};
  // Saved before the offer starts, so the stored game holds the state with this tile still to be
  // placed.
  SaveGame();
  blocked = true;
  Tile* tile = GetLeftTileAtRow(_model.Offer().row);
  tile->SlideForPlacement();
  _placedTile = tile;
  // The clock starts only now, so neither the delay after loading nor the animations between
  // offers are charged to the player. Unscaled time is used throughout, matching the correction in
  // Update.
  _placementStartTime = runtime().time().unscaledTime;
  _offerSecondsSaved = 0;
  blocked = false;
}

void Board::Update() {
  if (_placedTile && !blocked && turnNotice && turnNotice->shown()) {
    // Moving the start along with the clock freezes the difference. With an offer at 10 s and the
    // time at 14 s, a frame of 0.02 s gives 10.02 and 14.02: still 4 s.
    _placementStartTime += runtime().time().unscaledDeltaTime;  // the time since the offer stands
    return;
  }
  // From here on only a timed level with a running offer is of interest: it is saved about once a
  // second so that its time survives a restart.
  if (!_timed || !_placedTile || blocked || !gameController) return;
  if (_model.Outcome()) return;
  const double seconds = MsecSinceOffer() / 1000.0;
  if (seconds < _offerSecondsSaved + 1) return;
  // Rounded down to keep saves on whole seconds of the offer. After a long frame that ends at 6.4
  // s, 6 is noted and the next save is due at 7.
  _offerSecondsSaved = std::floor(seconds);
  // The saved game's time is the time so far, this offer's included: a restored offer then
  // counts on from there. The model's own time still waits for the placement.
  GameSaver::SavedGame game = _model.ToSavedGame(0);
  game.TimeMsec = RunningTimeMsec();
  gameController->SaveGame(game);
}

// --- placing -----------------------------------------------------------------------------------

void Board::PlaceAtSlot(Slot& slot) {
  assert(_placedTile && "a slot is chosen only while a tile is offered");
  StartSequence(PlaceSequence(&slot));
}

Sequence Board::PlaceSequence(Slot* slot) {
  // Set before the first wait, which stops the per-second saving and makes RunningTimeMsec use the
  // model's time alone.
  blocked = true;
  slot->SetSlotEnabled(false);
  // The time is read before the tile fills in, so the animation costs the player nothing. The
  // result is empty until the attempt's last tile is placed.
  const std::optional<Judgement> judged = _model.Place(slot->row, MsecSinceOffer());

  Tile* placedTile = _placedTile;
  // The colour now has two tiles: the offered one stays on the left, marked as placed, and this
  // one takes the slot. The left one goes when the attempt or the game ends, unless its row is
  // locked for the next attempt.
  Tile* newTile = CreateTile(placedTile->color, TileSide::Right, 2, slot->row);
  _tiles.push_back(newTile);
  placedTile->SlideAfterPlacement();
  placedTile->SetPlaced(true);
  co_await newTile->FillY();

  // The attempt is not full yet: offer the next tile, without the delay used after loading.
  if (!judged) {
    StartNextPlacement(false);
    co_return;
  }
  co_await WaitSeconds{kJudgeDelay};
  // From here the count is visible outside the board, before the tiles start to leave.
  ShowJudgements();
  if (judged->outcome == AttemptOutcome::NextAttempt)
    StartSequence(NextAttemptSequence(*judged));
  else
    co_await EndSequence(*judged);
}

double Board::MsecSinceOffer() const { return (runtime().time().unscaledTime - _placementStartTime) * 1000.0; }

int32_t Board::RunningTimeMsec() const {
  const int32_t judged = _model.timeMsec();
  // _placedTile stays set after a placement, so `blocked` tells a running offer from a finished
  // one. Adding the offer's time while blocked would count it twice, since Place has already
  // handed it to the model.
  return blocked || !_placedTile ? judged : BoardModel::TimeAfter(judged, MsecSinceOffer());
}

// --- between attempts and at the end -----------------------------------------------------------

bool Board::NoneTweening(const std::vector<Tile*>& tiles) {
  // True for an empty list, so a wait on no tiles ends at once.
  return std::none_of(tiles.begin(), tiles.end(), [](const Tile* t) { return t->tweening; });
}

// The model has turned already; the tiles follow: the left column fades, the placed tiles slide
// back into it.
Sequence Board::NextAttemptSequence(Judgement judged) {
  // Reported before the animation, so the result is up to date even if the scene is left while
  // tiles still move.
  if (gameController) gameController->UpdateResult(ResultState::Started, _model.timeMsec(), judged.attempts, _model.correctColors());

  // Gathered in a list of their own because RemoveTile erases from _tiles, which must not happen
  // while looping over it. Locked rows are those of the new attempt, as the model has already
  // turned.
  std::vector<Tile*> toRemove;
  for (Tile* t : _tiles)
    if (t->side == TileSide::Left && !_model.IsRowLocked(t->row)) toRemove.push_back(t);
  for (Tile* t : toRemove) t->FadeOut();
  co_await platform::WaitUntil{[&toRemove] { return NoneTweening(toRemove); }};
  for (Tile* t : toRemove) RemoveTile(t);

  // With the unlocked left tiles gone, what remains outside the locked rows are the tiles placed
  // on the right.
  std::vector<Tile*> toSlide;
  for (Tile* t : _tiles)
    if (!_model.IsRowLocked(t->row)) toSlide.push_back(t);
  for (Tile* t : toSlide) t->SlideToLeftColumn();
  co_await platform::WaitUntil{[&toSlide] { return NoneTweening(toSlide); }};

  // Only the rows still in play get their slots back; a locked row's slot stays closed under its
  // tile.
  for (Tile* t : _tiles)
    if (!_model.IsRowLocked(t->row)) GetSlotAtRow(t->row)->SetSlotEnabled(true);
  if (gameController) gameController->UpdateTopHeaderLabels();
  co_await PlacementSequence(false);
}

// The end of a won or lost game: report it, fade the left column out and bring the right one
// to the centre; a win then grows its tiles into full-width bands.
Sequence Board::EndSequence(Judgement judged) {
  // value() throws if the outcome has no end state; PlaceSequence comes here only when no further
  // attempt follows.
  const ResultState outcome = BoardModel::EndState(judged.outcome).value();
  SaveGame();
  if (gameController) gameController->UpdateResult(outcome, _model.timeMsec(), judged.attempts, _model.correctColors());
  if (topHeader) topHeader->DisableButtons();
  // Both lists are taken before anything moves, so the tiles to remove and the tiles to keep stay
  // fixed through the waits.
  std::vector<Tile*> left = TilesOnSide(TileSide::Left);
  std::vector<Tile*> right = TilesOnSide(TileSide::Right);
  for (Tile* t : left) t->FadeOut();
  for (Tile* t : right) t->SlideToCenterColumn();
  std::vector<Tile*> all = left;
  all.insert(all.end(), right.begin(), right.end());
  co_await platform::WaitUntil{[&all] { return NoneTweening(all); }};
  for (Tile* t : left) RemoveTile(t);
  // A loss skips this and leaves the tiles at rest in the centre with the left column gone, the
  // state AnswerView waits for before it offers the answer.
  if (outcome == ResultState::Finished) {
    for (Tile* t : right) t->GrowToFullSize();
    co_await platform::WaitUntil{[&right] { return NoneTweening(right); }};
  }
  co_await WaitSeconds{kEndDelay};
  if (gameController) gameController->GameOver();
}

void Board::GameOverAfterLoad(ResultState resultState) { StartSequence(EndStateSequence(resultState)); }

// The counterpart of EndSequence for a game that was over when opened. It jumps to the end state
// without fades or slides, and neither saves nor reports the result again; only a win's growth is
// animated.
Sequence Board::EndStateSequence(ResultState resultState) {
  if (topHeader) topHeader->DisableButtons();
  std::vector<Tile*> left = TilesOnSide(TileSide::Left);
  std::vector<Tile*> right = TilesOnSide(TileSide::Right);
  for (Tile* t : left) RemoveTile(t);
  for (Tile* t : right) t->MoveToCenterColumn();
  co_await WaitSeconds{kEndDelay};
  if (resultState == ResultState::Finished) {
    for (Tile* t : right) t->GrowToFullSize();
    co_await platform::WaitUntil{[&right] { return NoneTweening(right); }};
  }
  co_await WaitSeconds{kEndDelay};
  if (gameController) gameController->GameOver();
}

// --- the board's own slide -----------------------------------------------------------------------

void Board::SlideToRight() {
  if (!screenPositioner) return;
  // Goes one world width right of the resting place: from a rest at x = 0 with a width of 10, to x
  // = 10. With reduced motion the duration is 0.
  platform::Transform* t = &transform();
  runtime()
      .tweens()
      .To<float>([t] { return t->localPosition.x; }, [t](const float& x) { t->localPosition.x = x; },
                 _initialPosition.x + screenPositioner->worldWidth, Engine::ViewSettings::Slide(runtime(), kSlideDuration),
                 &gameObject())
      .SetEase(platform::Ease::InCubic);
}

void Board::SlideFromRight() {
  if (!screenPositioner) return;
  platform::Transform* t = &transform();
  // Placed outright at the far end first, so the slide ends exactly at the resting place wherever
  // the board was before.
  t->localPosition = {_initialPosition.x + screenPositioner->worldWidth, _initialPosition.y, _initialPosition.z};
  runtime()
      .tweens()
      .To<float>([t] { return t->localPosition.x; }, [t](const float& x) { t->localPosition.x = x; }, _initialPosition.x,
                 Engine::ViewSettings::Slide(runtime(), kSlideDuration), &gameObject())
      .SetEase(platform::Ease::OutCubic);
}

// --- saved game ----------------------------------------------------------------------------------

void Board::LoadSavedGame(const GameSaver::SavedGame& savedGame) {
  // LoadLevel must have run: the colours and slots it made are reused here, and only the tiles are
  // built anew.
  _model.Restore(savedGame);  // throws before the view changes
  ShowJudgements();
  RemoveAllTiles();
  for (const BoardTile& s : _model.tiles()) {
    // Columns are numbered 0 for the left, 1 for the centre and 2 for the right, the same as in
    // LoadLevel and PlaceSequence.
    const float x = s.side == TileSide::Right ? 2.0f : 0.0f;
    Tile* t = CreateTile(_colors[static_cast<size_t>(s.colorNumber)], s.side, x, s.row);
    t->SetPlaced(s.placed);
    _tiles.push_back(t);
    if (s.side == TileSide::Right) GetSlotAtRow(s.row)->SetSlotEnabled(false);
  }
}

// --- tiles and slots -----------------------------------------------------------------------------

Tile* Board::CreateTile(const std::shared_ptr<TileColor>& tileColor, TileSide side, float x, int32_t row) {
  // The new tile is not yet in _tiles; each caller adds it, or the queries and removals below
  // would miss it.
  assert(tileTemplate && "the board needs its tile template");
  platform::GameObject& o = runtime().Instantiate(gameObject(), Tile::NameFor(*tileColor, side), tileTemplate);
  Tile* tile = o.GetComponent<Tile>();
  if (!tile) throw std::logic_error("the tile template built no Tile");
  tile->color = tileColor;
  tile->side = side;
  tile->x = x;
  tile->row = row;
  return tile;
}

Slot* Board::CreateSlot(float x, int32_t row) {
  assert(slotTemplate && "the board needs its slot template");
  platform::GameObject& o = runtime().Instantiate(gameObject(), "Slot " + std::to_string(row), slotTemplate);
  Slot* slot = o.GetComponent<Slot>();
  if (!slot) throw std::logic_error("the slot template built no Slot");
  slot->x = x;
  slot->row = row;
  slot->SetSlotEnabled(true);
  return slot;
}

void Board::RemoveTile(Tile* tile) {
  std::erase(_tiles, tile);
  // Cleared so that Update and RunningTimeMsec do not take a removed tile for a running offer.
  if (_placedTile == tile) _placedTile = nullptr;
  platform::Destroy(tile->gameObject());
}

void Board::RemoveAllTiles() {
  for (Tile* t : _tiles) platform::Destroy(t->gameObject());
  _tiles.clear();
  _placedTile = nullptr;
}

// --- queries -------------------------------------------------------------------------------------

Tile* Board::GetLeftTileAtRow(int32_t row) const {
  for (Tile* t : _tiles)
    if (t->side == TileSide::Left && t->row == row) return t;
  // Callers use the result without a check, so a row that does not match the model stops here
  // instead of passing on a null pointer.
  throw std::out_of_range("no left tile in row " + std::to_string(row));
}

Slot* Board::GetSlotAtRow(int32_t row) const {
  for (Slot* s : _slots)
    if (s->row == row) return s;
  throw std::out_of_range("no slot in row " + std::to_string(row));
}

// Returns a copy, so callers may remove tiles from the board while going through it.
std::vector<Tile*> Board::TilesOnSide(TileSide side) const {
  std::vector<Tile*> out;
  for (Tile* t : _tiles)
    if (t->side == side) out.push_back(t);
  return out;
}

Slot* Board::GetSlotAtWorldPosition(platform::Vec3 position) const {
  for (Slot* s : _slots)
    if (s->ContainsWorldSpacePosition(position)) return s;
  // A point outside the slots is an ordinary case, unlike a missing row above, so it gives null
  // and the caller has to check.
  return nullptr;
}

}  // namespace Game::Board
