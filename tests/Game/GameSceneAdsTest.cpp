// GameSceneAdsTest.cpp: the interstitials on the way into a puzzle and back to the menu, and the
// solved puzzles that allow them, through the real start and game scenes and the local network.
#include <algorithm>
#include <chrono>

#include "Engine/Ad/AdProvider.h"
#include "Engine/Ad/InterstitialAdDisplayer.h"
#include "Engine/Ad/LocalAdCard.h"
#include "Game/Results/ResultsSerializer.h"
#include "Game/Statistics/StatisticsPanel.h"
#include "Game/TopHeader.h"
#include "GameSceneFixture.h"
#include "platform/AtomicFile.h"
#include "support/Patience.h"

namespace game_scene_test {
namespace {

using namespace std::chrono_literals;
using Engine::Ad::InterstitialAdDisplayer;
using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultState;

class GameSceneAdsTest : public GameSceneTest {
 protected:
  // Stored before the run: `finished` won puzzles (the start-up allows ads from seven on), and
  // the player's consent to personalised ads.
  void StoreSolvedAndConsent(int finished) {
    std::vector<Result> won;
    for (int i = 0; i < finished; ++i) won.emplace_back(LevelType::Normal15, i + 1, ResultState::Finished, 40000, 2, std::vector<int32_t>{7, 15});
    ASSERT_FALSE(platform::WriteFileAtomically(dir / Game::Results::ResultsManager::kFileName,
                                               Game::Results::ResultsSerializer::Serialize(won)));
    prefs.SetInt("ads_status", 3);
  }
  void StoreInterstitialShownInPreviousRun() { prefs.SetInt("int_s", 1); }

  InterstitialAdDisplayer& displayer() { return *InterstitialAdDisplayer::Get(); }
  Engine::Ad::AdProvider& provider() { return *Engine::Ad::AdProvider::Get(); }
  Engine::Ad::LocalAdCard& card() {
    return *runtime.FindComponent<Engine::Ad::LocalAdCard>(Engine::Ad::LocalAdCard::kObjectName);
  }
  StandInMenu* menu() { return runtime.FindComponent<StandInMenu>("MainMenuController"); }

  // Frames (with the network's answers drained) until the interstitial has loaded.
  bool AdLoaded() {
    for (int i = 0; i < 200 && !provider().InterstitialAdIsLoaded(); ++i) {
      if (!adNetwork.WaitIdle(testing_support::Patience())) return false;
      Frame();
    }
    return provider().InterstitialAdIsLoaded();
  }
  // The player closes the card; frames until the displayer's show has ended.
  void CloseAd() {
    ASSERT_TRUE(card().presenting());
    card().CloseAd();
    for (int i = 0; i < 200 && displayer().Showing; ++i) {
      ASSERT_TRUE(adNetwork.WaitIdle(testing_support::Patience()));
      Frame();
    }
    ASSERT_FALSE(displayer().Showing);
  }
  // Asks for the puzzle and runs until the game scene's ShowScene has been called.
  void StartGameUntilShown(LevelType type, int32_t level) {
    Engine::GameEngine::Get()->StartGame(type, level);
    // The menu raises both flags as it hides, so the game scene shows in that frame; the menu
    // scene is unloaded soon after.
    for (int i = 0; i < 100 && menu() && menu()->hides == 0; ++i) Frame();
    ASSERT_TRUE(!menu() || menu()->hides == 1);
    ASSERT_NE(sceneController(), nullptr);
  }
  int AdEvents(const std::string& place) {
    const auto& events = StatsClient::StatsSender::Get()->RecentEvents();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const StatsClient::StatsEvent& e) {
      return e.Name == "ad_interstitial" && e.Params == StatsClient::StatsParams{{"place", place}};
    }));
  }
};

// Whether an ad comes before the puzzle: only from the third run on, with enough solved
// puzzles, and not in a run after one that showed an ad.
struct StartAdCase {
  const char* name;
  int earlierRuns;
  int finished;
  bool shownInPreviousRun;
  bool ad;
};

void PrintTo(const StartAdCase& c, std::ostream* os) { *os << c.name; }

class StartAdTest : public GameSceneAdsTest, public ::testing::WithParamInterface<StartAdCase> {};

TEST_P(StartAdTest, AnAdBeforeThePuzzleOnlyFromTheThirdRunWhenNoneWasShownBefore) {
  const StartAdCase& c = GetParam();
  StoreSolvedAndConsent(c.finished);
  if (c.shownInPreviousRun) StoreInterstitialShownInPreviousRun();
  Launch(c.earlierRuns);
  ASSERT_EQ(prefs.GetInt("times_run", 0), c.earlierRuns + 1);
  if (c.finished >= 7) {
    ASSERT_TRUE(AdLoaded()) << "the ad is ready whatever the run";
  } else {
    Seconds(2);
    ASSERT_TRUE(adNetwork.WaitIdle(testing_support::Patience()));
    Frame();
    EXPECT_FALSE(provider().InterstitialAdIsLoading() || provider().InterstitialAdIsLoaded())
        << "nothing loads before enough solved puzzles";
  }

  StartGameUntilShown(LevelType::Normal12, 20);
  if (!c.ad) {
    EXPECT_TRUE(Active("Board")) << "the puzzle starts in the frame of ShowScene";
    EXPECT_TRUE(results().GetResult(LevelType::Normal12, 20));
    Seconds(1);
    EXPECT_TRUE(sceneController()->sceneIsReady());
    EXPECT_EQ(AdEvents("start"), 0);
    EXPECT_FALSE(displayer().Showing);
    return;
  }
  Seconds(0.2f);
  EXPECT_FALSE(displayer().Showing) << "the ad waits 0.25 s";
  Seconds(0.1f);
  EXPECT_TRUE(displayer().Showing);
  EXPECT_EQ(AdEvents("start"), 1);
  for (int i = 0; i < 100 && !card().presenting(); ++i) Frame();  // the cover fades in first
  ASSERT_TRUE(card().presenting());
  Seconds(3);
  EXPECT_FALSE(Active("Canvas")) << "nothing of the puzzle while the ad shows";
  EXPECT_FALSE(Active("Board"));
  EXPECT_FALSE(results().GetResult(LevelType::Normal12, 20)) << "the puzzle has not started";

  CloseAd();
  Frame();  // the show sequence sees the ad gone
  EXPECT_TRUE(Active("Canvas"));
  EXPECT_TRUE(Active("Board"));
  EXPECT_TRUE(results().GetResult(LevelType::Normal12, 20)) << "the puzzle starts as the ad closes";
  EXPECT_EQ(prefs.GetInt("int_s", 0), 1) << "remembered for the next run";
  Seconds(0.4f);
  EXPECT_FALSE(sceneController()->sceneIsReady()) << "still sliding in";
  Seconds(0.2f);
  EXPECT_TRUE(sceneController()->sceneIsReady());
}

INSTANTIATE_TEST_SUITE_P(Runs, StartAdTest,
                         ::testing::Values(StartAdCase{"FirstRun", 0, 7, false, false},
                                           StartAdCase{"SecondRun", 1, 7, false, false},
                                           StartAdCase{"ThirdRun", 2, 7, false, true},
                                           StartAdCase{"SixthRun", 5, 7, false, true},
                                           StartAdCase{"ThirdRunAfterARunWithAnAd", 2, 7, true, false},
                                           StartAdCase{"ThirdRunWithSixSolved", 2, 6, false, false}),
                         [](const ::testing::TestParamInfo<StartAdCase>& info) { return std::string(info.param.name); });

// The first run shows no ad before the puzzle, but one that is due on the way back: the back
// key does nothing while it shows, the content is gone when it closes and the menu follows at
// once.
TEST_F(GameSceneAdsTest, AnAdOnTheWayToTheMenuHidesTheContentAndTheMenuFollowsAtOnce) {
  StoreSolvedAndConsent(7);
  Launch();
  ASSERT_TRUE(AdLoaded());
  Open(LevelType::Normal12, 20);
  ASSERT_TRUE(sceneController()->sceneIsReady());
  EXPECT_EQ(AdEvents("start"), 0);

  runtime.input().QueueBack();
  Frame();
  EXPECT_TRUE(displayer().Showing);
  EXPECT_EQ(AdEvents("menu"), 1);
  for (int i = 0; i < 100 && !card().presenting(); ++i) Frame();
  Seconds(1);
  runtime.input().QueueBack();  // impatient: back again while the ad is on screen
  runtime.input().QueueBackRelease();
  Seconds(2);
  EXPECT_TRUE(runtime.IsSceneLoaded("Game"));
  EXPECT_FALSE(runtime.IsSceneLoaded("MainMenu")) << "the switch waits for the ad, whatever the back key does";

  CloseAd();
  Frame();  // the exit sequence sees the ad gone
  EXPECT_TRUE(sceneController()->fastSceneHide());
  EXPECT_FALSE(Active("Canvas")) << "neither header nor board when the ad has gone";
  EXPECT_FALSE(Active("Board"));
  int framesToShow = 0;
  while (framesToShow < 100 && !(menu() && menu()->shows == 1)) {
    Frame();
    ++framesToShow;
  }
  // The menu loads in the frame after the exit asked for it, the game scene raises its first
  // flag at once and the menu shows in the next frame.
  EXPECT_LE(framesToShow, 3);
  int framesToUnload = 0;
  while (framesToUnload < 100 && runtime.IsSceneLoaded("Game")) {
    Frame();
    ++framesToUnload;
  }
  // One frame after the first flag the second follows; the manager's unload takes its own
  // frames. A slide-out would take 20 frames to the menu and 26 more to the unload.
  EXPECT_LE(framesToUnload, 3) << "the game scene goes a frame after the menu could show";
  EXPECT_EQ(AdEvents("menu"), 1);
}

// The board's end-of-game report: the seventh won puzzle of all level types allows ads in this
// run; a loss with six won leaves them off. The panel opens 0.2 s later and the header works again.
class GameOverAdsTest : public GameSceneAdsTest, public ::testing::WithParamInterface<ResultState> {};

TEST_P(GameOverAdsTest, TheSeventhWonPuzzleAllowsAdsWhenTheGameIsOver) {
  const ResultState outcome = GetParam();
  const bool allowed = outcome == ResultState::Finished;
  StoreSolvedAndConsent(6);
  Launch();
  ASSERT_FALSE(displayer().enoughSolvedLevels()) << "six at start-up";
  Open(LevelType::Normal12, 20);
  auto* header = runtime.FindComponent<Game::TopHeader>("TopHeader");
  ASSERT_NE(header, nullptr);
  header->DisableButtons();  // as the board's end-of-game sequence does
  controller()->UpdateResult(outcome, 30000, 4, {3, 6, 9, allowed ? 12 : 10});
  controller()->GameOver();
  EXPECT_EQ(displayer().enoughSolvedLevels(), allowed);
  auto& panel = *Find("Canvas/StatisticsPanel")->GetComponent<Game::Statistics::StatisticsPanel>();
  Seconds(0.15f);
  EXPECT_FALSE(panel.visible);
  EXPECT_TRUE(header->buttonsDisabled);
  Seconds(0.1f);
  EXPECT_TRUE(panel.visible);
  EXPECT_FALSE(header->buttonsDisabled);
  if (allowed) {
    EXPECT_TRUE(AdLoaded()) << "loading starts in this run";
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GameOverAdsTest, ::testing::Values(ResultState::Lost, ResultState::Finished),
                         [](const ::testing::TestParamInfo<ResultState>& info) {
                           return std::string(info.param == ResultState::Finished ? "WonSeventh" : "LostWithSixWon");
                         });

}  // namespace
}  // namespace game_scene_test
