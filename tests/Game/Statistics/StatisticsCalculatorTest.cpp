// StatisticsCalculatorTest.cpp: figures and distributions of one level type, as tables of cases.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "Game/Statistics/StatisticsCalculator.h"

using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultState;
using Game::Statistics::Statistics;
using Game::Statistics::StatisticsCalculator;
using Game::Statistics::StatisticsDistributionItem;

namespace {

// Hand-made lists of results go through StatisticsCalculator, and the counts, streaks and two bar
// charts that come back are compared with figures worked out by hand. R builds one result, while
// Percents, Games and LastIndex reduce a chart to plain values that a single expectation can
// compare. The level number passed to Calculate matters as much as the list: it decides whether a
// started result is still in progress or counts as played, and which bar carries Last. The final
// test replaces the tables with generated results and checks only the sum of the bars.
constexpr ResultState S = ResultState::Started, F = ResultState::Finished, L = ResultState::Lost;

// The defaults put a win in the second bar of both charts: 2 attempts, and 40000 ms, which lies
// between 30 and 60 seconds. Tests that care only about streaks or counts can leave them out.
Result R(int level, ResultState state, int attempts = 2, int timeMsec = 40000) {
  return Result(LevelType::Normal12, level, state, timeMsec, attempts, {0});
}

// Keeps the order of the bars, so comparing with a plain vector also checks that each figure
// stands in its own bucket.
std::vector<int> Percents(const std::vector<StatisticsDistributionItem>& items) {
  std::vector<int> out;
  for (auto& i : items) out.push_back(i.Percent);
  return out;
}
std::vector<int> Games(const std::vector<StatisticsDistributionItem>& items) {
  std::vector<int> out;
  for (auto& i : items) out.push_back(i.Games);
  return out;
}
// Returns -1 when no bar is marked. A second mark records a failure but does not stop the loop, so
// the later index is returned.
int LastIndex(const std::vector<StatisticsDistributionItem>& items) {
  int found = -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Last) {
      EXPECT_EQ(found, -1) << "two items carry Last";
      found = static_cast<int>(i);
    }
  return found;
}

// In the first case, levels 4 to 6 give the maximum of 3. The missing level 7 breaks the run,
// level 8 starts a new one, and level 9, still in progress on its own day, leaves the current
// streak at 1.
TEST(StatisticsCalculator, Streaks) {
  struct Case {
    const char* name;
    std::vector<Result> results;
    // The day being shown, which may lie beyond the last result: with wins on 1 to 3 and level 10,
    // the current streak is still 3.
    int levelNumber, current, max;
  } cases[] = {
      {"the worked example", {R(1, F), R(2, F), R(3, L), R(4, F), R(5, F), R(6, F), R(8, F), R(9, S)}, 9, 1, 3},
      {"empty", {}, 1, 0, 0},
      {"days after the last result do not reset", {R(1, F), R(2, F), R(3, F)}, 10, 3, 3},
      {"a first result after a gap", {R(5, F)}, 5, 1, 1},
      {"today in progress neither breaks nor extends", {R(1, F), R(2, F), R(3, S)}, 3, 2, 2},
      {"an earlier day left started breaks", {R(1, F), R(2, S), R(3, F)}, 3, 1, 1},
      {"a loss ends it", {R(1, F), R(2, F), R(3, L)}, 3, 0, 2},
      {"largest level number", {R(2147483646, F), R(2147483647, F)}, 2147483647, 2, 2},
  };
  for (const Case& c : cases) {
    Statistics s = StatisticsCalculator::Calculate(c.results, c.levelNumber);
    EXPECT_EQ(s.CurrentStreak, c.current) << c.name;
    EXPECT_EQ(s.MaxStreak, c.max) << c.name;
  }
}

TEST(StatisticsCalculator, PlayedWinAndHalfEvenPercent) {
  // wins of played: 1/8 = 12.5, 3/8 = 37.5, 5/8 = 62.5, 7/8 = 87.5, 1/3, 2/3.
  struct Case {
    int wins, losses, percent;
  } cases[] = {{1, 7, 12}, {3, 5, 38}, {5, 3, 62}, {7, 1, 88}, {1, 2, 33}, {2, 1, 67}, {0, 3, 0}, {4, 0, 100}};
  // Wins take the first levels and losses follow, so after the loops level is one past the last
  // result and nothing counts as in progress. The exact halves go to the even neighbour: 12.5
  // gives 12 but 37.5 gives 38.
  for (const Case& c : cases) {
    std::vector<Result> results;
    int level = 1;
    for (int i = 0; i < c.wins; ++i) results.push_back(R(level++, F));
    for (int i = 0; i < c.losses; ++i) results.push_back(R(level++, L));
    Statistics s = StatisticsCalculator::Calculate(results, level);
    EXPECT_EQ(s.Played, c.wins + c.losses);
    EXPECT_EQ(s.Win, c.wins);
    EXPECT_EQ(s.WinPercent, c.percent) << c.wins << " of " << c.wins + c.losses;
  }

  // The only result is today's unfinished one, so nothing counts as played and the percentage must
  // come out as 0 without dividing by zero.
  Statistics today = StatisticsCalculator::Calculate(std::vector<Result>{R(4, S)}, 4);
  EXPECT_EQ(today.Played, 0);
  EXPECT_EQ(today.WinPercent, 0);
  // Once its day has passed, a started level counts as played but not won: one win of two is 50.
  // It adds nothing to the chart, where only the win in 2 attempts appears.
  Statistics earlier = StatisticsCalculator::Calculate(std::vector<Result>{R(3, S), R(4, F)}, 4);
  EXPECT_EQ(earlier.Played, 2);
  EXPECT_EQ(earlier.WinPercent, 50);
  EXPECT_EQ(Games(earlier.AttemptsDistribution), (std::vector<int>{0, 1, 0, 0}));
}

// Shares are cut to whole percents, then the missing points go one each to the largest remainders.
// For 1, 2, 3, 1 of 7 the cut shares 14, 28, 42, 14 make 98, so the two points go to 42.86 and
// 28.57, giving 43 and 29.
TEST(StatisticsCalculator, LargestRemainderPercentages) {
  struct Case {
    std::vector<int> games;
    std::vector<int> percents;
  } cases[] = {
      {{1, 1, 1, 0}, {34, 33, 33, 0}},  // equal remainders: the earlier bucket wins
      {{1, 2, 3, 1}, {14, 29, 43, 14}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
      {{0, 5, 0, 0}, {0, 100, 0, 0}},
      {{1, 1, 1, 1, 1, 1}, {17, 17, 17, 17, 16, 16}},
      {{2, 1, 0, 0, 0, 3}, {33, 17, 0, 0, 0, 50}},
  };
  for (const Case& c : cases) {
    std::vector<StatisticsDistributionItem> items(c.games.size());
    int total = 0;
    // The assignment runs first, then its value is added, so one statement fills the bar and the
    // total.
    for (size_t i = 0; i < items.size(); ++i) total += items[i].Games = c.games[i];
    StatisticsCalculator::CalculateDistributionPercent(total, items);
    EXPECT_EQ(Percents(items), c.percents);
  }
}

// A bucket's upper border belongs to the next one: 29999 ms is in the first, 30000 in the second.
// Exactly 150000 ms already falls in the last bucket.
TEST(StatisticsCalculator, TimeBucketsAndTheirBorders) {
  struct Case {
    int timeMsec, bucket;
  } cases[] = {{0, 0},          {29999, 0},        {30000, 1},        {45000, 1},       {59999, 1},
               {60000, 2},      {90000, 3},        {120000, 4},       {149999, 4},      {150000, 5},
               {INT32_MAX, 5}};
  const char* labels[] = {"< 00:30", "< 01:00", "< 01:30", "< 02:00", "< 02:30", "> 02:30"};
  for (const Case& c : cases) {
    Statistics s = StatisticsCalculator::Calculate(std::vector<Result>{R(7, F, 2, c.timeMsec)}, 7);
    ASSERT_EQ(s.TimeDistribution.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.TimeDistribution[static_cast<size_t>(i)].Label, labels[i]);
    EXPECT_EQ(LastIndex(s.TimeDistribution), c.bucket) << c.timeMsec;
    // With a single win, its bucket holds the whole chart.
    EXPECT_EQ(s.TimeDistribution[static_cast<size_t>(c.bucket)].Percent, 100) << c.timeMsec;
  }
}

TEST(StatisticsCalculator, DistributionsCountWinsAndMarkTheShownLevel) {
  std::vector<Result> results = {R(1, F, 1, 20000), R(2, F, 4, 200000), R(3, L, 4), R(4, S), R(5, F, 2, 45000),
                                 R(6, F, 2, 31000), R(7, F, 9, 10000)};  // 9 attempts: a record play cannot make
  Statistics s = StatisticsCalculator::Calculate(results, 5);
  // The win with 9 attempts has no bar here and is also left out of the total, so the percentages
  // are of 4 wins. The time chart still counts it, and its shares are of 5.
  EXPECT_EQ(Games(s.AttemptsDistribution), (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(Percents(s.AttemptsDistribution), (std::vector<int>{25, 50, 0, 25}));
  EXPECT_EQ(LastIndex(s.AttemptsDistribution), 1);
  EXPECT_EQ(Games(s.TimeDistribution), (std::vector<int>{2, 2, 0, 0, 0, 1}));
  EXPECT_EQ(Percents(s.TimeDistribution), (std::vector<int>{40, 40, 0, 0, 0, 20}));
  EXPECT_EQ(LastIndex(s.TimeDistribution), 1);

  // Level 3 was lost, so neither chart has a bar to mark, although the list holds wins from other
  // days.
  Statistics lostToday = StatisticsCalculator::Calculate(results, 3);
  EXPECT_EQ(LastIndex(lostToday.AttemptsDistribution), -1);
  EXPECT_EQ(LastIndex(lostToday.TimeDistribution), -1);

  Statistics none = StatisticsCalculator::Calculate(std::vector<Result>{}, 1);
  // Without results both charts keep their full set of labelled bars, all at zero, instead of
  // being empty.
  EXPECT_EQ(none, (Statistics{0, 0, 0, 0, 0,
                              {{"1", 0, 0, false}, {"2", 0, 0, false}, {"3", 0, 0, false}, {"4", 0, 0, false}},
                              {{"< 00:30", 0, 0, false}, {"< 01:00", 0, 0, false}, {"< 01:30", 0, 0, false},
                               {"< 02:00", 0, 0, false}, {"< 02:30", 0, 0, false}, {"> 02:30", 0, 0, false}}}));
}

// Any mix of wins gives bars that add up to exactly 100.
TEST(StatisticsCalculator, PercentagesAlwaysAddUpToAHundred) {
  // A fixed seed with unsigned wraparound keeps the generator free of outside state.
  uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 300; ++round) {
    std::vector<Result> results;
    int n = 1 + static_cast<int>(next() % 60);
    for (int level = 1; level <= n; ++level)
      results.push_back(R(level, next() % 4 ? F : L, 1 + static_cast<int>(next() % 4), static_cast<int>(next() % 200000)));
    Statistics s = StatisticsCalculator::Calculate(results, n);
    // Without a win the bars are all zero and add up to 0, not 100.
    if (s.Win == 0) continue;
    auto a = Percents(s.AttemptsDistribution), t = Percents(s.TimeDistribution);
    EXPECT_EQ(std::accumulate(a.begin(), a.end(), 0), 100);
    EXPECT_EQ(std::accumulate(t.begin(), t.end(), 0), 100);
  }
}

}  // namespace
