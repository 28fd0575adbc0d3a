// GuessDistribution.h: the bar chart of the statistics panel, one row per distribution item.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Game/Statistics/StatisticsDistributionItem.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace Game::Statistics {

class GuessDistributionRow;

class GuessDistribution : public platform::Component {
 public:
  using RowTemplate = std::function<void(platform::GameObject&)>;

  // Set in the scene.
  RowTemplate guessDistributionRowTemplate;  // builds a row with its GuessDistributionRow
  platform::GameObject* rowsParent = nullptr;
  platform::Text* label = nullptr;  // the caption above the chart
  int32_t rowStep = 50;             // canvas units between the tops of neighbouring rows

  // Replaces the rows shown by one row per item, top to bottom.
  void ShowDistibution(const std::string& caption, const std::vector<StatisticsDistributionItem>& distribution);

  const std::vector<GuessDistributionRow*>& rows() const { return _rows; }

 private:
  std::vector<GuessDistributionRow*> _rows;
};

}  // namespace Game::Statistics
