// AdNetworkTest.cpp: the local ad network's events, their thread, fill rate, latency and destroy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/AdNetwork.h"
#include "support/Patience.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Records which events fired and on which thread.
struct Recorder {
  // Guards both vectors, since Add may run on the network's worker thread while the test thread
  // reads through Events.
  std::mutex lock;
  std::vector<std::string> events;
  // Runs parallel to events: entry i is the thread that fired events[i], as Add pushes to both
  // under one lock.
  std::vector<std::thread::id> threads;

  // Call this before Load: with no latency the worker can answer at once, and an event without a
  // handler would go unrecorded. The handlers hold this recorder's address, not a copy.
  void Attach(InterstitialAd& ad) {
    ad.onAdLoaded = [this] { Add("loaded"); };
    ad.onAdFailedToLoad = [this](const std::string& e) { Add("failed:" + e); };
    ad.onAdClosed = [this] { Add("closed"); };
  }
  void Add(std::string e) {
    std::lock_guard g(lock);
    events.push_back(std::move(e));
    threads.push_back(std::this_thread::get_id());
  }
  // Returns a copy made under the lock, so an event arriving later cannot change what a test is
  // comparing.
  std::vector<std::string> Events() {
    std::lock_guard g(lock);
    return events;
  }
};

// Keeps the ad it was handed and never dismisses it, so the ad stays open until the test calls
// Dismiss.
struct CountingPresenter : AdPresenter {
  std::shared_ptr<InterstitialAd> shown;
  void Present(const std::shared_ptr<InterstitialAd>& ad) override { shown = ad; }
};

// A network with a presenter and one interstitial, its events recorded, asked to load.
struct PresentedAd {
  // The tests unpack this struct with a structured binding, which goes by declaration order:
  // moving a member below would silently bind the wrong names.
  explicit PresentedAd(AdRequest request) {
    network.SetPresenter(&presenter);
    ad = network.CreateInterstitial("unit-a");
    rec.Attach(*ad);
    ad->Load(std::move(request));
  }
  AdNetwork network{{0ms, 1.0, 1}};
  CountingPresenter presenter;
  Recorder rec;
  std::shared_ptr<InterstitialAd> ad;
};

TEST(AdNetworkTest, LoadShowAndCloseFireOnTheWorkerThread) {
  PresentedAd p(AdRequest::Builder().AddExtra("npa", "1").Build());
  auto& [network, presenter, rec, ad] = p;
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
  EXPECT_EQ(rec.Events(), std::vector<std::string>{"loaded"});
  EXPECT_TRUE(ad->IsLoaded());

  ad->Show();
  ASSERT_EQ(presenter.shown, ad);
  EXPECT_EQ(ad->shownRequest().extras.at("npa"), "1");
  EXPECT_FALSE(ad->IsLoaded());
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
  EXPECT_EQ(rec.Events().size(), 1u) << "closed only after the player dismisses the ad";

  ad->Dismiss();
  ad->Dismiss();  // a second tap on the close button
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "closed"}));
  for (auto id : rec.threads) EXPECT_NE(id, std::this_thread::get_id());
}

// The player's close is no network answer: the game gets its picture back without waiting out
// the network's latency. With an hour's latency, a close scheduled like an answer would still be
// outstanding when the wait gives up.
TEST(AdNetworkTest, ADismissedAdReportsClosedWithoutTheLatency) {
  PresentedAd p(AdRequest::Builder().Build());
  auto& [network, presenter, rec, ad] = p;
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
  network.SetLatency(std::chrono::hours(1));
  ad->Show();
  ad->Dismiss();
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience())) << "closed without the latency";
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "closed"}));
}

TEST(AdNetworkTest, FillRateZeroFailsAndRequestsAreRecorded) {
  AdNetwork network({0ms, 0.0, 1});
  Recorder rec;
  auto ad = network.CreateInterstitial("unit-a");
  rec.Attach(*ad);
  ad->Load(AdRequest::Builder().Build());
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
  EXPECT_EQ(rec.Events(), std::vector<std::string>{"failed:no fill"});
  EXPECT_FALSE(ad->IsLoaded());
  // A failed object may load again.
  network.SetFillRate(1.0);
  ad->Load(AdRequest::Builder().AddExtra("k", "v").Build());
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
  EXPECT_EQ(rec.Events().back(), "loaded");
  auto requests = network.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].extras.empty());
  EXPECT_EQ(requests[1].extras.at("k"), "v");
}

TEST(AdNetworkTest, LatencyHoldsTheEventBack) {
  AdNetwork network({300ms, 1.0, 1});
  Recorder rec;
  auto ad = network.CreateInterstitial("unit-a");
  rec.Attach(*ad);
  auto t0 = std::chrono::steady_clock::now();
  ad->Load(AdRequest::Builder().Build());
  EXPECT_FALSE(network.WaitIdle(50ms)) << "the answer is not due yet";
  EXPECT_TRUE(rec.Events().empty());
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 300ms);
  EXPECT_EQ(rec.Events(), std::vector<std::string>{"loaded"});
}

TEST(AdNetworkTest, ADestroyedObjectDeliversNothing) {
  AdNetwork network({100ms, 1.0, 1});
  Recorder rec;
  auto ad = network.CreateInterstitial("unit-a");
  rec.Attach(*ad);
  ad->Load(AdRequest::Builder().Build());
  ad->Destroy();
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
  EXPECT_TRUE(rec.Events().empty());
  EXPECT_FALSE(ad->IsLoaded());
  ad->Load(AdRequest::Builder().Build());  // ignored
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
  EXPECT_TRUE(rec.Events().empty());
}

TEST(AdNetworkTest, WithoutAPresenterAShownAdClosesByItself) {
  AdNetwork network({0ms, 1.0, 1});
  Recorder rec;
  auto ad = network.CreateInterstitial("unit-a");
  rec.Attach(*ad);
  ad->Show();  // nothing loaded: nothing happens
  ad->Load(AdRequest::Builder().Build());
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
  ad->Show();
  ASSERT_TRUE(network.WaitIdle(testing_support::Patience()));
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "closed"}));
}

TEST(AdNetworkTest, DestroyingTheNetworkWithPendingEventsJoinsCleanly) {
  std::atomic<int> fired{0};
  {
    // The 10 s latency keeps the load pending when the block ends, so the network is destroyed
    // with an event still queued. The counter lives outside the block and outlasts both objects.
    AdNetwork network({10s, 1.0, 1});
    auto ad = network.CreateInterstitial("unit-a");
    ad->onAdLoaded = [&] { ++fired; };
    ad->Load(AdRequest::Builder().Build());
  }
  EXPECT_EQ(fired.load(), 0);
}

}  // namespace

// A page has no thread to spare: without a worker, events wait for the main loop's poll.
TEST(AdNetworkTest, WithoutAWorkerEventsFireFromThePollOnTheCallingThread) {
  AdNetwork network({0ms, 1.0, 1, /*worker=*/false});
  Recorder rec;
  auto ad = network.CreateInterstitial("unit");
  rec.Attach(*ad);
  // A handler may load again from inside the poll (the game reloads after a close).
  ad->onAdClosed = [&] {
    // This handler replaces the one from Attach, so it has to record the event itself.
    rec.Add("closed");
    ad->Load(AdRequest{});
  };
  ad->Load(AdRequest{});
  EXPECT_TRUE(rec.Events().empty()) << "nothing fires before the poll";
  EXPECT_FALSE(network.WaitIdle(0ms)) << "the load is still due";
  network.PollFrame();
  ASSERT_EQ(rec.Events(), std::vector<std::string>{"loaded"});
  ad->Show();  // no presenter: the ad closes by itself
  network.PollFrame();
  // Show posts the close, the poll fires it, its handler loads again, and that answer fires before
  // the poll returns: three events after two polls.
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "closed", "loaded"}))
      << "a load posted by a handler with no latency fires in the same poll";
  for (auto id : rec.threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(network.WaitIdle(0ms));

  network.SetLatency(1h);
  // The handler's reload left an ad ready to show. With no presenter, its automatic close does
  // wait out the latency, unlike the close after Dismiss.
  ad->Show();
  network.PollFrame();
  EXPECT_EQ(rec.Events().size(), 3u) << "an event not yet due waits";
  EXPECT_FALSE(network.WaitIdle(10ms)) << "and waiting for it returns instead of hanging";
}
