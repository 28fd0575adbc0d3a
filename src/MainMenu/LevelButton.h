// LevelButton.h: one level button: today's puzzle of one level type and its state.
#pragma once

#include <optional>
#include <string>

#include "Game/Level/LevelType.h"
#include "Game/Results/Result.h"
#include "Game/StartObjects.h"
#include "platform/Component.h"
#include "platform/Ui.h"

namespace Engine::Colors {
class Colors;
}

namespace MainMenu {

class LevelButtons;

class LevelButton : public platform::Component {
 public:
  explicit LevelButton(const Game::StartObjects& start);

  // Set in the scene.
  platform::Text* attemptsText = nullptr;   // the result figure under the icon
  platform::Image* buttonImage = nullptr;   // background, tinted by state
  platform::Image* iconImage = nullptr;     // state icon
  platform::Image::Icon playSprite = platform::Image::Icon::Play;
  platform::Image::Icon finishedSprite = platform::Image::Icon::Check;
  platform::Image::Icon lostSprite = platform::Image::Icon::Cross;
  Game::Level::LevelType levelType = Game::Level::LevelType::Tutorial8;
  platform::Text* stateText = nullptr;          // the state in words; optional
  platform::GameObject* hiddenByState = nullptr;  // what the words take the place of (a subtitle); optional
  bool compactWords = false;  // a small button: only what its figure does not say

  LevelButtons* levelButtons = nullptr;  // set by the group when it is created
  bool explainFigures = false;           // set by the group for a new player's first days

  // "won in 2 attempts", "won in 01:23.4", "lost", "in progress, attempt 3 of 4" ("attempt 3 of
  // 4" when compact); empty for a puzzle not begun. A puzzle in progress always says so; an
  // ended one only while `explain` (a compact button's figure says it then, with the legend).
  static std::string StateWords(const std::optional<Game::Results::Result>& result, bool isTime, bool compact,
                                bool explain);

  // A started puzzle looks like one not yet begun; `result` is absent when never started.
  void SetResult(const std::optional<Game::Results::Result>& result);
  void OnClick();

 protected:
  void Awake() override;

 private:
  Engine::Colors::Colors* _colors;  // the start scene's; never null
};

}  // namespace MainMenu
