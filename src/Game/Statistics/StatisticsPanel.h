// StatisticsPanel.h: the statistics dialog of the game scene: the puzzle's result so far, the
// figures and chart of its level type, and sharing a won result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Engine/Dialog/BaseDialog.h"
#include "Game/Level/LevelType.h"
#include "Game/Results/Result.h"
#include "Game/StartObjects.h"
#include "Game/Statistics/Statistics.h"
#include "platform/Ui.h"

namespace Game::Statistics {

class GuessDistribution;
class StatisticsPanelButton;

class StatisticsPanel : public Engine::Dialog::BaseDialog {
 public:
  static constexpr const char* kShareSubject = "Tintorix";
  static constexpr float kNormalBodyHeight = 620;  // with both buttons; a time level adds 100
  static constexpr float kTimeBodyHeight = 720;

  explicit StatisticsPanel(const StartObjects& start);

  // Set in the scene.
  platform::RectTransform* content = nullptr;  // the dialog body; its height follows the buttons
  platform::Text* label = nullptr;             // the title
  platform::Text* resultLabel = nullptr;
  platform::Text* resultValue = nullptr;
  platform::Text* playedValue = nullptr;
  platform::Text* winValue = nullptr;
  platform::Text* winPercentValue = nullptr;
  platform::Text* currentStreakValue = nullptr;
  platform::Text* bestStreakValue = nullptr;
  GuessDistribution* guessDistribution = nullptr;
  StatisticsPanelButton* shareButton = nullptr;
  StatisticsPanelButton* playButton = nullptr;

  void Show(Level::LevelType levelType, int32_t levelNumber);
  void OnClose();
  void OnShare();
  // The plain-text summary handed to the share sheet; needs a result.
  std::string GetShareText() const;

  const std::optional<Results::Result>& result() const { return _result; }
  const Statistics& statistics() const { return _statistics; }

 protected:
  void Awake() override;

 private:
  using BaseDialog::Show;
  void ShowButtons(bool showShareButton, bool showPlayButton);
  std::string WebAddress() const;

  // The start scene's, given when the scene is built; never null.
  StatsClient::StatsSender* _statsSender;
  Results::ResultsManager* _resultsManager;
  std::optional<Results::Result> _result;
  Statistics _statistics;
  Level::LevelType _levelType = Level::LevelType::Tutorial8;
  int32_t _levelNumber = 0;
};

}  // namespace Game::Statistics
