// ChoiceRow.cpp: choosing, and showing which choice stands, in the board-button colours.
#include "MainMenu/Dialogs/ChoiceRow.h"

#include "Engine/AudioController.h"
#include "Engine/Colors/Colors.h"

namespace MainMenu::Dialogs {

// Forwards a tap to the `choose` callback and repaints the row on each Update from what `current`
// returns. The row stores no selection of its own, so it also follows a setting changed elsewhere.
void ChoiceRow::Choose(int32_t index) {
  _audioController.PlayClickUi();
  if (choose) choose(index);
}

void ChoiceRow::Update() {
  if (!current) return;
  const int32_t chosen = current();
  const Engine::Colors::BoardButtonColors& c = _colors.Current.boardButton;
  // The shorter list sets the limit. A `chosen` that matches no index, such as -1, leaves the
  // whole row in the disabled colours.
  for (size_t i = 0; i < grounds.size() && i < labels.size(); ++i) {
    const bool on = static_cast<int32_t>(i) == chosen;
    grounds[i]->color = on ? c.enabledBackground : c.disabledBackground;
    labels[i]->color = on ? c.enabledLabel : c.disabledLabel;
  }
}

}  // namespace MainMenu::Dialogs
