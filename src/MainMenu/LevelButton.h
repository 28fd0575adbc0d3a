// LevelButton.h: one level button: today's puzzle of one level type and its state.
#pragma once

#include <optional>

#include "Game/Level/LevelType.h"
#include "Game/Results/Result.h"
#include "platform/Component.h"
#include "platform/Ui.h"

namespace Engine::Colors {
class Colors;
}

namespace MainMenu {

class LevelButtons;

class LevelButton : public platform::Component {
 public:
  // Set in the scene.
  platform::Text* attemptsText = nullptr;   // the result figure under the icon
  platform::Image* buttonImage = nullptr;   // background, tinted by state
  platform::Image* iconImage = nullptr;     // state icon
  platform::Image::Icon playSprite = platform::Image::Icon::Play;
  platform::Image::Icon finishedSprite = platform::Image::Icon::Check;
  platform::Image::Icon lostSprite = platform::Image::Icon::Cross;
  Game::Level::LevelType levelType = Game::Level::LevelType::Tutorial8;

  LevelButtons* levelButtons = nullptr;  // set by the group when it is created

  // A started puzzle looks like one not yet begun; `result` is absent when never started.
  void SetResult(const std::optional<Game::Results::Result>& result);
  void OnClick();

 protected:
  void Awake() override;

 private:
  Engine::Colors::Colors* _colors = nullptr;
};

}  // namespace MainMenu
