// AdProviderTest.cpp: initialisation, load gates, back-off, the non-personalised marker and the
// hand-over of the local network's worker-thread events, on a manual clock.
#include <gtest/gtest.h>

#include <chrono>

#include "Engine/Ad/AdProvider.h"
#include "Engine/AudioController.h"
#include "Engine/GameEngine.h"
#include "Engine/Gdpr/Gdpr.h"
#include "Engine/MainThreadExecutor.h"
#include "StatsClient/StatsSender.h"
#include "platform/AdNetwork.h"
#include "platform/Audio.h"
#include "platform/Prefs.h"
#include "support/Fixtures.h"
#include "support/Patience.h"

using namespace Engine::Ad;
using namespace std::chrono_literals;

namespace {

class AdProviderTest : public testing_support::RuntimeFixture {
 protected:
  AdProviderTest() {
    runtime.SetService(&prefs);
    runtime.SetService(&network);
    prefs.SetInt("ads_status", 2);  // consent required, not given: no ads yet
    auto& executor = Create("MainThreadExecutor").AddComponent<Engine::MainThreadExecutor>();
    auto& stats = Create("StatsSender").AddComponent<StatsClient::StatsSender>();  // never Init: telemetry off
    engine = &Create("GameEngine").AddComponent<Engine::GameEngine>(stats);
    auto& audioObject = Create("AudioController");
    click = &audioObject.CreateChild("ClickUi").AddComponent<platform::AudioSource>();
    click->volume = 0.5f;
    audio = &audioObject.AddComponent<Engine::AudioController>();  // finds its sources when created
    gdpr = &Create("Gdpr").AddComponent<Engine::Gdpr::Gdpr>(stats);
    provider = &Create("AdProvider").AddComponent<AdProvider>(*engine, *gdpr, *audio, executor);
    Step(1, 1.0f);
  }
  // Consent given, network initialised and its half second of start-up delay over.
  void AllowPersonalisedAds() {
    gdpr->ChoosePersonalized();
    Step(1, 1.0f);
    Step(1, 1.0f);
  }
  // Lets the network's thread answer, then runs the frame that drains the queue.
  void Answer() {
    ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
    Step(1, 0.0f);
  }

  testing_support::TempDir dir;
  platform::Prefs prefs{dir / "prefs.json"};
  platform::AdNetwork network{{0ms, 1.0, 1}};
  Engine::GameEngine* engine = nullptr;
  Engine::AudioController* audio = nullptr;
  platform::AudioSource* click = nullptr;
  Engine::Gdpr::Gdpr* gdpr = nullptr;
  AdProvider* provider = nullptr;
};

TEST_F(AdProviderTest, InitialisesOnTheFirstFrameThatAllowsAdsAndWaitsHalfASecond) {
  provider->LoadInterstitialAd();
  EXPECT_FALSE(provider->sdkInitialized());
  EXPECT_FALSE(provider->InterstitialAdIsLoading());
  gdpr->ChooseNonPersonalized();
  Step(1, 1.0f);  // real time 2 s
  EXPECT_TRUE(provider->sdkInitialized());
  EXPECT_FLOAT_EQ(provider->delayLoadingUntil(), 2.5f);
  Step(1, 0.25f);
  provider->LoadInterstitialAd();
  EXPECT_FALSE(provider->InterstitialAdIsLoading());
  Step(1, 0.25f);
  provider->LoadInterstitialAd();
  EXPECT_TRUE(provider->InterstitialAdIsLoading());
  Answer();
  EXPECT_TRUE(provider->InterstitialAdIsLoaded());
  EXPECT_FALSE(provider->InterstitialAdIsLoading());
  ASSERT_EQ(network.requests().size(), 1u);
  EXPECT_EQ(network.requests()[0].extras, (std::map<std::string, std::string>{{"npa", "1"}}));
}

TEST_F(AdProviderTest, APersonalisedRequestCarriesNoExtra) {
  AllowPersonalisedAds();
  provider->LoadInterstitialAd();
  ASSERT_TRUE(provider->InterstitialAdIsLoading());
  Answer();
  ASSERT_EQ(network.requests().size(), 1u);
  EXPECT_TRUE(network.requests()[0].extras.empty());
}

// The player changes the consent answer (Settings, then No or Yes) while an ad is loaded or on
// its way: it was asked for under the old answer and is dropped, a late answer for it counts
// for nothing, and the next request follows the new answer.
TEST_F(AdProviderTest, AnAdAskedForUnderTheOldConsentAnswerIsDroppedWhenTheAnswerChanges) {
  for (bool loaded : {true, false}) {
    SCOPED_TRACE(loaded ? "loaded" : "loading");
    const bool personalisedBefore = !gdpr->CanLoadPersonalizedAd;  // alternates: No, then Yes
    if (personalisedBefore)
      AllowPersonalisedAds();
    else
      gdpr->ChooseNonPersonalized();
    Step(1, 1.0f);
    const size_t before = network.requests().size();
    provider->LoadInterstitialAd();
    ASSERT_TRUE(provider->InterstitialAdIsLoading());
    if (loaded) {
      Answer();
      ASSERT_TRUE(provider->InterstitialAdIsLoaded());
    }
    if (personalisedBefore)
      gdpr->ChooseNonPersonalized();
    else
      gdpr->ChoosePersonalized();
    Step(1, 0.0f);
    Answer();  // whatever the network still had to say about the dropped ad
    EXPECT_FALSE(provider->InterstitialAdIsLoaded()) << "dropped";
    EXPECT_FALSE(provider->InterstitialAdIsLoading());
    provider->LoadInterstitialAd();
    ASSERT_TRUE(provider->InterstitialAdIsLoading()) << "a new one is asked for at once";
    Answer();
    EXPECT_TRUE(provider->InterstitialAdIsLoaded());
    const auto requests = network.requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests.back().extras.count("npa"), personalisedBefore ? 1u : 0u) << "under the new answer";
    provider->ShowInterstitialAd();
    Answer();
  }
}

TEST_F(AdProviderTest, FailedLoadsBackOffAndAShowResetsTheCount) {
  AllowPersonalisedAds();
  network.SetFillRate(0);
  // Each failure at time t allows the next attempt from t + 60, 300, 600, 600.
  for (float wait : {60.0f, 300.0f, 600.0f, 600.0f}) {
    provider->LoadInterstitialAd();
    ASSERT_TRUE(provider->InterstitialAdIsLoading());
    Answer();
    const float failedAt = provider->timeSinceStart();
    EXPECT_FLOAT_EQ(provider->interstitialRetryAfter(), failedAt + wait);
    Step(1, wait - 1.0f);
    provider->LoadInterstitialAd();
    EXPECT_FALSE(provider->InterstitialAdIsLoading()) << "still backing off";
    Step(1, 1.0f);
  }
  network.SetFillRate(1);
  provider->LoadInterstitialAd();
  Answer();
  ASSERT_TRUE(provider->InterstitialAdIsLoaded());
  EXPECT_EQ(provider->interstitialRetryCount(), 4) << "a successful load does not reset the count";
  provider->ShowInterstitialAd();
  Answer();  // no presenter: the ad closes by itself
  EXPECT_EQ(provider->interstitialRetryCount(), 0);
  network.SetFillRate(0);
  provider->LoadInterstitialAd();
  Answer();
  EXPECT_FLOAT_EQ(provider->interstitialRetryAfter(), provider->timeSinceStart() + 60.0f);
}

// A stall or a suspension: the frame steps are capped at a quarter second, the platform's
// monotonic clock is not. The start-up delay and the back-off count the clock.
TEST_F(AdProviderTest, TheDelaysCountThePlatformsRealTimeNotTheFrameSteps) {
  platform::ManualMonotonicClock clock(runtime.time().realtimeSinceStartup);
  runtime.SetService<platform::MonotonicClock>(&clock);
  gdpr->ChoosePersonalized();
  Step(1, 0.1f);
  ASSERT_TRUE(provider->sdkInitialized());
  clock.Advance(30);  // the machine slept through one frame
  Step(1, 0.25f);
  network.SetFillRate(0);  // before the request: the network answers on its own thread at once
  provider->LoadInterstitialAd();
  ASSERT_TRUE(provider->InterstitialAdIsLoading()) << "the half second after start-up has passed";
  Answer();
  clock.Advance(59);
  Step(1, 0.25f);
  provider->LoadInterstitialAd();
  EXPECT_FALSE(provider->InterstitialAdIsLoading()) << "59 s after the failure";
  clock.Advance(1.5);
  Step(1, 0.25f);
  provider->LoadInterstitialAd();
  EXPECT_TRUE(provider->InterstitialAdIsLoading()) << "60 s of real time after the failure, in two frame steps";
}

TEST_F(AdProviderTest, WorkerThreadEventsChangeNothingBeforeTheNextDrain) {
  AllowPersonalisedAds();
  provider->LoadInterstitialAd();
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));  // the loaded event has fired on the network's thread
  EXPECT_FALSE(provider->InterstitialAdIsLoaded());
  EXPECT_TRUE(provider->InterstitialAdIsLoading());
  Step(1, 0.0f);
  EXPECT_TRUE(provider->InterstitialAdIsLoaded());

  auto status = provider->ShowInterstitialAd();
  EXPECT_EQ(status->Status, InterstitialAdStatusEnum::SHOWING);
  EXPECT_TRUE(engine->GamePlayBlocked);
  EXPECT_FLOAT_EQ(audio->muteVolume(), 0);
  EXPECT_FLOAT_EQ(click->volume, 0);
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));  // closed has fired on the network's thread
  EXPECT_EQ(status->Status, InterstitialAdStatusEnum::SHOWING);
  EXPECT_TRUE(engine->GamePlayBlocked);
  Step(1, 0.0f);
  EXPECT_EQ(status->Status, InterstitialAdStatusEnum::CLOSED);
  EXPECT_FALSE(engine->GamePlayBlocked);
  EXPECT_FLOAT_EQ(audio->muteVolume(), 1);
  EXPECT_GT(click->volume, 0);
}

TEST_F(AdProviderTest, ShowingWithoutALoadedAdReportsClosedAtTheNextDrain) {
  AllowPersonalisedAds();
  auto status = provider->ShowInterstitialAd();
  EXPECT_TRUE(engine->GamePlayBlocked);
  EXPECT_EQ(status->Status, InterstitialAdStatusEnum::SHOWING);
  Step(1, 0.0f);
  EXPECT_EQ(status->Status, InterstitialAdStatusEnum::CLOSED);
  EXPECT_FALSE(engine->GamePlayBlocked);
}

}  // namespace
