// StatisticsCalculator.h: played, won, streaks and distributions of one level type.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Game/Results/Result.h"
#include "Game/Statistics/Statistics.h"

namespace Game::Statistics {

class StatisticsCalculator {
 public:
  // `results`: one level type's results by Level ascending (ResultsManager::GetAllResults);
  // `levelNumber`: the level being shown, whose Started result is "in progress", not lost.
  static Statistics Calculate(std::span<const Results::Result> results, int32_t levelNumber);

  // Largest-remainder rounding of each item's share of `games`, in place.
  static void CalculateDistributionPercent(int32_t games, std::vector<StatisticsDistributionItem>& distribution);

 private:
  struct WinAndPlayed {
    int32_t wins, played, winPercent;
  };
  struct Streaks {
    int32_t current, max;
  };
  static WinAndPlayed CalculateWinAndPlayed(std::span<const Results::Result> results, int32_t levelNumber,
                                            bool onlyPerfectWin);
  static Streaks CalculateStreaks(std::span<const Results::Result> results, int32_t levelNumber, bool onlyPerfectWin);
  static std::vector<StatisticsDistributionItem> CalculateAttemptsDistribution(
      std::span<const Results::Result> results, int32_t levelNumber);
  static std::vector<StatisticsDistributionItem> CalculateTimesDistribution(std::span<const Results::Result> results,
                                                                            int32_t levelNumber);
};

}  // namespace Game::Statistics
