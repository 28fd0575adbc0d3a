// LevelButtonsTest.cpp: the level buttons' states from stored results and the daily change
// while the menu is open, on the real menu scene.
#include <gtest/gtest.h>

#include <chrono>

#include "Engine/Colors/Colors.h"
#include "Game/Level/LevelTypeMethods.h"
#include "MainMenu/MenuRun.h"
#include "platform/DrawList.h"
#include "platform/FontMetrics.h"
#include "support/Fixtures.h"

using namespace menu_testing;
using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultState;
using platform::Image;

namespace {

class LevelButtonsTest : public ::testing::Test {
 protected:
  std::unique_ptr<MenuRun> NewRun(const char* now) {
    return std::make_unique<MenuRun>(dir.path(), telemetry, At(now), Consent::Personalized);
  }
  static const Engine::Colors::LevelButtonColors& Colors() { return Engine::Colors::Colors::Get()->Current.levelButton; }
  static void ExpectState(const MainMenu::LevelButton& b, platform::Color ground, Image::Icon icon,
                          const std::string& figure) {
    const std::string type(Game::Level::LevelTypeMethods::EnumName(b.levelType));
    EXPECT_EQ(b.buttonImage->color, ground) << type;
    EXPECT_EQ(b.iconImage->icon, icon) << type;
    EXPECT_EQ(b.attemptsText->text, figure) << type;
  }

  testing_support::TempDir dir;
  SilentTelemetry telemetry;
};

TEST_F(LevelButtonsTest, SevenButtonsInOrderAllPlayableWithoutResults) {
  auto run = NewRun("2026-12-20T10:00:00");
  run->Open();
  run->StepSeconds(2);  // the buttons appear 1.5 s after the start-up
  const auto& buttons = run->levelButtons().levelButtons();
  ASSERT_EQ(buttons.size(), 7u);
  for (size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(buttons[i]->levelType, static_cast<LevelType>(i)) << "tutorial first, then normal, then timed";
    ExpectState(*buttons[i], Colors().unfinished, Image::Icon::Play, "");
  }
  EXPECT_EQ(run->levelButtons().level, 21);  // 2026-12-01 is level 1, and 10:00 is past the 06:00 change
}

// Every state a button can show, each on its own type, from results stored before the menu opened.
TEST_F(LevelButtonsTest, EachButtonShowsTodaysResultOfItsType) {
  auto run = NewRun("2026-12-20T10:00:00");
  auto& results = run->results();
  results.Add(Result(LevelType::Time12, 21, ResultState::Finished, 83456, 2, {5, 12}));
  results.Add(Result(LevelType::Normal15, 21, ResultState::Finished, 99000, 3, {4, 9, 15}));
  results.Add(Result(LevelType::Normal18, 21, ResultState::Lost, 120000, 4, {1, 2, 3, 4}));
  results.Add(Result(LevelType::Tutorial8, 21, ResultState::Started, 1000, 1, {3}));
  results.Add(Result(LevelType::Normal12, 20, ResultState::Finished, 5000, 1, {12}));  // yesterday's
  run->Open();
  run->StepSeconds(2);

  ExpectState(run->button(LevelType::Time12), Colors().finished, Image::Icon::Check, "01:23.4");
  ExpectState(run->button(LevelType::Normal15), Colors().finished, Image::Icon::Check, "3");
  ExpectState(run->button(LevelType::Normal18), Colors().lost, Image::Icon::Cross, "");
  ExpectState(run->button(LevelType::Tutorial8), Colors().unfinished, Image::Icon::Play, "");
  ExpectState(run->button(LevelType::Normal12), Colors().unfinished, Image::Icon::Play, "");
  EXPECT_NE(Colors().finished, Colors().unfinished);
  EXPECT_NE(Colors().lost, Colors().unfinished);
}

TEST_F(LevelButtonsTest, TheDailyChangeWhileTheMenuIsOpen) {
  auto run = NewRun("2026-12-20T05:59:40");
  run->results().Add(Result(LevelType::Time15, 20, ResultState::Finished, 83456, 1, {15}));
  run->Open();
  auto& group = run->levelButtons();
  run->StepSeconds(2);  // the buttons appear 1.5 s after the start-up
  ASSERT_EQ(group.level, 20);
  EXPECT_EQ(run->button(LevelType::Time15).attemptsText->text, "01:23.4");
  EXPECT_EQ(group.nextPuzzlesText->text.rfind("Next puzzles in 00:00:1", 0), 0u) << group.nextPuzzlesText->text;

  // Step to just before 06:00:00, then count the frames until the buttons follow.
  while (run->clock.NowLocal() < At("2026-12-20T05:59:59.990")) run->Step();
  int frames = 0;
  while (group.level == 20 && frames < 60) {
    run->Step();
    ++frames;
  }
  EXPECT_EQ(group.level, 21);
  EXPECT_LE(frames, 7) << "the clock is read every tenth of a second";
  ExpectState(run->button(LevelType::Time15), Colors().unfinished, Image::Icon::Play, "");
  EXPECT_EQ(group.nextPuzzlesText->text, "Next puzzles in 24:00:00") << "counts down to tomorrow's puzzles now";
  run->StepSeconds(1);
  EXPECT_EQ(group.nextPuzzlesText->text, "Next puzzles in 23:59:59");
}

// The countdown follows the clock however long the steps are: at the frame cap, and in the long
// steps of a resting window, each of which stands for the frames it slept through. It says when
// it shows its next second, so that a resting window wakes for it.
TEST_F(LevelButtonsTest, TheCountdownFollowsTheClockWhateverTheStepLength) {
  for (const float step : {1.0f / 60, 0.1f, 0.25f}) {
    SCOPED_TRACE(step);
    auto run = NewRun("2026-12-20T10:00:00");
    run->Open();
    run->StepSeconds(2);
    auto& countdown = run->levelButtons().nextPuzzlesText->text;
    for (int second = 3; second <= 9; ++second) {
      // Midway through each second, the countdown reads it (ceiling of the seconds left).
      const std::string at = "2026-12-20T10:00:0" + std::to_string(second) + ".5";
      while (run->clock.NowLocal() < At(at.c_str())) run->runtime.Step(step);
      EXPECT_EQ(countdown, "Next puzzles in 19:59:" + std::to_string(60 - second)) << at;
      const std::string next = "2026-12-20T10:00:" + std::string(second < 9 ? "0" : "") + std::to_string(second + 1);
      const double left = std::chrono::duration<double>(At(next.c_str()) - run->clock.NowLocal()).count();
      EXPECT_NEAR(run->runtime.SecondsUntilPictureChanges(), left, 1e-3) << at;
    }
  }
}

// No frame ever draws a stand-in of the layout: the countdown reads the real time from the group's
// first drawn frame, and a figure's legend shows only for a new player with a won button of its kind.
TEST_F(LevelButtonsTest, NoFrameDrawsALaidOutStandIn) {
  struct Case {
    const char* player;
    std::vector<Result> results;
    bool classicLegend, timedLegend;
  };
  std::vector<Result> veteran;
  for (int32_t day = 10; day <= 20; ++day) veteran.push_back(Result(LevelType::Normal12, day, ResultState::Finished, 5000, 1, {12}));
  veteran.push_back(Result(LevelType::Time12, 21, ResultState::Finished, 83456, 2, {5, 12}));
  const Case cases[] = {
      {"a first start", {}, false, false},
      {"a new player who lost today", {Result(LevelType::Normal15, 21, ResultState::Lost, 9000, 4, {1, 2, 3, 4})}, false, false},
      {"a new player who won a classic one", {Result(LevelType::Normal12, 21, ResultState::Finished, 5000, 2, {3, 12})}, true, false},
      {"a new player who won against the clock", {Result(LevelType::Time15, 21, ResultState::Finished, 83456, 1, {15})}, false, true},
      {"a player of many days", veteran, false, false},
  };
  platform::ApproxFontMetrics metrics;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    testing_support::TempDir own;
    auto run = std::make_unique<MenuRun>(own.path(), telemetry, At("2026-12-20T10:00:00"), Consent::Personalized);
    for (const Result& r : c.results) run->results().Add(r);
    bool classicShown = false, timedShown = false, countdownShown = false;
    std::string standIn;  // the first text drawn that is not what it stands for
    for (int frame = 0; frame < 3 * 60; ++frame) {
      run->Step();
      const platform::DrawList drawn = platform::BuildDrawList(run->runtime, metrics);
      for (const platform::DrawCommand* t : drawn.Texts()) {
        const bool countdown = t->source.find("NextPuzzles") != std::string::npos;
        countdownShown |= countdown;
        if (standIn.empty() && (t->text.find("--") != std::string::npos ||
                                (countdown && t->text.rfind("Next puzzles in 19:59:", 0) != 0)))
          standIn = "frame " + std::to_string(frame) + ", " + t->source + ": " + t->text;
        classicShown |= t->source.find("ClassicLegend") != std::string::npos;
        timedShown |= t->source.find("TimedLegend") != std::string::npos;
      }
    }
    EXPECT_EQ(standIn, "");
    EXPECT_TRUE(countdownShown);
    EXPECT_EQ(classicShown, c.classicLegend) << "what a classic figure means";
    EXPECT_EQ(timedShown, c.timedLegend) << "what a timed figure means";
  }
}

}  // namespace
