// ScenesManagerTest.cpp: start-up and the switch protocol between two recording content scenes.
#include <gtest/gtest.h>

#include "Engine/GameEngine.h"
#include "Engine/Scenes/ScenesManager.h"
#include "support/Fixtures.h"
#include "support/TestApp.h"

using Engine::GameEngine;
using Engine::Scenes::SceneName;
using Engine::Scenes::ScenesManager;
using Game::Level::LevelType;
using testing_support::HideScript;
using testing_support::TempDir;
using testing_support::TestApp;

namespace {

class ScenesManagerTest : public ::testing::Test {
 protected:
  // Starts the application and runs until the main menu has been loaded and shown.
  void StartAtMainMenu() {
    app.Start();
    app.Step(2);
    ASSERT_NE(app.journal.Find("MainMenu.Show(None)"), nullptr);
    app.journal.entries.clear();
  }
  GameEngine& engine() { return *GameEngine::Get(); }

  TempDir dir;
  TestApp app{dir.path()};
};

TEST_F(ScenesManagerTest, StartWithoutContentSceneLoadsAndShowsTheMainMenu) {
  app.Start();
  EXPECT_EQ(app.scenesManager().currentScene(), SceneName::None);
  app.Step();  // the first frame asks for the menu
  EXPECT_TRUE(app.scenesManager().blocked());
  EXPECT_EQ(app.scenesManager().currentScene(), SceneName::MainMenu);
  app.Step();  // the load completes and the menu is shown in the same frame
  auto* shown = app.journal.Find("MainMenu.Show(None)");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->frame, app.journal.Find("MainMenu.Loaded")->frame);
  EXPECT_FALSE(app.scenesManager().blocked());
  EXPECT_FALSE(app.runtime.IsSceneLoaded("Game"));
  app.Step(30);
  EXPECT_EQ(app.journal.Count("MainMenu.Show(None)"), 1) << "the first scene is prepared once";
}

// What opens in a scene being left dies with it: the leaving scene is known from the accepted
// request until it is gone, and never the entering one.
TEST_F(ScenesManagerTest, TheLeavingSceneIsKnownFromTheRequestUntilItIsUnloaded) {
  StartAtMainMenu();
  app.menuScript = {5, 5};
  EXPECT_FALSE(app.scenesManager().IsBeingLeft("MainMenu"));
  engine().StartGame(LevelType::Normal12, 3);
  EXPECT_TRUE(app.scenesManager().IsBeingLeft("MainMenu")) << "from the accepted request on";
  EXPECT_FALSE(app.scenesManager().IsBeingLeft("Game"));
  while (app.runtime.IsSceneLoaded("MainMenu") && app.frame() < 100) {
    EXPECT_TRUE(app.scenesManager().IsBeingLeft("MainMenu"));
    app.Step();
  }
  EXPECT_FALSE(app.runtime.IsSceneLoaded("MainMenu"));
  EXPECT_FALSE(app.scenesManager().IsBeingLeft("MainMenu")) << "the switch is over";
  engine().OpenMainMenu();
  EXPECT_TRUE(app.scenesManager().IsBeingLeft("Game"));
  EXPECT_FALSE(app.scenesManager().IsBeingLeft("MainMenu"));
}

TEST_F(ScenesManagerTest, StartWithBothContentScenesShowsTheGameAndLoadsNothing) {
  app.runtime.LoadSceneAsync("MainMenu");
  app.runtime.LoadSceneAsync("Game");
  app.Start();
  app.Step(10);
  EXPECT_EQ(app.journal.Count("Game.Show(None)"), 1);
  EXPECT_EQ(app.journal.Count("MainMenu.Show(None)"), 0);
  EXPECT_EQ(app.journal.Count("MainMenu.Loaded"), 1);
  EXPECT_EQ(app.journal.Count("MainMenu.Destroyed"), 0);
  EXPECT_EQ(app.scenesManager().currentScene(), SceneName::Game);
  EXPECT_FALSE(app.scenesManager().blocked());
  EXPECT_EQ(app.scenesManager().FindInitialScene(), SceneName::Game);
}

// The leaving controller raises its flags at once or some frames apart. The manager tests each
// flag at once and then once per frame: a flag raised inside HideScene is seen in that frame,
// one raised by the controller's own later sequence at the next frame's test. The old scene
// is gone in the frame after the unload was asked for.
struct FlagTiming {
  int showAfter, unloadAfter;
};
class SwitchTimingTest : public ScenesManagerTest, public ::testing::WithParamInterface<FlagTiming> {};

TEST_P(SwitchTimingTest, EnteringSceneShowsWhenAllowedAndTheOldOneUnloadsAfter) {
  app.menuScript = {GetParam().showAfter, GetParam().unloadAfter};
  StartAtMainMenu();
  engine().StartGame(LevelType::Normal12, 7);
  app.Step(60);
  auto* hide = app.journal.Find("MainMenu.Hide(Game)");
  auto* show = app.journal.Find("Game.Show(MainMenu)");
  auto* gone = app.journal.Find("MainMenu.Destroyed");
  auto* canShow = app.journal.Find("MainMenu.CanShowNextScene");
  auto* canUnload = app.journal.Find("MainMenu.CanUnloadScene");
  ASSERT_TRUE(hide && show && gone && canShow && canUnload);
  auto seenAt = [&](uint64_t raised) { return raised == hide->frame ? raised : raised + 1; };
  EXPECT_EQ(canShow->frame, hide->frame + GetParam().showAfter);
  EXPECT_EQ(show->frame, seenAt(canShow->frame));
  EXPECT_EQ(gone->frame, std::max(show->frame, seenAt(canUnload->frame)) + 1);
  EXPECT_EQ(hide->current, SceneName::MainMenu) << "the leaving scene stays current while it hides";
  EXPECT_EQ(show->current, SceneName::Game);
  EXPECT_FALSE(app.runtime.IsSceneLoaded("MainMenu"));
  EXPECT_FALSE(app.scenesManager().blocked());
}

INSTANTIATE_TEST_SUITE_P(Flags, SwitchTimingTest,
                         ::testing::Values(FlagTiming{0, 0},    // both inside HideScene
                                           FlagTiming{18, 30},  // the menu's 0.3 s and 0.5 s at 60 fps
                                           FlagTiming{0, 5}, FlagTiming{4, 0}));

TEST_F(ScenesManagerTest, AfterLoadActionRunsOneFrameBeforeTheHideWhileTheMenuIsCurrent) {
  StartAtMainMenu();
  ScenesManager& manager = app.scenesManager();
  uint64_t actionFrame = 0;
  SceneName currentAtAction = SceneName::None;
  bool gameLoadedAtAction = false;
  manager.Transition(SceneName::Game, [&] {
    actionFrame = app.frame();
    currentAtAction = manager.currentScene();
    gameLoadedAtAction = app.runtime.IsSceneLoaded("Game");
  });
  app.Step(5);
  auto* hide = app.journal.Find("MainMenu.Hide(Game)");
  ASSERT_NE(hide, nullptr);
  EXPECT_EQ(actionFrame, app.journal.Find("Game.Loaded")->frame);
  EXPECT_EQ(hide->frame, actionFrame + 1);
  EXPECT_EQ(currentAtAction, SceneName::MainMenu);
  EXPECT_TRUE(gameLoadedAtAction);
}

TEST_F(ScenesManagerTest, OnlyTheFirstOfTwoQuickSwitchesHappens) {
  app.menuScript = {3, 3};
  StartAtMainMenu();
  ScenesManager& manager = app.scenesManager();
  std::vector<int> started;
  manager.Transition(SceneName::Game, [&] { started.push_back(1); });
  manager.Transition(SceneName::Game, [&] { started.push_back(2); });
  app.Step(2);
  manager.Transition(SceneName::Game, [&] { started.push_back(3); });  // mid-switch
  engine().StartGame(LevelType::Time15, 9);
  app.Step(20);
  EXPECT_EQ(started, std::vector<int>{1});
  EXPECT_EQ(app.journal.Count("Game.Loaded"), 1);
  EXPECT_EQ(app.journal.Count("MainMenu.Hide(Game)"), 1);

  // Once idle, the next request is taken: back to the menu.
  engine().OpenMainMenu();
  app.Step(20);
  EXPECT_EQ(app.journal.Count("Game.Hide(MainMenu)"), 1);
  EXPECT_EQ(app.journal.Count("MainMenu.Show(Game)"), 1);
  EXPECT_EQ(manager.currentScene(), SceneName::MainMenu);
  EXPECT_FALSE(app.runtime.IsSceneLoaded("Game"));
}

TEST_F(ScenesManagerTest, TwoStartGameCallsInOneFrameStartOneSwitch) {
  StartAtMainMenu();
  engine().StartGame(LevelType::Normal12, 7);
  engine().StartGame(LevelType::Normal18, 8);
  app.Step(10);
  EXPECT_EQ(app.journal.Count("Game.Loaded"), 1);
  EXPECT_EQ(app.journal.Count("MainMenu.Hide(Game)"), 1);
  EXPECT_EQ(app.journal.Count("Game.Show(MainMenu)"), 1);
}

TEST_F(ScenesManagerTest, LoadScenesLoadsWhatIsMissingAndShowsNothing) {
  app.runtime.LoadSceneAsync("Game");
  app.Start();
  app.Step();  // Game is loaded and shown as the first scene
  app.journal.entries.clear();
  ScenesManager& manager = app.scenesManager();
  manager.StartSequence(manager.LoadScenes());
  app.Step(5);
  EXPECT_TRUE(app.runtime.IsSceneLoaded("MainMenu"));
  EXPECT_EQ(app.journal.Count("Game.Loaded"), 0);
  EXPECT_EQ(app.journal.Count("MainMenu.Show(None)"), 0);
  EXPECT_EQ(manager.currentScene(), SceneName::Game);
}

TEST_F(ScenesManagerTest, NamesOutsideTheTwoScenesAreUnknown) {
  app.Start();
  EXPECT_EQ(ScenesManager::GetSceneName(SceneName::MainMenu), "MainMenu");
  EXPECT_EQ(ScenesManager::GetSceneName(SceneName::Game), "Game");
  for (SceneName bad : {SceneName::None, static_cast<SceneName>(7)}) {
    try {
      ScenesManager::GetSceneName(bad);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Unknown scene");
    }
    EXPECT_THROW(app.scenesManager().GetSceneController(bad), std::invalid_argument);
  }
}

TEST_F(ScenesManagerTest, AFailingAfterLoadActionDoesNotBlockLaterSwitches) {
  testing_support::LogCapture log;
  StartAtMainMenu();
  app.scenesManager().Transition(SceneName::Game, [] { throw std::runtime_error("level pack missing"); });
  app.Step(5);
  EXPECT_TRUE(log.Contains("level pack missing"));
  EXPECT_EQ(app.journal.Count("Game.Show(MainMenu)"), 1);
  EXPECT_FALSE(app.scenesManager().blocked());
}

TEST_F(ScenesManagerTest, ASwitchFromNoSceneFailsAndLeavesTheManagerIdle) {
  testing_support::LogCapture log;
  app.Start();
  app.scenesManager().Transition(SceneName::Game, nullptr);  // before any scene is current
  app.Step(3);
  EXPECT_TRUE(log.Contains("Unknown scene"));
  EXPECT_FALSE(app.scenesManager().blocked());
}

}  // namespace

namespace {

// A leaving scene that never answers (its hiding lost, or at fault) must not hold the player
// between two screens: each wait of the switch ends at its limit, is logged, and the switch
// goes on, so the game is shown, the menu goes and the manager takes the next request.
constexpr int kNever = 1000000;  // frames
class SilentSceneTest : public ScenesManagerTest, public ::testing::WithParamInterface<HideScript> {};

TEST_P(SilentSceneTest, IsLeftAtTheLimitAndTheSwitchSaysSo) {
  const HideScript script = GetParam();
  app.menuScript = script;
  StartAtMainMenu();
  testing_support::LogCapture log;
  engine().StartGame(LevelType::Normal12, 7);
  const int limitSteps = static_cast<int>(ScenesManager::kLongestSwitchSeconds / 0.5);
  app.Step(limitSteps - 2, 0.5f);  // not yet
  EXPECT_TRUE(app.scenesManager().blocked());
  EXPECT_TRUE(app.runtime.IsSceneLoaded("MainMenu"));
  app.Step(2 * limitSteps + 4, 0.5f);
  EXPECT_NE(app.journal.Find("Game.Show(MainMenu)"), nullptr) << "the game is shown";
  EXPECT_FALSE(app.runtime.IsSceneLoaded("MainMenu")) << "the menu is unloaded anyway";
  EXPECT_FALSE(app.scenesManager().blocked());
  EXPECT_EQ(app.scenesManager().currentScene(), SceneName::Game);
  const std::string said = log.text();
  EXPECT_EQ(said.find("error switch to scene Game: scene MainMenu did not hide within 10 s") != std::string::npos,
            script.showAfterFrames == kNever)
      << said;
  EXPECT_NE(said.find("error switch to scene Game: scene MainMenu did not let go within 10 s"), std::string::npos) << said;

  // The next request is taken: back to the menu.
  engine().OpenMainMenu();
  app.Step(20);
  EXPECT_EQ(app.scenesManager().currentScene(), SceneName::MainMenu);
  EXPECT_NE(app.journal.Find("MainMenu.Show(Game)"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Never, SilentSceneTest,
                         ::testing::Values(HideScript{kNever, kNever},  // neither flag ever raised
                                           HideScript{0, kNever}));     // shown at once, never let go

}  // namespace
