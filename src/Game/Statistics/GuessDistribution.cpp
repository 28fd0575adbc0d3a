// GuessDistribution.cpp: rebuilding the chart's rows.
#include "Game/Statistics/GuessDistribution.h"

#include "Game/Statistics/GuessDistributionRow.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Game::Statistics {

void GuessDistribution::ShowDistibution(const std::string& caption,
                                        const std::vector<StatisticsDistributionItem>& distribution) {
  if (label) label->text = caption;
  // Destruction is deferred to the end of the frame; the old rows leave the list now, so a
  // second opening in the same frame still shows one set.
  for (GuessDistributionRow* row : _rows) platform::Destroy(row->gameObject());
  _rows.clear();
  if (!rowsParent || !guessDistributionRowTemplate) {
    platform::Log().error("{}: the chart needs its rows' parent and template", gameObject().Path());
    return;
  }
  for (size_t i = 0; i < distribution.size(); ++i) {
    auto& object = runtime().Instantiate(*rowsParent, "Row " + std::to_string(i + 1), guessDistributionRowTemplate);
    auto* row = object.GetComponent<GuessDistributionRow>();
    if (auto* rect = object.GetComponent<platform::RectTransform>())
      rect->anchoredPosition.y = -static_cast<float>(i) * static_cast<float>(rowStep);
    if (!row) continue;
    _rows.push_back(row);
    row->SetData(distribution[i]);
  }
}

}  // namespace Game::Statistics
