// GuessDistributionRow.h: one bar of the statistics chart: label, bar, games count, percent.
#pragma once

#include "Game/Statistics/StatisticsDistributionItem.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ui.h"

namespace Engine::Colors {
class Colors;
}

namespace Game::Statistics {

class GuessDistributionRow : public platform::Component {
 public:
  // The count moves inside the bar from this fraction of the track on.
  static constexpr float kCountInsideFrom = 0.1f;
  static constexpr float kCountInset = 10;  // canvas units between the count and the bar's end
  // A label wider than one character (a time bucket) gets this room.
  static constexpr platform::Vec2 kWideLabelSize{90, 50};
  static constexpr float kWideLabelBarLeft = 100;

  // Set in the template.
  platform::Text* labelLabel = nullptr;
  platform::Text* percentLabel = nullptr;
  platform::Text* gamesLabel = nullptr;
  platform::Image* filledBar = nullptr;
  platform::RectTransform* labelRect = nullptr;
  platform::RectTransform* barRect = nullptr;
  platform::RectTransform* percentRect = nullptr;
  // The count's colour inside the bar and beside it.
  platform::Color countOnBarColor{1, 1, 1, 1};
  platform::Color countBesideBarColor{0, 0, 0, 1};

  explicit GuessDistributionRow(const Engine::Colors::Colors& colors) : _colors(colors) {}  // the start scene's

  void SetData(const StatisticsDistributionItem& item);

 private:
  const Engine::Colors::Colors& _colors;
};

}  // namespace Game::Statistics
