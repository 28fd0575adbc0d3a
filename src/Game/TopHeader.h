// TopHeader.h: the strip at the top of the game scene: level type and attempt labels, the menu
// and statistics buttons, and its slide in and out.
#pragma once

#include <string>

#include "Game/Board/BoardHeader.h"
#include "platform/Component.h"
#include "platform/RichText.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace Game {

class GameController;
class SceneController;

class TopHeader : public platform::Component, public Board::BoardHeader {
 public:
  static constexpr float kSlideDuration = 0.5f;

  // Set in the scene.
  platform::RichText* label1 = nullptr;  // the level type's label
  platform::RichText* label2 = nullptr;  // the attempt counter
  GameController* gameController = nullptr;
  SceneController* sceneController = nullptr;

  // From the start of the board's end-of-game sequence until the statistics have opened.
  bool buttonsDisabled = false;

  void SetLabels(const std::string& text1, const std::string& text2);
  // Leaves through the top edge: both anchors up by one parent height.
  void SlideToTop();
  // Placed just above the top edge, then back down to where the scene put it.
  void SlideFromTop();
  void Show();
  void Hide();
  void OnMainMenuClick();
  void OnStatisticsClick();
  void DisableButtons() override { buttonsDisabled = true; }
  void EnableButtons() { buttonsDisabled = false; }

 protected:
  void Awake() override;

 private:
  void Slide(float by, platform::Ease ease);

  platform::RectTransform* _rectTransform = nullptr;
  platform::Tween _slideMin, _slideMax;
};

}  // namespace Game
