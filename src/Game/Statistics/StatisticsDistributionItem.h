// StatisticsDistributionItem.h: one bar of a distribution chart.
#pragma once

#include <cstdint>
#include <string>

namespace Game::Statistics {

struct StatisticsDistributionItem {
  std::string Label;
  int32_t Games = 0;    // won games in this bucket
  int32_t Percent = 0;  // of all won games; a distribution's percentages add up to 100
  bool Last = false;    // the shown level's win fell in this bucket

  bool operator==(const StatisticsDistributionItem&) const = default;
};

}  // namespace Game::Statistics
