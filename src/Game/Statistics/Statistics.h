// Statistics.h: the figures of one level type, computed from its results.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Statistics/StatisticsDistributionItem.h"

namespace Game::Statistics {

struct Statistics {
  int32_t Played = 0;
  int32_t Win = 0;
  int32_t WinPercent = 0;  // whole percent of Played, ties to even; 0 when nothing was played
  int32_t CurrentStreak = 0;
  int32_t MaxStreak = 0;
  std::vector<StatisticsDistributionItem> AttemptsDistribution;  // "1".."4"
  std::vector<StatisticsDistributionItem> TimeDistribution;      // six time buckets

  bool operator==(const Statistics&) const = default;
};

}  // namespace Game::Statistics
