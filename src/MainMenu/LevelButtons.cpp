// LevelButtons.cpp: today's level, the buttons' states, the countdown and the group's slides.
#include "MainMenu/LevelButtons.h"

#include <algorithm>
#include <set>

#include "Game/Level/LevelTimer.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Results/ResultsManager.h"
#include "MainMenu/LevelButton.h"
#include "MainMenu/MainMenuController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace MainMenu {

using platform::Ease;

// Keeps a group of level buttons on today's level and shows the time to the next one. Refresh, run
// whenever the group is enabled, reads the timer and updates everything; Update then rereads the
// countdown when it is due and updates the buttons only if the level number has changed. Both call
// the timer's UpdateTime before reading its values. A tapped button comes back through
// ButtonClicked, which passes its type and the shared level number to the menu controller.
LevelButtons::LevelButtons(const Game::StartObjects& start)
    : _levelTimer(&start.levelTimer), _resultsManager(&start.resultsManager) {}

void LevelButtons::Awake() {
  _rectTransform = GetComponent<platform::RectTransform>();
  gameObject().GetComponentsInChildren(_levelButtons, true);
  // A button's OnClick does nothing without this pointer to its group.
  for (LevelButton* button : _levelButtons) button->levelButtons = this;
}

void LevelButtons::OnEnable() { Refresh(); }

void LevelButtons::Refresh() {
  _sinceRefresh = 0;
  _levelTimer->UpdateTime();
  level = _levelTimer->GetCurrentLevel();
  if (nextPuzzlesText) nextPuzzlesText->text = nextPuzzlesCaption + _levelTimer->GetTimeToNextLevel();
  _untilTick = _levelTimer->SecondsToNextTick();
  UpdateButtons();
}

void LevelButtons::Update() {
  // Counted in unscaled time. With 0.7 seconds to the next tick the countdown is reread after 0.1,
  // with 0.04 after 0.04; the tiny tolerance below accepts a sum that falls just short.
  _sinceRefresh += runtime().time().unscaledDeltaTime;
  // The countdown shows whole seconds: it is read again at the next one (a resting window wakes
  // for it), and at least every tenth of a second, should the device's clock be set.
  if (_sinceRefresh < std::min(kCountdownSeconds, _untilTick) - 1e-4f) {
    // Announces the time left to the next second, not to the next reread: 0.7 with 0.05 gone gives
    // 0.65.
    runtime().PictureChangesIn(_untilTick - _sinceRefresh);
    return;
  }
  _sinceRefresh = 0;
  _levelTimer->UpdateTime();
  if (nextPuzzlesText) nextPuzzlesText->text = nextPuzzlesCaption + _levelTimer->GetTimeToNextLevel();
  _untilTick = _levelTimer->SecondsToNextTick();
  runtime().PictureChangesIn(_untilTick);
  const int32_t current = _levelTimer->GetCurrentLevel();
  if (current != level) {
    level = current;
    UpdateButtons();
  }
}

void LevelButtons::UpdateButtons() {
  const bool explain = ExplainFigures(_resultsManager->results());
  bool figures[2] = {false, false};  // a won button among the normal, the timed ones
  for (LevelButton* button : _levelButtons) {
    const auto result = _resultsManager->GetResult(button->levelType, level);
    button->explainFigures = explain;
    button->SetResult(result);
    // The answer of IsTime serves as the index, so a finished timed button sets figures[1], the
    // entry a legend with `timed` set looks up below.
    if (result && result->State == Game::Results::ResultState::Finished)
      figures[Game::Level::LevelTypeMethods::IsTime(button->levelType)] = true;
  }
  for (const FigureLegend& legend : figureLegends) legend.object->SetActive(explain && figures[legend.timed]);
}

bool LevelButtons::ExplainFigures(const std::vector<Game::Results::Result>& results) {
  // The set counts a level once however many types were played: levels 5, 5, 6 and 7 make three
  // days and still explain, a fourth level ends it. An empty list counts as a new player.
  std::set<int32_t> days;
  for (const auto& r : results) days.insert(r.Level);
  return days.size() <= kExplainDays;
}

void LevelButtons::ButtonClicked(LevelButton& levelButton) {
  if (mainMenuController) mainMenuController->PlayButtonClicked(levelButton.levelType, level);
}

void LevelButtons::Hide() { gameObject().SetActive(false); }
void LevelButtons::Show() { gameObject().SetActive(true); }

// From the resting anchors (0, 1) this ends at (-2, -1), where SlideFromLeft starts.
void LevelButtons::SlideToLeft(Ease ease) { _slide.By(*_rectTransform, -2, kSlideDuration, ease); }

void LevelButtons::SlideFromLeft(Ease ease) {
  _slide.Set(*_rectTransform, -2, -1);
  _slide.By(*_rectTransform, 2, kSlideDuration, ease);
}

void LevelButtons::SlideFromRight() {
  // Set comes before By, which takes its end from the current anchors: 2 - 2 = 0 and 3 - 2 = 1,
  // wherever the group stood before.
  _slide.Set(*_rectTransform, 2, 3);
  _slide.By(*_rectTransform, -2, kSlideDuration, Ease::OutCubic);
}

}  // namespace MainMenu
