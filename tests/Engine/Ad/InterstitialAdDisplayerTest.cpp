// InterstitialAdDisplayerTest.cpp: the pause between ads, the load window, "int_s" over runs and
// the telemetry of a show.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "Engine/Ad/AdProvider.h"
#include "Engine/Ad/InterstitialAdDisplayer.h"
#include "Engine/Ad/InterstitialBackground.h"
#include "Engine/AudioController.h"
#include "Engine/GameEngine.h"
#include "Engine/Gdpr/Gdpr.h"
#include "Engine/MainThreadExecutor.h"
#include "StatsClient/StatsSender.h"
#include "platform/AdNetwork.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"
#include "support/Fixtures.h"
#include "support/Patience.h"

using namespace Engine::Ad;
using namespace std::chrono_literals;
using platform::GameObject;

namespace {

// One run of the game's ad services over a shared preferences file.
struct AppRun {
  explicit AppRun(const std::filesystem::path& prefsFile) : prefs(prefsFile) {
    prefs.SetInt("ads_status", 3);
    runtime.SetService(&prefs);
    runtime.SetService(&network);
    runtime.RegisterScene("Start", [this](platform::Scene& s) {
      auto& executor = s.CreateRoot("MainThreadExecutor").AddComponent<Engine::MainThreadExecutor>();
      stats = &s.CreateRoot("StatsSender").AddComponent<StatsClient::StatsSender>();
      engine = &s.CreateRoot("GameEngine").AddComponent<Engine::GameEngine>(*stats);
      auto& audio = s.CreateRoot("AudioController").AddComponent<Engine::AudioController>();
      auto& gdpr = s.CreateRoot("Gdpr").AddComponent<Engine::Gdpr::Gdpr>(*stats);
      provider = &s.CreateRoot("AdProvider").AddComponent<AdProvider>(*engine, gdpr, audio, executor);
      auto& cover = s.CreateRoot("InterstitialBackground");
      background = &cover.AddComponent<InterstitialBackground>();
      auto& image = cover.CreateChild("Cover");
      background->image = &image.AddComponent<platform::Image>();
      background->duration = 0.25f;
      displayer = &s.CreateRoot("InterstitialAdDisplayer").AddComponent<InterstitialAdDisplayer>(*engine, *stats);
      displayer->AdProvider = provider;
      displayer->InterstitialBackground = background;
      displayer->RequiredSecondsBetweenAds = 20;
    });
    runtime.LoadStartScene("Start");
    displayer->EnoughSolvedLevels();
  }
  void Step(float dt) { runtime.Step(dt); }
  // Frames until the loaded event has been drained.
  void Load() {
    for (int i = 0; i < 100 && !provider->InterstitialAdIsLoaded(); ++i) {
      Step(0.1f);
      ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
    }
    Step(0.0f);
    ASSERT_TRUE(provider->InterstitialAdIsLoaded());
  }
  // Shows an ad and steps until the show sequence has ended.
  void ShowAndClose(const std::optional<std::string>& place) {
    displayer->Show(place);
    for (int i = 0; i < 200 && displayer->Showing; ++i) {
      Step(0.05f);
      ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
    }
    ASSERT_FALSE(displayer->Showing);
  }

  platform::Prefs prefs;
  platform::AdNetwork network{{0ms, 1.0, 1}};
  platform::Runtime runtime;
  platform::CurrentRuntime current{runtime};
  StatsClient::StatsSender* stats = nullptr;
  Engine::GameEngine* engine = nullptr;
  AdProvider* provider = nullptr;
  InterstitialBackground* background = nullptr;
  InterstitialAdDisplayer* displayer = nullptr;
};

// Keeps a shown ad on screen until the test dismisses it.
struct HoldingPresenter : platform::AdPresenter {
  std::shared_ptr<platform::InterstitialAd> shown;
  void Present(const std::shared_ptr<platform::InterstitialAd>& ad) override { shown = ad; }
};

class InterstitialAdDisplayerTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
};

TEST_F(InterstitialAdDisplayerTest, ThePauseGatesLoadingAndShowing) {
  AppRun run(dir / "prefs.json");
  run.Load();
  EXPECT_TRUE(run.displayer->ShouldBeShown()) << "the first ad of a run needs no pause";
  run.ShowAndClose("start");
  EXPECT_FLOAT_EQ(run.displayer->timeToAd(), 20);
  EXPECT_FALSE(run.provider->InterstitialAdIsLoaded());

  run.Step(9.5f);  // 10.5 s left: no load yet
  EXPECT_FALSE(run.provider->InterstitialAdIsLoading());
  run.Step(0.5f);  // 10.0 s left: the load starts
  EXPECT_TRUE(run.provider->InterstitialAdIsLoading());
  ASSERT_TRUE(run.network.WaitIdle(testing_support::Patience()));
  run.Step(0.0f);
  ASSERT_TRUE(run.provider->InterstitialAdIsLoaded());
  EXPECT_FALSE(run.displayer->ShouldBeShown());
}

TEST_F(InterstitialAdDisplayerTest, ShowableOnlyWithinAHundredthOfASecond) {
  AppRun run(dir / "prefs.json");
  run.displayer->RequiredSecondsBetweenAds = 1;
  run.Load();
  run.ShowAndClose(std::nullopt);
  run.Load();  // the pause of 1 s is inside the load window at once
  const float left = run.displayer->timeToAd();
  run.Step(left - 0.02f);
  EXPECT_NEAR(run.displayer->timeToAd(), 0.02f, 1e-4);
  EXPECT_FALSE(run.displayer->ShouldBeShown());
  run.Step(0.01f);
  EXPECT_LE(run.displayer->timeToAd(), 0.01f);
  EXPECT_TRUE(run.displayer->ShouldBeShown());
}

TEST_F(InterstitialAdDisplayerTest, ShowsAreReportedAndRememberedForTheNextRun) {
  {
    AppRun first(dir / "prefs.json");
    first.Step(0.0f);  // the run starts before its first frame
    EXPECT_FALSE(first.displayer->ShownInPreviousSession());
    first.Load();
    first.ShowAndClose(std::nullopt);
    EXPECT_TRUE(first.displayer->ShownInThisSession());
    const auto& events = first.stats->RecentEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().Name, "ad_interstitial");
    EXPECT_TRUE(events.back().Params.empty());
    first.Step(20);
    first.Load();
    first.ShowAndClose("menu");
    EXPECT_FALSE(first.displayer->ShownInThisSession()) << "two shows in one run";
    EXPECT_EQ(first.stats->RecentEvents().back().Params,
              (StatsClient::StatsParams{{"place", "menu"}}));
  }
  {
    AppRun second(dir / "prefs.json");
    second.Step(0.0f);
    EXPECT_TRUE(second.displayer->ShownInPreviousSession());
    EXPECT_EQ(platform::Prefs(dir / "prefs.json").GetInt("int_s", -1), 0) << "cleared at the start of a run";
  }
  {
    AppRun third(dir / "prefs.json");
    third.Step(0.0f);
    EXPECT_FALSE(third.displayer->ShownInPreviousSession()) << "the second run showed nothing";
  }
}

// The cover fades in before the ad is asked for; while the ad is on screen play is blocked, the
// sounds are silent and no next ad loads; after the close the cover fades out and the pause runs.
TEST_F(InterstitialAdDisplayerTest, WhileTheAdIsOnScreenNothingElseHappens) {
  AppRun run(dir / "prefs.json");
  HoldingPresenter presenter;
  run.network.SetPresenter(&presenter);
  run.Load();
  const size_t requests = run.network.requests().size();
  GameObject& cover = run.background->image->gameObject();
  run.displayer->Show("start");
  EXPECT_TRUE(run.displayer->Showing);
  EXPECT_TRUE(cover.activeSelf());
  EXPECT_FALSE(run.background->displayed);
  run.Step(0.1f);
  EXPECT_EQ(presenter.shown, nullptr) << "the ad waits for the cover";
  for (int i = 0; i < 10 && !presenter.shown; ++i) run.Step(0.1f);
  ASSERT_NE(presenter.shown, nullptr);
  EXPECT_TRUE(run.background->displayed);
  EXPECT_TRUE(run.engine->GamePlayBlocked);
  EXPECT_FLOAT_EQ(Engine::AudioController::Get()->muteVolume(), 0);

  for (int i = 0; i < 60; ++i) {
    run.Step(1.0f);
    ASSERT_TRUE(run.network.WaitIdle(testing_support::Patience()));
  }
  EXPECT_TRUE(run.displayer->Showing);
  EXPECT_FALSE(run.provider->InterstitialAdIsLoading());
  EXPECT_FALSE(run.provider->InterstitialAdIsLoaded());
  EXPECT_EQ(run.network.requests().size(), requests);
  EXPECT_FALSE(run.displayer->ShouldBeShown());

  presenter.shown->Dismiss();
  ASSERT_TRUE(run.network.WaitIdle(testing_support::Patience()));
  run.Step(0.0f);  // the closed event is drained and the sequence ends in the same frame
  EXPECT_FALSE(run.displayer->Showing);
  EXPECT_FALSE(run.engine->GamePlayBlocked);
  EXPECT_FLOAT_EQ(Engine::AudioController::Get()->muteVolume(), 1);
  EXPECT_FLOAT_EQ(run.displayer->timeToAd(), 20);
  EXPECT_FALSE(run.background->displayed);
  EXPECT_TRUE(cover.activeSelf()) << "still fading out";
  run.Step(0.3f);
  run.Step(0.0f);
  EXPECT_FALSE(cover.activeSelf());
  EXPECT_EQ(run.network.requests().size(), requests) << "20 s of pause: no load yet";
}

// No ad at the moment of showing: reported closed at the next drain, and the show still counts,
// is remembered for the next run and starts the full pause.
TEST_F(InterstitialAdDisplayerTest, AShowWithoutALoadedAdStillCountsAndPauses) {
  AppRun run(dir / "prefs.json");
  run.Step(0.0f);  // the run starts; the network's start-up delay keeps anything from loading
  ASSERT_FALSE(run.provider->InterstitialAdIsLoaded());
  run.ShowAndClose("menu");
  EXPECT_EQ(run.displayer->showCount(), 1);
  EXPECT_TRUE(run.displayer->ShownInThisSession());
  EXPECT_EQ(platform::Prefs(dir / "prefs.json").GetInt("int_s", -1), 1);
  EXPECT_NEAR(run.displayer->timeToAd(), 20, 0.06f);
  EXPECT_FALSE(run.engine->GamePlayBlocked);
  EXPECT_EQ(run.stats->RecentEvents().back().Name, "ad_interstitial");
}

}  // namespace
