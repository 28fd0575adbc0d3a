// Board.cpp: setting up a level, placing tiles, judging attempts and ending the game.
#include "Game/Board/Board.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "Game/Board/BoardHeader.h"
#include "Game/Board/BoardReports.h"
#include "Game/Board/Slot.h"
#include "Game/Board/Tile.h"
#include "Game/Level/LevelData.h"
#include "Game/ScreenPositioner.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace Game::Board {

using platform::Sequence;
using platform::WaitSeconds;
using Results::ResultState;

namespace {
// Exact halves go to the even neighbour, whatever rounding mode the process is in.
double RoundHalfEven(double v) {
  double r = std::round(v);  // halves away from zero
  if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
  return r;
}

std::string TileName(const TileColor& color, TileSide side) {
  return "Tile " + std::to_string(color.colorNumber) + (side == TileSide::Left ? " L" : " R");
}
}  // namespace

void Board::Awake() { _initialPosition = transform().localPosition; }

// --- setting up ------------------------------------------------------------------------------

void Board::LoadLevel(const Level::LevelData& levelData) {
  const auto n = static_cast<int32_t>(levelData.Colors.size());
  for (int32_t i = 0; i < n; ++i) {
    const int32_t row = levelData.InitialColorOrder.at(static_cast<size_t>(i));
    _colors.push_back(std::make_shared<TileColor>(i, levelData.Colors[static_cast<size_t>(i)]));
    _tiles.push_back(CreateTile(_colors.back(), TileSide::Left, 0, row));
    _slots.push_back(CreateSlot(2, i));
  }
  blocked = true;
  _lockedColors = levelData.LockedColors;
  _placementOrder = PreparePlacementOrder();
  timeMsec = 0;
  correctColors.clear();
}

std::vector<int32_t> Board::PreparePlacementOrder() const {
  std::vector<int32_t> order;
  for (int32_t row = 0; row < colorCount(); ++row)
    if (!IsRowLocked(row)) order.push_back(row);
  return order;
}

void Board::StartFirstAttempt() {
  attemptIdx = 0;
  placementIdx = 0;
  for (int32_t c : _lockedColors) {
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
  if (gameController) gameController->SaveGame();
  blocked = true;
  Tile* tile = GetPlacementTile();
  tile->SlideForPlacement();
  _placedTile = tile;
  _placementStartTime = runtime().time().unscaledTime;
  blocked = false;
}

// --- placing -----------------------------------------------------------------------------------

void Board::PlaceAtSlot(Slot& slot) {
  assert(_placedTile && "a slot is chosen only while a tile is offered");
  StartSequence(PlaceSequence(&slot));
}

Sequence Board::PlaceSequence(Slot* slot) {
  blocked = true;
  slot->SetSlotEnabled(false);

  timeMsec += MsecSinceOffer();

  Tile* placedTile = _placedTile;
  Tile* newTile = CreateTile(placedTile->color, TileSide::Right, 2, slot->row);
  _tiles.push_back(newTile);
  placedTile->SlideAfterPlacement();
  placedTile->SetPlaced(true);
  co_await newTile->FillY();

  if (GetLeftNotPlacedTilesCount() > 0) {
    ++placementIdx;
    StartNextPlacement(false);
    co_return;
  }
  co_await WaitSeconds{kJudgeDelay};
  correctColors.push_back(GetCorrectColorCount());
  // Solved comes first: a fourth attempt that solves the puzzle is a win.
  if (IsSolved())
    co_await EndSequence(ResultState::Finished);
  else if (attemptIdx == kAttempts - 1)
    co_await EndSequence(ResultState::Lost);
  else
    StartNextAttempt();
}

int32_t Board::MsecSinceOffer() const {
  // A clock that went backwards adds nothing; the sum stays within its 32 bits.
  const double elapsedMs = RoundHalfEven((runtime().time().unscaledTime - _placementStartTime) * 1000.0);
  const double room = static_cast<double>(std::numeric_limits<int32_t>::max() - timeMsec);
  return static_cast<int32_t>(std::clamp(elapsedMs, 0.0, room));
}

int32_t Board::RunningTimeMsec() const { return blocked || !_placedTile ? timeMsec : timeMsec + MsecSinceOffer(); }

// --- between attempts and at the end -----------------------------------------------------------

bool Board::NoneTweening(const std::vector<Tile*>& tiles) {
  return std::none_of(tiles.begin(), tiles.end(), [](const Tile* t) { return t->tweening; });
}

void Board::StartNextAttempt() { StartSequence(NextAttemptSequence()); }

Sequence Board::NextAttemptSequence() {
  if (gameController) gameController->UpdateResult(ResultState::Started, timeMsec, attemptIdx + 1, correctColors);
  ++attemptIdx;
  placementIdx = 0;

  std::vector<Tile*> toRemove;
  for (Tile* t : _tiles)
    if (t->side == TileSide::Left && !IsRowLocked(t->row)) toRemove.push_back(t);
  for (Tile* t : toRemove) t->FadeOut();
  co_await platform::WaitUntil{[&toRemove] { return NoneTweening(toRemove); }};
  for (Tile* t : toRemove) RemoveTile(t);

  // What is left unlocked is exactly what the player placed in the attempt just judged.
  std::vector<Tile*> toSlide;
  for (Tile* t : _tiles)
    if (!IsRowLocked(t->row)) toSlide.push_back(t);
  for (Tile* t : toSlide) t->SlideToLeftColumn();
  co_await platform::WaitUntil{[&toSlide] { return NoneTweening(toSlide); }};

  for (Tile* t : _tiles)
    if (!IsRowLocked(t->row)) GetSlotAtRow(t->row)->SetSlotEnabled(true);
  if (gameController) gameController->UpdateTopHeaderLabels();
  co_await PlacementSequence(false);
}

// The end of a won or lost game: report it, fade the left column out and bring the right one
// to the centre; a win then grows its tiles into full-width bands.
Sequence Board::EndSequence(ResultState outcome) {
  if (gameController) {
    gameController->SaveGame();
    gameController->UpdateResult(outcome, timeMsec, attemptIdx + 1, correctColors);
  }
  if (topHeader) topHeader->DisableButtons();
  std::vector<Tile*> left = TilesOnSide(TileSide::Left);
  std::vector<Tile*> right = TilesOnSide(TileSide::Right);
  for (Tile* t : left) t->FadeOut();
  for (Tile* t : right) t->SlideToCenterColumn();
  std::vector<Tile*> all = left;
  all.insert(all.end(), right.begin(), right.end());
  co_await platform::WaitUntil{[&all] { return NoneTweening(all); }};
  for (Tile* t : left) RemoveTile(t);
  if (outcome == ResultState::Finished) {
    for (Tile* t : right) t->GrowToFullSize();
    co_await platform::WaitUntil{[&right] { return NoneTweening(right); }};
  }
  co_await WaitSeconds{kEndDelay};
  if (gameController) gameController->GameOver();
}

void Board::GameOverAfterLoad(ResultState resultState) { StartSequence(EndStateSequence(resultState)); }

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
  platform::Transform* t = &transform();
  runtime()
      .tweens()
      .To<float>([t] { return t->localPosition.x; }, [t](const float& x) { t->localPosition.x = x; },
                 _initialPosition.x + screenPositioner->worldWidth, kSlideDuration, &gameObject())
      .SetEase(platform::Ease::InCubic);
}

void Board::SlideFromRight() {
  if (!screenPositioner) return;
  platform::Transform* t = &transform();
  t->localPosition = {_initialPosition.x + screenPositioner->worldWidth, _initialPosition.y, _initialPosition.z};
  runtime()
      .tweens()
      .To<float>([t] { return t->localPosition.x; }, [t](const float& x) { t->localPosition.x = x; }, _initialPosition.x,
                 kSlideDuration, &gameObject())
      .SetEase(platform::Ease::OutCubic);
}

// --- saved game ----------------------------------------------------------------------------------

GameSaver::SavedGame Board::CaptureSavedGame() const {
  GameSaver::SavedGame game;
  game.AttemptIdx = attemptIdx;
  game.PlacementIdx = placementIdx;
  game.TimeMsec = timeMsec;
  game.CorrectColors = correctColors;
  for (const Tile* t : _tiles) game.Tiles.push_back({t->color->colorNumber, t->side, t->row, t->placed});
  return game;
}

void Board::LoadSavedGame(const GameSaver::SavedGame& savedGame) {
  // Checked before anything changes, so that a bad file cannot leave half a board.
  for (const auto& s : savedGame.Tiles) {
    if (s.ColorNumber < 0 || s.ColorNumber >= colorCount())
      throw std::out_of_range("saved tile colour number " + std::to_string(s.ColorNumber) + " is not on the board");
    if (s.Row < 0 || s.Row >= colorCount())
      throw std::out_of_range("saved tile row " + std::to_string(s.Row) + " is not on the board");
  }
  attemptIdx = savedGame.AttemptIdx;
  placementIdx = savedGame.PlacementIdx;
  timeMsec = savedGame.TimeMsec;
  correctColors = savedGame.CorrectColors;
  RemoveAllTiles();
  for (const auto& s : savedGame.Tiles) {
    const float x = s.Side == TileSide::Right ? 2.0f : 0.0f;
    Tile* t = CreateTile(_colors[static_cast<size_t>(s.ColorNumber)], s.Side, x, s.Row);
    t->SetPlaced(s.Placed);
    _tiles.push_back(t);
    if (s.Side == TileSide::Right) GetSlotAtRow(s.Row)->SetSlotEnabled(false);
  }
}

// --- tiles and slots -----------------------------------------------------------------------------

Tile* Board::CreateTile(const std::shared_ptr<TileColor>& tileColor, TileSide side, float x, int32_t row) {
  assert(tileTemplate && "the board needs its tile template");
  platform::GameObject& o = runtime().Instantiate(gameObject(), TileName(*tileColor, side), tileTemplate);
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
  if (_placedTile == tile) _placedTile = nullptr;
  platform::Destroy(tile->gameObject());
}

void Board::RemoveAllTiles() {
  for (Tile* t : _tiles) platform::Destroy(t->gameObject());
  _tiles.clear();
  _placedTile = nullptr;
}

// --- queries -------------------------------------------------------------------------------------

Tile* Board::GetPlacementTile() const { return GetLeftTileAtRow(_placementOrder.at(static_cast<size_t>(placementIdx))); }

Tile* Board::GetLeftTileAtRow(int32_t row) const {
  for (Tile* t : _tiles)
    if (t->side == TileSide::Left && t->row == row) return t;
  throw std::out_of_range("no left tile in row " + std::to_string(row));
}

Slot* Board::GetSlotAtRow(int32_t row) const {
  for (Slot* s : _slots)
    if (s->row == row) return s;
  throw std::out_of_range("no slot in row " + std::to_string(row));
}

std::vector<Tile*> Board::TilesOnSide(TileSide side) const {
  std::vector<Tile*> out;
  for (Tile* t : _tiles)
    if (t->side == side) out.push_back(t);
  return out;
}

int32_t Board::GetLeftNotPlacedTilesCount() const {
  return static_cast<int32_t>(
      std::count_if(_tiles.begin(), _tiles.end(), [](const Tile* t) { return t->side == TileSide::Left && !t->placed; }));
}

int32_t Board::GetCorrectColorCount() const {
  return static_cast<int32_t>(std::count_if(_tiles.begin(), _tiles.end(), [](const Tile* t) {
    return t->side == TileSide::Right && t->row == t->color->colorNumber;
  }));
}

bool Board::IsSolved() const { return GetCorrectColorCount() == colorCount(); }

std::optional<Results::ResultState> Board::EndedGameOutcome() const {
  if (_tiles.empty() || GetLeftNotPlacedTilesCount() > 0) return std::nullopt;
  if (IsSolved()) return Results::ResultState::Finished;
  if (attemptIdx >= 3) return Results::ResultState::Lost;
  return std::nullopt;
}

bool Board::IsRowLocked(int32_t row) const {
  return std::find(_lockedColors.begin(), _lockedColors.end(), row) != _lockedColors.end();
}

Slot* Board::GetSlotAtWorldPosition(platform::Vec3 position) const {
  for (Slot* s : _slots)
    if (s->ContainsWorldSpacePosition(position)) return s;
  return nullptr;
}

}  // namespace Game::Board
