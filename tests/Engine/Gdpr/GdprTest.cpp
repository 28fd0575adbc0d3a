// GdprTest.cpp: the stored consent status and the region lookup against a real local service.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Engine/Gdpr/Gdpr.h"
#include "StatsClient/StatsSender.h"
#include "platform/BuildSettings.h"
#include "platform/HttpClient.h"
#include "platform/Prefs.h"
#include "support/Fixtures.h"
#include "support/TestHttpServer.h"

using namespace Engine::Gdpr;
using testing_support::StepUntil;
using testing_support::UnusedPort;

namespace {

// Runs the consent component against a real HTTP server on this machine, with its preferences in a
// temporary directory. A test sets the server's answer or a stored status, creates the component
// and steps frames until any lookup has settled. It then checks the component's flags, the file on
// disk and the queue of reported events.
class GdprTest : public testing_support::RuntimeFixture {
 protected:
  GdprTest() {
    runtime.SetService(&prefs);
    runtime.SetService(&http);
    runtime.AddFrameService(&http);
    runtime.SetService(&settings);
    // The handler reads the fields on each request, so a test changes the next answer by assigning
    // to them. It runs on a server thread, so the sleep holds back the reply and not the test's
    // frames.
    server.server.Get("/isg", [this](const httplib::Request&, httplib::Response& res) {
      if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
      res.status = status;
      res.set_content(body, "text/plain");
    });
    server.server.set_keep_alive_max_count(1);  // a kept-alive connection would hold Stop() for seconds
    server.Start();
    settings.ConsentUrl = server.Url();
    stats = &Create("StatsSender").AddComponent<StatsClient::StatsSender>();
  }
  // runtime lives in the base class and outlives http, so the client has to leave the frame
  // services here, before it is destroyed.
  ~GdprTest() override { runtime.RemoveFrameService(&http); }

  // Creates the consent object, as the start scene does, and lets any lookup finish.
  Gdpr& StartAndSettle() {
    Gdpr& gdpr = Create("Gdpr").AddComponent<Gdpr>(*stats);
    // A stored choice starts no lookup and leaves NONE, which ends the wait at once. ASSERT can't
    // be used here, as it returns without a value.
    EXPECT_TRUE(StepUntil(runtime, [&] { return gdpr.GdprLocation != GdprLocation::FETCHING; }));
    return gdpr;
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (auto& e : stats->QueuedEvents()) names.push_back(e.Name);
    return names;
  }
  // Opens the file a second time, so it sees what has reached the disk and not what prefs holds in
  // memory. -1 means that no status was written.
  int StoredStatus() {
    platform::Prefs reread(dir / "prefs.json");
    return reread.GetInt("ads_status", -1);
  }

  // Declared before prefs, whose initializer uses the path: members are built in this order and
  // destroyed in reverse.
  testing_support::TempDir dir;
  platform::Prefs prefs{dir / "prefs.json"};
  platform::HttpClient http;
  platform::BuildSettings settings;
  testing_support::TestHttpServer server;
  std::string body = "N";
  int status = 200;
  std::atomic<int> delayMs{0};
  StatsClient::StatsSender* stats = nullptr;
};

TEST_F(GdprTest, FirstStartOutsideAConsentRegion) {
  Gdpr& gdpr = StartAndSettle();
  EXPECT_EQ(server.Lines(), std::vector<std::string>{"GET /isg"});
  EXPECT_EQ(gdpr.GdprLocation, GdprLocation::NO);
  EXPECT_EQ(gdpr.AdsStatus, AdsStatus::NOT_GDPR);
  EXPECT_EQ(StoredStatus(), 1);
  EXPECT_TRUE(gdpr.CanLoadAd);
  EXPECT_TRUE(gdpr.CanLoadPersonalizedAd);
  EXPECT_FALSE(gdpr.ConsentDialogMustBeDisplayed);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"ad_ng"});
}

TEST_F(GdprTest, NoAdsUntilTheLookupHasFinished) {
  delayMs = 300;
  Gdpr& gdpr = Create("Gdpr").AddComponent<Gdpr>(*stats);
  EXPECT_EQ(gdpr.GdprLocation, GdprLocation::FETCHING);
  Step(3);
  EXPECT_FALSE(gdpr.CanLoadAd);
  ASSERT_TRUE(StepUntil(runtime, [&] { return gdpr.GdprLocation != GdprLocation::FETCHING; }));
  EXPECT_TRUE(gdpr.CanLoadAd);
}

// Answers that ask a first start for consent: "Y", "U" and everything that is not exactly one
// of the three letters.
TEST_F(GdprTest, FirstStartWithoutANoAsksForConsent) {
  struct Case {
    const char* body;
    int status;
    GdprLocation location;
  };
  const Case cases[] = {
      {"Y", 200, GdprLocation::YES},        {"U", 200, GdprLocation::UNKNOWN}, {"Y\n", 200, GdprLocation::ERROR},
      {"Y\r\n", 200, GdprLocation::ERROR},  {" N", 200, GdprLocation::ERROR},  {"n", 200, GdprLocation::ERROR},
      {"", 200, GdprLocation::ERROR},       {"N", 500, GdprLocation::ERROR},   {"YES", 200, GdprLocation::ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "body '" << c.body << "' status " << c.status);
    // Without this the 2 stored by the round before would stand as the status, no lookup would
    // start and the location would be NONE.
    prefs.DeleteAll();
    body = c.body;
    status = c.status;
    Gdpr& gdpr = StartAndSettle();
    EXPECT_EQ(gdpr.GdprLocation, c.location);
    EXPECT_EQ(gdpr.AdsStatus, AdsStatus::GDPR);
    EXPECT_EQ(StoredStatus(), 2);
    EXPECT_TRUE(gdpr.ConsentDialogMustBeDisplayed);
    EXPECT_FALSE(gdpr.CanLoadAd);
    gdpr.gameObject().SetActive(false);
  }
  EXPECT_TRUE(EventNames().empty());
}

TEST_F(GdprTest, UnreachableOrUnconfiguredServiceCountsAsError) {
  for (std::string url : {"http://127.0.0.1:" + std::to_string(UnusedPort()), std::string()}) {
    SCOPED_TRACE(url);
    prefs.DeleteAll();
    settings.ConsentUrl = url;
    Gdpr& gdpr = StartAndSettle();
    EXPECT_EQ(gdpr.GdprLocation, GdprLocation::ERROR);
    EXPECT_EQ(gdpr.AdsStatus, AdsStatus::GDPR);
    EXPECT_TRUE(gdpr.ConsentDialogMustBeDisplayed);
  }
  EXPECT_TRUE(server.Lines().empty());
}

TEST_F(GdprTest, AReplySlowerThanTwoSecondsTimesOut) {
  delayMs = 2600;
  const auto t0 = std::chrono::steady_clock::now();
  Gdpr& gdpr = StartAndSettle();
  const auto waited = std::chrono::steady_clock::now() - t0;
  // A refused connection would also end in ERROR, but at once; the wait shows that the two-second
  // limit ended this lookup.
  EXPECT_GE(waited, std::chrono::milliseconds(1900));
  // The "N" comes at 2.6 s, so ERROR shows the lookup gave up before it. No upper bound on
  // `waited`: it also holds the preferences file's flush, which a busy disk stretches.
  EXPECT_EQ(gdpr.GdprLocation, GdprLocation::ERROR);
  EXPECT_EQ(gdpr.AdsStatus, AdsStatus::GDPR);
  EXPECT_TRUE(gdpr.ConsentDialogMustBeDisplayed);
  // The handler may still be asleep, and it reads status and body when it wakes. Both are declared
  // after server and so destroyed before it, hence the stop while they still exist.
  server.Stop();
}

// A stored 1 is looked up again, and of these answers only "Y" turns it into 2. "U" and garbage
// keep the 1 and its ads, whereas on a first start they store 2 and ask for consent.
TEST_F(GdprTest, AStoredNotGdprIsCheckedAgainAndKeptWhenTheLookupFails) {
  struct Case {
    const char* body;
    AdsStatus after;
    bool dialog;
  };
  for (const Case& c : {Case{"Y", AdsStatus::GDPR, true}, Case{"U", AdsStatus::NOT_GDPR, false},
                        Case{"garbage", AdsStatus::NOT_GDPR, false}, Case{"N", AdsStatus::NOT_GDPR, false}}) {
    SCOPED_TRACE(c.body);
    prefs.SetInt("ads_status", 1);
    body = c.body;
    Gdpr& gdpr = StartAndSettle();
    EXPECT_EQ(gdpr.AdsStatus, c.after);
    EXPECT_EQ(StoredStatus(), static_cast<int>(c.after));
    EXPECT_EQ(gdpr.ConsentDialogMustBeDisplayed, c.dialog);
    EXPECT_EQ(gdpr.CanLoadAd, !c.dialog);
  }
}

TEST_F(GdprTest, AStoredChoiceMakesNoLookup) {
  struct Case {
    int stored;
    bool canLoad, personalized, dialog;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {3, true, true, false, {"ad_p"}},
      {4, true, false, false, {"ad_np"}},
      {2, false, false, true, {}},
      {9, false, false, false, {}},  // a value this game never wrote: no ads, no dialog
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs.SetInt("ads_status", c.stored);
    // The queue grows over the rounds, so only names after this count belong to the current one:
    // with 4 stored the count is 1, and index 1 holds "ad_np".
    const size_t before = stats->QueuedEventCount();
    Gdpr& gdpr = Create("Gdpr").AddComponent<Gdpr>(*stats);
    Step(2);
    EXPECT_EQ(gdpr.GdprLocation, GdprLocation::NONE);
    EXPECT_EQ(gdpr.CanLoadAd, c.canLoad);
    EXPECT_EQ(gdpr.CanLoadPersonalizedAd, c.personalized);
    EXPECT_EQ(gdpr.ConsentDialogMustBeDisplayed, c.dialog);
    const auto names = EventNames();
    EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(before), names.end()), c.events);
  }
  EXPECT_TRUE(server.Lines().empty());
}

// Each choice takes effect within the call, with no frame step: it writes the file, sets the flags
// and queues its event. The second call shows that a choice can be replaced, as 4 becomes 3 on
// disk.
TEST_F(GdprTest, ChoicesAreStoredAndReported) {
  prefs.SetInt("ads_status", 2);
  Gdpr& gdpr = StartAndSettle();
  EXPECT_FALSE(gdpr.CanShowAdSettings());
  gdpr.ChooseNonPersonalized();
  EXPECT_EQ(StoredStatus(), 4);
  EXPECT_TRUE(gdpr.CanLoadAd);
  EXPECT_FALSE(gdpr.CanLoadPersonalizedAd);
  EXPECT_FALSE(gdpr.ConsentDialogMustBeDisplayed);
  EXPECT_TRUE(gdpr.CanShowAdSettings());
  EXPECT_EQ(gdpr.GetAdSettingsDescription(), "Non-personalized");
  gdpr.ChoosePersonalized();
  EXPECT_EQ(StoredStatus(), 3);
  EXPECT_TRUE(gdpr.CanLoadPersonalizedAd);
  EXPECT_EQ(gdpr.GetAdSettingsDescription(), "Personalized");
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"ad_np", "ad_p"}));
}

}  // namespace
