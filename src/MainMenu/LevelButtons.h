// LevelButtons.h: the group of level buttons with the countdown to the next puzzles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MainMenu/AnchorSlide.h"
#include "Game/Results/Result.h"
#include "Game/StartObjects.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace Game::Level {
class LevelTimer;
}
namespace Game::Results {
class ResultsManager;
}

namespace MainMenu {

class LevelButton;
class MainMenuController;

class LevelButtons : public platform::Component {
 public:
  static constexpr float kSlideDuration = 0.5f;
  // The countdown is refreshed this often (real seconds): by time, not frames, since a resting
  // window's step stands for several frames.
  static constexpr float kCountdownSeconds = 0.1f;
  static constexpr size_t kExplainDays = 3;  // days of results during which the buttons explain their figures

  explicit LevelButtons(const Game::StartObjects& start);

  // Set in the scene.
  platform::Text* nextPuzzlesText = nullptr;
  std::string nextPuzzlesCaption = "Next puzzles in ";  // put before the hh:mm:ss countdown
  MainMenuController* mainMenuController = nullptr;
  // What a won button's figure means, for the normal or the timed group: shown in a new
  // player's first days while a button of its group shows a figure.
  struct FigureLegend {
    platform::GameObject* object = nullptr;
    bool timed = false;
  };
  std::vector<FigureLegend> figureLegends;

  // Today's level number, the same for every level type; read when the group is shown, moved on
  // by the daily change while the menu is open.
  int32_t level = 0;

  void ButtonClicked(LevelButton& levelButton);
  void Hide();
  void Show();
  void SlideToLeft(platform::Ease ease);
  // From anchors (-2, -1) to (0, 1).
  void SlideFromLeft(platform::Ease ease);
  // From anchors (2, 3) to (0, 1), cubic ease-out.
  void SlideFromRight();
  void UpdateButtons();

  const std::vector<LevelButton*>& levelButtons() const { return _levelButtons; }

  // A new player: results on no more than kExplainDays days (level numbers), all types together.
  static bool ExplainFigures(const std::vector<Game::Results::Result>& results);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  platform::RectTransform* _rectTransform = nullptr;
  // The start scene's, given when the scene is built; never null.
  Game::Level::LevelTimer* _levelTimer;
  Game::Results::ResultsManager* _resultsManager;
  std::vector<LevelButton*> _levelButtons;  // hierarchy order
  // The level, the countdown and the buttons from the clock and the results as they are now; run
  // as the group is shown, before it is first drawn, so that no frame shows the layout's stand-ins.
  void Refresh();

  float _sinceRefresh = 0;
  float _untilTick = 0;  // real seconds from the last refresh to the countdown's next second
  AnchorSlide _slide{AnchorSlide::Axis::X};
};

}  // namespace MainMenu
