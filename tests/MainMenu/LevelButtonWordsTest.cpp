// LevelButtonWordsTest.cpp: a level button's state in words, and when the menu explains its figures.
#include <gtest/gtest.h>

#include "MainMenu/LevelButton.h"
#include "MainMenu/LevelButtons.h"

namespace {

using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultState;
using MainMenu::LevelButton;

TEST(LevelButtonWordsTest, EachStateInWords) {
  const Result started(LevelType::Normal12, 21, ResultState::Started, 0, 0, {0});
  const Result third(LevelType::Normal12, 21, ResultState::Started, 5000, 2, {4, 6});
  const Result won(LevelType::Normal12, 21, ResultState::Finished, 5000, 2, {4, 12});
  const Result wonAtOnce(LevelType::Normal12, 21, ResultState::Finished, 5000, 1, {12});
  const Result timed(LevelType::Time12, 21, ResultState::Finished, 83456, 3, {4, 7, 12});
  const Result lost(LevelType::Normal15, 21, ResultState::Lost, 64000, 4, {3, 5, 5, 6});
  const struct {
    std::optional<Result> result;
    bool isTime, compact, explain;
    const char* words;
  } cases[] = {
      {std::nullopt, false, false, true, ""},
      {started, false, false, false, "in progress, attempt 1 of 4"},  // opened, nothing judged yet
      {third, false, false, false, "in progress, attempt 3 of 4"},    // in progress always says so
      {third, false, true, false, "attempt 3 of 4"},
      {won, false, false, true, "won in 2 attempts"},
      {wonAtOnce, false, false, true, "won in 1 attempt"},
      {won, false, false, false, ""},   // after the first days the figure is enough
      {won, false, true, true, ""},     // a small button's figure, explained by the legend
      {timed, true, false, true, "won in 01:23.4"},
      {lost, false, false, true, "lost"},
      {lost, false, true, false, "lost"},  // a lost small button has no figure to say it
      {lost, false, false, false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LevelButton::StateWords(c.result, c.isTime, c.compact, c.explain), c.words) << c.words;
}

TEST(LevelButtonWordsTest, FiguresAreExplainedDuringThreeDaysOfResults) {
  std::vector<Result> results;
  EXPECT_TRUE(MainMenu::LevelButtons::ExplainFigures(results));
  for (int32_t day : {20, 20, 21, 22}) {  // two results on day 20 count as one day
    results.push_back(Result(day == 20 && !results.empty() ? LevelType::Normal12 : LevelType::Tutorial8, day,
                             ResultState::Finished, 1000, 1, {8}));
    EXPECT_TRUE(MainMenu::LevelButtons::ExplainFigures(results)) << day;
  }
  results.push_back(Result(LevelType::Tutorial8, 23, ResultState::Started, 0, 0, {0}));
  EXPECT_FALSE(MainMenu::LevelButtons::ExplainFigures(results)) << "a fourth day";
}

}  // namespace
