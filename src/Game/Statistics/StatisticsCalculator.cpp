// StatisticsCalculator.cpp: the statistics of one level type, a pure function of its results.
#include "Game/Statistics/StatisticsCalculator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Game/Board/BoardModel.h"
#include "Game/Utils/Rounding.h"

namespace Game::Statistics {
using Results::Result;
using Results::ResultState;

namespace {
// Turns one level type's results into totals, streaks and two chart distributions, in separate
// passes that share no state. Calculate runs the passes and collects their output. The totals and
// streaks treat an unfinished result as lost unless it belongs to the shown level, while the
// distributions count finished results only. Both distributions hand their bucket counts to one
// rounding step, which fills in the percentages. The streak pass relies on the results being in
// ascending level order.
bool IsWin(const Result& r, bool onlyPerfectWin) {
  return r.State == ResultState::Finished && (!onlyPerfectWin || r.PerfectWin);
}

struct TimeBucket {
  const char* label;
  // Half-open ranges keep a time on a boundary out of two buckets: exactly 30 seconds belongs to
  // the second one only.
  float from, to;  // seconds, [from, to)
};
// The order here is the order of the chart's bars, and each range starts where the one before
// ends, so no time between them is lost.
constexpr TimeBucket kTimeBuckets[] = {
    {"< 00:30", 0, 30},    {"< 01:00", 30, 60},   {"< 01:30", 60, 90},
    {"< 02:00", 90, 120},  {"< 02:30", 120, 150}, {"> 02:30", 150, 2147483647.0f},
};
}  // namespace

Statistics StatisticsCalculator::Calculate(std::span<const Result> results, int32_t levelNumber) {
  Statistics s;
  // With false, a finished game is a win whether or not it was perfect.
  auto wp = CalculateWinAndPlayed(results, levelNumber, false);
  s.Win = wp.wins;
  s.Played = wp.played;
  s.WinPercent = wp.winPercent;
  auto streaks = CalculateStreaks(results, levelNumber, false);
  s.CurrentStreak = streaks.current;
  s.MaxStreak = streaks.max;
  s.AttemptsDistribution = CalculateAttemptsDistribution(results, levelNumber);
  s.TimeDistribution = CalculateTimesDistribution(results, levelNumber);
  return s;
}

StatisticsCalculator::WinAndPlayed StatisticsCalculator::CalculateWinAndPlayed(std::span<const Result> results,
                                                                               int32_t levelNumber,
                                                                               bool onlyPerfectWin) {
  int32_t wins = 0, played = 0;
  for (const Result& r : results) {
    switch (r.State) {
      case ResultState::Finished:
        ++played;
        if (IsWin(r, onlyPerfectWin)) ++wins;
        break;
      case ResultState::Lost: ++played; break;
      case ResultState::Started:
        // Today's puzzle in progress is not a game yet; an earlier day's unfinished one is lost.
        if (r.Level != levelNumber) ++played;
        break;
    }
  }
  int32_t percent = 0;
  // The guard avoids dividing by zero. 1 win in 8 games is exactly 12.5 and becomes 12, the even
  // neighbour.
  if (played > 0) percent = static_cast<int32_t>(Utils::Rounding::HalfEven(static_cast<double>(wins) / played * 100.0));
  return {wins, played, percent};
}

StatisticsCalculator::Streaks StatisticsCalculator::CalculateStreaks(std::span<const Result> results,
                                                                     int32_t levelNumber, bool onlyPerfectWin) {
  // The starting previousLevel has no effect on the first result, because current is still 0 when
  // the gap check resets it.
  int32_t current = 0, max = 0, previousLevel = 0;
  for (const Result& r : results) {
    // A day without a result breaks the run. Widened so that the largest level cannot overflow.
    if (static_cast<int64_t>(r.Level) != static_cast<int64_t>(previousLevel) + 1) current = 0;
    switch (r.State) {
      case ResultState::Lost: current = 0; break;
      case ResultState::Finished:
        if (IsWin(r, onlyPerfectWin))
          ++current;
        else
          current = 0;
        break;
      case ResultState::Started:
        // The shown level in progress neither extends nor ends the run: with 5 and 6 won and 7
        // just started, the current streak stays 2.
        if (r.Level != levelNumber) current = 0;
        break;
    }
    // Taken after every result, so a run that is broken later still counts towards the maximum.
    max = std::max(max, current);
    previousLevel = r.Level;
  }
  return {current, max};
}

std::vector<StatisticsDistributionItem> StatisticsCalculator::CalculateAttemptsDistribution(
    std::span<const Result> results, int32_t levelNumber) {
  constexpr int32_t kAttempts = Board::BoardModel::kAttempts;
  std::vector<StatisticsDistributionItem> items(kAttempts);
  // Index i stands for i + 1 attempts; the loop below subtracts 1 to find the bucket again.
  for (int i = 0; i < kAttempts; ++i) items[static_cast<size_t>(i)].Label = std::to_string(i + 1);
  int32_t games = 0;
  for (const Result& r : results) {
    if (r.State != ResultState::Finished) continue;
    // Play never finishes outside 1..4 attempts; such a stored record is left out of the chart
    // (and of its total, so the bars still add up to 100).
    if (r.Attempts < 1 || r.Attempts > kAttempts) continue;
    auto& item = items[static_cast<size_t>(r.Attempts - 1)];
    ++item.Games;
    if (r.Level == levelNumber) item.Last = true;
    ++games;
  }
  CalculateDistributionPercent(games, items);
  return items;
}

std::vector<StatisticsDistributionItem> StatisticsCalculator::CalculateTimesDistribution(
    std::span<const Result> results, int32_t levelNumber) {
  std::vector<StatisticsDistributionItem> items;
  items.reserve(std::size(kTimeBuckets));
  for (const TimeBucket& b : kTimeBuckets) items.push_back({b.label, 0, 0, false});
  int32_t games = 0;
  for (const Result& r : results) {
    if (r.State != ResultState::Finished) continue;
    // The division is in floating point to keep the milliseconds: 29999 stays below 30 and lands
    // in the first bucket.
    const float seconds = static_cast<float>(r.TimeMsec) / 1000.0f;
    for (size_t i = 0; i < items.size(); ++i) {
      if (kTimeBuckets[i].from <= seconds && seconds < kTimeBuckets[i].to) {
        ++items[i].Games;
        if (r.Level == levelNumber) items[i].Last = true;
      }
    }
    ++games;
  }
  CalculateDistributionPercent(games, items);
  return items;
}

void StatisticsCalculator::CalculateDistributionPercent(int32_t games,
                                                        std::vector<StatisticsDistributionItem>& distribution) {
  // Without games the percentages keep their initial 0, and the division below is never reached.
  if (games == 0) return;
  std::vector<std::pair<double, size_t>> remainders;
  remainders.reserve(distribution.size());
  int64_t sum = 0;
  for (size_t i = 0; i < distribution.size(); ++i) {
    const double exact = static_cast<double>(distribution[i].Games) / games * 100.0;
    // Rounding down first leaves points to hand out: three buckets with one game each get 33, a
    // sum of 99 with 1 missing.
    const double whole = std::floor(exact);
    distribution[i].Percent = static_cast<int32_t>(whole);
    sum += distribution[i].Percent;
    remainders.emplace_back(exact - whole, i);
  }
  if (sum >= 100) return;
  // The largest fractions come first. A stable sort keeps chart order among equal ones, so in the
  // 33, 33, 33 case the first bucket becomes 34.
  std::stable_sort(remainders.begin(), remainders.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  int64_t missing = 100 - sum;
  for (size_t k = 0; k < remainders.size() && missing > 0; ++k, --missing) ++distribution[remainders[k].second].Percent;
}

}  // namespace Game::Statistics
