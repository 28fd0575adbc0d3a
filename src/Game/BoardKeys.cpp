// BoardKeys.cpp: focus moves, the choice, and the mark around the focused slot.
#include "Game/BoardKeys.h"

#include <algorithm>
#include <cstdlib>

#include "Engine/Ui/KeyboardFocus.h"
#include "Game/Board/Board.h"
#include "Game/Board/Slot.h"
#include "Game/ClickController.h"
#include "Game/ScreenPositioner.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

namespace Game {

// Keeps one focused row among the rows whose slots are enabled and draws a mark in that row's
// slot. A step or a choice runs Settle first, so a row filled since the last key gives way to a
// free one. Update does the same in frames where the mark may show, and takes the corners from the
// slot's current place, so a new layout needs no call here.
void BoardKeys::Awake() {
  if (mark) mark->SetEnabled(false);
}

void BoardKeys::OnEnable() {
  _focus.SetTarget(this);
}

void BoardKeys::OnDisable() {
  _focus.ClearTarget(this);
}

bool BoardKeys::WantsKeys() const { return clickController && clickController->AcceptsInput(); }

std::vector<int32_t> BoardKeys::FreeRows() const {
  std::vector<int32_t> rows;
  if (!board) return rows;
  for (const Board::Slot* s : board->slots())
    if (s->slotEnabled) rows.push_back(s->row);
  std::sort(rows.begin(), rows.end());
  return rows;
}

void BoardKeys::Settle() {
  const std::vector<int32_t> rows = FreeRows();
  // With no free row `_row` keeps its old value, so Choose and Update still check that the slot is
  // enabled.
  if (rows.empty() || std::find(rows.begin(), rows.end(), _row) != rows.end()) return;
  if (_row < 0) {
    _row = rows.front();
    return;
  }
  int32_t best = rows.front();
  // Of two rows equally near, the larger number wins: from row 3 with 2 and 4 free, `best` starts
  // at 2 and ends at 4.
  for (int32_t r : rows)
    if (std::abs(r - _row) < std::abs(best - _row) || (std::abs(r - _row) == std::abs(best - _row) && r > best)) best = r;
  _row = best;
}

void BoardKeys::MoveFocus(int step) {
  // Taken before Settle, which would make the row free and hide that the focus had to jump.
  const bool wasFree = _row >= 0 && [&] {
    auto rows = FreeRows();
    return std::find(rows.begin(), rows.end(), _row) != rows.end();
  }();
  Settle();
  if (!wasFree) return;  // the first press shows where the focus stands
  const std::vector<int32_t> rows = FreeRows();
  auto at = std::find(rows.begin(), rows.end(), _row);
  const auto i = static_cast<int>(at - rows.begin()) + step;
  // `wasFree` means at least one row exists, so the clamp's upper bound is not negative. The ends
  // do not wrap.
  _row = rows[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(rows.size()) - 1))];
}

void BoardKeys::Choose() {
  Settle();
  if (!board || !clickController || _row < 0) return;
  for (Board::Slot* s : board->slots())
    if (s->row == _row && s->slotEnabled) {
      clickController->ChooseSlot(*s);
      return;
    }
}

void BoardKeys::Update() {
  if (!mark) return;
  const bool show = _focus.keyboardMode() && !_focus.hasFocus() && WantsKeys();
  if (show) Settle();
  const Board::Slot* slot = nullptr;
  if (show && board)
    for (const Board::Slot* s : board->slots())
      if (s->row == _row && s->slotEnabled) slot = s;
  if (!slot) {
    if (mark->enabled()) mark->SetEnabled(false);
    return;
  }
  // Inside the slot's own outline: neighbouring tiles keep every pixel of their colour.
  const float inset = 0.04f + markWidth;
  const float a = (_screenPositioner.tileWidth - inset) / 2, b = (_screenPositioner.tileHeight - inset) / 2;
  const platform::Vec3 c = slot->transform().localPosition;
  mark->width = markWidth;
  mark->points = {{c.x - a, c.y - b, 0}, {c.x + a, c.y - b, 0}, {c.x + a, c.y + b, 0}, {c.x - a, c.y + b, 0}};
  if (!mark->enabled()) mark->SetEnabled(true);
}

}  // namespace Game
