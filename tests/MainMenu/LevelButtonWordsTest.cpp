// LevelButtonWordsTest.cpp: a level button's state in words, and when the menu explains its figures.
#include <gtest/gtest.h>

#include "MainMenu/LevelButton.h"
#include "MainMenu/LevelButtons.h"
#include "MainMenu/MenuRun.h"
#include "support/Fixtures.h"

namespace {

using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultState;
using MainMenu::LevelButton;

// Checks the words on a level button, first through the static rule StateWords and then on a
// running menu. A puzzle in progress is described in every case, a loss when the button is compact
// or figures are being explained, and a win only on a full-size button while they are explained.
// ExplainFigures grants that explanation while the stored results cover at most three different
// days. On the menu, compact buttons keep their figure and a legend explains it.
TEST(LevelButtonWordsTest, EachStateInWords) {
  // The stored number counts attempts already judged, so the words show one more: 0 stored is
  // attempt 1, and 2 stored is attempt 3.
  const Result started(LevelType::Normal12, 21, ResultState::Started, 0, 0, {0});
  const Result third(LevelType::Normal12, 21, ResultState::Started, 5000, 2, {4, 6});
  const Result won(LevelType::Normal12, 21, ResultState::Finished, 5000, 2, {4, 12});
  const Result wonAtOnce(LevelType::Normal12, 21, ResultState::Finished, 5000, 1, {12});
  const Result timed(LevelType::Time12, 21, ResultState::Finished, 83456, 3, {4, 7, 12});
  const Result lost(LevelType::Normal15, 21, ResultState::Lost, 64000, 4, {3, 5, 5, 6});
  const struct {
    std::optional<Result> result;
    // On a time level a win is told by its time instead of its attempts. Compact shortens the
    // progress words and leaves a win to its figure.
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

// Counts different days, not results, and an empty list is still within the limit.
TEST(LevelButtonWordsTest, FiguresAreExplainedDuringThreeDaysOfResults) {
  std::vector<Result> results;
  EXPECT_TRUE(MainMenu::LevelButtons::ExplainFigures(results));
  for (int32_t day : {20, 20, 21, 22}) {  // two results on day 20 count as one day
    // The first result of day 20 is a tutorial and the second a normal level, so the two differ in
    // type and not just in position.
    results.push_back(Result(day == 20 && !results.empty() ? LevelType::Normal12 : LevelType::Tutorial8, day,
                             ResultState::Finished, 1000, 1, {8}));
    EXPECT_TRUE(MainMenu::LevelButtons::ExplainFigures(results)) << day;
  }
  // A puzzle merely opened counts as a day too: with 20, 21 and 22 this makes four, and the
  // explanations end.
  results.push_back(Result(LevelType::Tutorial8, 23, ResultState::Started, 0, 0, {0}));
  EXPECT_FALSE(MainMenu::LevelButtons::ExplainFigures(results)) << "a fourth day";
}

}  // namespace

namespace {

using namespace menu_testing;

// On the real menu: the words under the buttons and the legends of their figures.
class LevelButtonWordsMenuTest : public ::testing::Test {
 protected:
  // The results are stored before the menu opens, so its buttons find them from the start. Two
  // seconds are then stepped because the button group stays hidden for the first 1.5 s.
  std::unique_ptr<MenuRun> Run(const std::vector<Result>& results) {
    auto run = std::make_unique<MenuRun>(dir.path(), telemetry, At("2026-12-20T10:00:00"), Consent::Personalized);
    for (const auto& r : results) run->results().Add(r);
    run->Open();
    run->StepSeconds(2);
    return run;
  }
  // A missing legend records a failure before returning false, so a test that expects a hidden
  // legend cannot pass merely because there is none.
  static bool Shown(const MainMenu::LevelButtons& group, bool timed) {
    for (const auto& legend : group.figureLegends)
      if (legend.timed == timed) return legend.object->activeSelf();
    ADD_FAILURE() << "no legend";
    return false;
  }
  testing_support::TempDir dir;
  SilentTelemetry telemetry;
};

// All three results belong to level 21, the level of this date, so the player is on a first day
// and figures are explained. The tutorial button is full-size and uses words, while the two normal
// ones are compact.
TEST_F(LevelButtonWordsMenuTest, ANewPlayersWinsAreExplainedAndAPuzzleInProgressSaysSo) {
  auto run = Run({Result(LevelType::Normal12, 21, ResultState::Finished, 41000, 3, {5, 9, 12}),
                  Result(LevelType::Tutorial8, 21, ResultState::Finished, 9000, 2, {4, 8}),
                  Result(LevelType::Normal18, 21, ResultState::Started, 5000, 1, {6})});
  EXPECT_EQ(run->button(LevelType::Tutorial8).stateText->text, "won in 2 attempts");
  EXPECT_FALSE(run->button(LevelType::Tutorial8).hiddenByState->activeSelf()) << "the words take the subtitle's place";
  EXPECT_EQ(run->button(LevelType::Normal12).attemptsText->text, "3") << "the figure stays as it was";
  // One judged attempt is stored, so the second is under way. The short form without "in progress"
  // shows that this button is compact.
  EXPECT_EQ(run->button(LevelType::Normal18).stateText->text, "attempt 2 of 4");
  EXPECT_EQ(run->button(LevelType::Normal18).attemptsText->text, "");
  EXPECT_TRUE(Shown(run->levelButtons(), false)) << "a classic win to explain";
  EXPECT_FALSE(Shown(run->levelButtons(), true)) << "no timed figure today";
}

TEST_F(LevelButtonWordsMenuTest, APlayerOfManyDaysSeesTheFiguresAlone) {
  std::vector<Result> results;
  // Seven different days are well past the limit of three. Only day 21 is the level on show; the
  // earlier six just make the player experienced.
  for (int32_t day = 15; day <= 21; ++day)
    results.push_back(Result(LevelType::Time12, day, ResultState::Finished, 83456, 1, {12}));
  results.push_back(Result(LevelType::Normal15, 21, ResultState::Started, 0, 0, {0}));
  auto run = Run(results);
  // 83456 ms is 1 minute, 23 seconds and 456 ms, cut to 4 tenths.
  EXPECT_EQ(run->button(LevelType::Time12).attemptsText->text, "01:23.4");
  EXPECT_EQ(run->button(LevelType::Time12).stateText->text, "");
  // The timed win is on screen, yet its legend stays hidden because the days have run out.
  EXPECT_FALSE(Shown(run->levelButtons(), true));
  EXPECT_EQ(run->button(LevelType::Normal15).stateText->text, "attempt 1 of 4") << "in progress still says so";
}

}  // namespace
