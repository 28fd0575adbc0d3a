// ScreenPositioner.cpp: safe area, header height and the tile size search.
#include "Game/ScreenPositioner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Ui/ScreenSafeArea.h"
#include "Game/Board/Slot.h"
#include "Game/Board/Tile.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Ui.h"

namespace Game {

// Works out the board's geometry from the screen and the colour count, and turns a column and row
// into a position on the board. StartGame makes the first layout; after that Update compares each
// frame's screen with the last reading, and on a change lays out again and has the tiles and slots
// follow. A layout runs in a fixed order, safe area, header height, board, because the board's
// size is taken from the other two.
ScreenPositioner* ScreenPositioner::Get() { return platform::Runtime::Current().FindComponent<ScreenPositioner>(kObjectName); }

void ScreenPositioner::StartGame(int32_t colorCount, bool isTutorial) {
  _colorCount = colorCount;
  _isTutorial = isTutorial;
  _started = true;
  // Comes last because CalculateBoard reads the colour count and the tutorial flag.
  Position();
}

void ScreenPositioner::Update() {
  if (!_started) return;
  const ScreenFacts now = ReadScreen();
  // Compares with the raw reading, not the clamped facts: a reported corner of 1.2 is clamped to 1
  // and would otherwise look like a change on every frame.
  if (now.worldHeight == _read.worldHeight && now.aspect == _read.aspect && now.safeMin == _read.safeMin &&
      now.safeMax == _read.safeMax && now.headerFraction == _read.headerFraction)
    return;
  Position(now);
  ++_layoutVersion;
  if (!board) return;
  std::vector<Board::Tile*> tiles;
  board->GetComponentsInChildren(tiles, true);
  for (Board::Tile* tile : tiles) tile->FollowLayout();
  std::vector<Board::Slot*> slots;
  board->GetComponentsInChildren(slots, true);
  for (Board::Slot* slot : slots) slot->FollowLayout();
}

ScreenPositioner::ScreenFacts ScreenPositioner::ReadScreen() const {
  // Whatever cannot be read keeps the struct's default, such as a world height of 10 or a header
  // fraction of 0.
  ScreenFacts f;
  if (const platform::Camera* camera = platform::Camera::Main()) {
    f.worldHeight = camera->worldHeight();
    f.aspect = camera->aspect();
  }
  if (_screenSafeArea.Valid) {
    f.safeMin = _screenSafeArea.Min;
    f.safeMax = _screenSafeArea.Max;
  }
  if (canvas && topHeader) {
    auto* canvasRect = canvas->GetComponent<platform::RectTransform>();
    float canvasHeight = canvasRect ? canvasRect->rect().height : canvas->size().y;
    if (canvasHeight > 0) f.headerFraction = topHeader->rect().height / canvasHeight;
  }
  return f;
}

void ScreenPositioner::Position() { Position(ReadScreen()); }

void ScreenPositioner::Position(const ScreenFacts& facts) {
  _read = facts;
  _facts = facts;
  // The safe area lies within the screen; anything else (a platform's odd report) is the screen.
  auto fraction = [](float v, float otherwise) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : otherwise; };
  _facts.safeMin = {fraction(facts.safeMin.x, 0), fraction(facts.safeMin.y, 0)};
  _facts.safeMax = {fraction(facts.safeMax.x, 1), fraction(facts.safeMax.y, 1)};
  // Corners can be in range and still enclose nothing, as with 0.6 on the left and 0.4 on the
  // right. One bad axis resets both, so width and height stay positive.
  if (_facts.safeMax.x <= _facts.safeMin.x || _facts.safeMax.y <= _facts.safeMin.y) {
    _facts.safeMin = {0, 0};
    _facts.safeMax = {1, 1};
  }
  CalculateWorldSafeArea();
  CalculateTopHeaderWorldHeight();
  CalculateBoard();
}

void ScreenPositioner::CalculateWorldSafeArea() {
  const float h = _facts.worldHeight;
  const float w = h * _facts.aspect;
  worldWidth = w;
  // The world's origin is the screen's centre. With height 10, aspect 0.5 and a safe y from 0.1 to
  // 1, the area starts at (-2.5, -4) and measures 5 by 9.
  worldSafeArea = {w * _facts.safeMin.x - w / 2, h * _facts.safeMin.y - h / 2, w * (_facts.safeMax.x - _facts.safeMin.x),
                   h * (_facts.safeMax.y - _facts.safeMin.y)};
  if (saveAreaImage) {
    platform::Rect a = WorldRectToAnchorRect(worldSafeArea);
    saveAreaImage->anchorMin = {a.xMin(), a.yMin()};
    saveAreaImage->anchorMax = {a.xMax(), a.yMax()};
  }
}

platform::Rect ScreenPositioner::WorldRectToAnchorRect(platform::Rect rect) const {
  const float h = _facts.worldHeight;
  const float w = h * _facts.aspect;
  // Undoes the centring of the safe area: a lower edge at -4 on a screen 10 high gives (-4 + 5) /
  // 10 = 0.1.
  return {(rect.xMin() + w / 2) / w, (rect.yMin() + h / 2) / h, rect.width / w, rect.height / h};
}

void ScreenPositioner::CalculateTopHeaderWorldHeight() { _topHeaderWorldHeight = _facts.worldHeight * _facts.headerFraction; }

void ScreenPositioner::CalculateBoard() {
  const platform::Rect& s = worldSafeArea;
  const auto n = static_cast<float>(_colorCount);
  maxBoardWidth = std::min(s.width, 0.75f * s.height);
  const float top = s.yMax() - _topHeaderWorldHeight;
  const float available = top - s.yMin();
  const float usable = 0.95f * maxBoardWidth;
  const float maxHeight = _isTutorial ? 0.5f * s.height : 0.98f * available;

  // Lower the width in 0.01 steps until the column fits; the game does not target screens so
  // small that it never does, but the search must still end. On a huge board a step of 0.01
  // would not change the float at all: the step grows with the width (a thousandth of it).
  float g = usable / 3;
  float l = 0, gap = 0, columnHeight = 0;
  // With 15 colours, a usable width of 4.75 and a maximum height of 7.84, g starts at 1.583 and
  // the column is 8.197 high. Eight steps of 0.01 bring g to 1.503 and the column to 7.797, which
  // fits. The negated test on g also ends the search when g is not a number.
  for (;;) {
    l = g / 3;
    gap = std::max(0.02f * l, 0.02f);
    columnHeight = n * l + (n - 1) * gap;
    if ((3 * g <= usable && columnHeight <= maxHeight) || !(g > 0.01f)) break;
    g -= std::max(0.01f, g * 1e-3f);
  }
  // While 3 * g fits the usable width, c is at least g, so neighbouring columns do not overlap.
  // The cap keeps the space between them to half a tile on wide boards.
  const float c = std::min((usable - g) / 2, 1.5f * g);

  // Centred on x = 0, and vertically in the space between the header and the safe area's lower
  // edge.
  boardRect = {-(g + 2 * c) / 2, top - available / 2 - columnHeight / 2, g + 2 * c, columnHeight};
  tileColumnWidth = c;
  tileWidth = g;
  tileHeight = l;
  tileVerticalGap = gap;
  tileFullWidth = worldWidth + 0.25f;
  tileFullHeight = l + 1.5f * gap;
}

platform::Vec2 ScreenPositioner::GetTilePosition(float x, int32_t row) const {
  const auto r = static_cast<float>(row);
  // Row 0 is at the top and rows count downwards; the result is the tile's centre. Column 1 always
  // lands on x = 0, and a fractional x lies between columns.
  return {boardRect.xMin() + tileColumnWidth * x + tileWidth / 2,
          boardRect.yMax() - tileHeight * r - tileVerticalGap * r - tileHeight / 2};
}

platform::Vec2 ScreenPositioner::GetTilePosition(const Board::Tile& tile) const { return GetTilePosition(tile.x, tile.row); }

platform::Vec2 ScreenPositioner::GetSlotPosition(const Board::Slot& slot) const { return GetTilePosition(slot.x, slot.row); }

}  // namespace Game
