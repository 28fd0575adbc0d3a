// LevelButton.cpp: how a level button shows the state of today's puzzle.
#include "MainMenu/LevelButton.h"

#include <algorithm>
#include <string>

#include "Engine/Colors/Colors.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Utils/TimeMsecFormat.h"
#include "MainMenu/LevelButtons.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace MainMenu {

using Game::Results::ResultState;

// Turns one puzzle result into a button's look: background, icon, figure and state words.
// SetResult starts from the unfinished look and replaces it only for a finished or lost result,
// then fills whichever widgets are set. StateWords builds the words from its arguments alone. A
// tap goes to the owning group, which holds the level number.
LevelButton::LevelButton(const Game::StartObjects& start) : _colors(&start.colors) {}

void LevelButton::Awake() {
  if (iconImage) iconImage->icon = playSprite;
}

void LevelButton::SetResult(const std::optional<Game::Results::Result>& result) {
  const Engine::Colors::LevelButtonColors colors =
      _colors->Current.levelButton;
  platform::Color background = colors.unfinished;
  platform::Image::Icon icon = playSprite;
  std::string figure;
  if (result && result->State == ResultState::Finished) {
    background = colors.finished;
    icon = finishedSprite;
    // A timed puzzle shows its time, another its number of attempts. In other states the figure
    // stays empty, which clears one left from an earlier result.
    figure = Game::Level::LevelTypeMethods::IsTime(levelType) ? Game::Utils::TimeMsecFormat::Format(result->TimeMsec)
                                                              : std::to_string(result->Attempts);
  } else if (result && result->State == ResultState::Lost) {
    background = colors.lost;
    icon = lostSprite;
  }
  if (buttonImage) buttonImage->color = background;
  if (iconImage) iconImage->icon = icon;
  if (attemptsText) attemptsText->text = figure;
  const std::string words =
      StateWords(result, Game::Level::LevelTypeMethods::IsTime(levelType), compactWords, explainFigures);
  if (stateText) stateText->text = words;
  // The replaced object comes back as soon as there are no words, so the two take turns in the
  // same place.
  if (hiddenByState) hiddenByState->SetActive(words.empty());
}

std::string LevelButton::StateWords(const std::optional<Game::Results::Result>& result, bool isTime, bool compact,
                                    bool explain) {
  if (!result) return "";
  switch (result->State) {
    case ResultState::Started: {
      // The attempt under way: one past those judged, the fourth at most.
      const int32_t attempt = std::clamp(result->Attempts + 1, 1, 4);
      // With 2 attempts judged this says "attempt 3 of 4"; with 4 judged the sum is 5 and the
      // clamp holds it at 4.
      return (compact ? "attempt " : "in progress, attempt ") + std::to_string(attempt) + " of 4";
    }
    case ResultState::Finished:
      // A compact button stays without words here even while `explain` is set, since its figure
      // already gives the result.
      if (!explain || compact) return "";
      if (isTime) return "won in " + Game::Utils::TimeMsecFormat::Format(result->TimeMsec);
      return "won in " + std::to_string(result->Attempts) + (result->Attempts == 1 ? " attempt" : " attempts");
    case ResultState::Lost:
      // A loss has no figure, so a compact button says it in words whether or not `explain` is
      // set.
      return explain || compact ? "lost" : "";
  }
  // Reached only by a state value outside the cases above, each of which returns.
  return "";
}

void LevelButton::OnClick() {
  if (levelButtons) levelButtons->ButtonClicked(*this);
}

}  // namespace MainMenu
