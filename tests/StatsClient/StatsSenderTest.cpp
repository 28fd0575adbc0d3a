// StatsSenderTest.cpp: the telemetry client against a real statistics server on 127.0.0.1:
// the wire format, the stored session counters across runs, queue order, the ping and restart
// timers on a manual clock, and switching off on a bad or missing reply.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "StatsClient/StatsSender.h"
#include "platform/HttpClient.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "support/Fixtures.h"
#include "support/TestHttpServer.h"

using namespace StatsClient;
using testing_support::StepUntil;
using testing_support::TempDir;
using testing_support::TestHttpServer;

namespace {

constexpr const char* kGame = "tintorixandroid";

// The statistics server: hands out keys "key001", "key002"... with its current date, and
// answers the other requests with scripted replies.
class StatsServer {
 public:
  // Each handler takes one copy of these settings when it starts, so a change made while a request
  // is being answered applies from the next request on.
  struct Script {
    std::string date = "20240301";
    std::string initReply;  // empty: a fresh key followed by the date
    std::string startReply = "ok";
    int startStatus = 200;
    std::string eventReply = "ok";
    bool holdInit = false;   // never answer
    bool holdStart = false;  // answer only after Release()
    std::chrono::milliseconds eventDelay{0};
  };

  // The routes are registered before http.Start(), so the first request already finds its handler.
  // The handlers read the script afresh on every request, which lets a test change replies while
  // the server is running.
  StatsServer() {
    auto& s = http.server;
    s.Get("/init", [this](const httplib::Request&, httplib::Response& res) {
      Script sc = script();
      if (sc.holdInit) http.Hold();
      std::string reply = sc.initReply;
      if (reply.empty()) {
        // Six key characters and the terminator fit in eight bytes. With the default date the
        // reply is "key00120240301", fourteen characters: six of key, then eight of date.
        char key[8];
        std::snprintf(key, sizeof key, "key%03d", ++_inits);
        reply = key + sc.date;
      }
      res.set_content(reply, "text/plain");
    });
    s.Get("/start", [this](const httplib::Request&, httplib::Response& res) {
      Script sc = script();
      // The request is already in the server's line count while it is held here, so a test can
      // wait for the count to reach 2 and know that the start request is still unanswered.
      if (sc.holdStart) http.Hold();
      res.status = sc.startStatus;
      res.set_content(sc.startReply, "text/plain");
    });
    s.Get("/event", [this](const httplib::Request&, httplib::Response& res) {
      Script sc = script();
      const int now = ++_eventsInFlight;
      // Raises the maximum to `now` without a lock. When the exchange fails, `seen` is reloaded,
      // so the loop ends once another thread has stored an equal or higher value: with now = 2 and
      // seen = 1 it writes 2, but if 3 got there first it stops.
      for (int seen = _maxEventsInFlight; now > seen && !_maxEventsInFlight.compare_exchange_weak(seen, now);) {
      }
      std::this_thread::sleep_for(sc.eventDelay);  // gives overlapping requests a chance to show
      // Counted out before the handler returns and the reply leaves. A client that sends its next
      // event on receiving this reply is therefore not mistaken for one that overlaps its
      // requests.
      --_eventsInFlight;
      res.set_content(sc.eventReply, "text/plain");
    });
    s.Get("/playing", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    http.Start();
  }

  // Returns a copy made under the lock, because the test's thread may change the script while a
  // server thread is answering.
  Script script() {
    std::lock_guard lock(_mutex);
    return _script;
  }
  // Runs `change` with the mutex held. The mutex is not recursive, so the callable must not call
  // script() or Change() itself.
  template <class F>
  void Change(F change) {
    std::lock_guard lock(_mutex);
    change(_script);
  }
  int maxEventsInFlight() const { return _maxEventsInFlight; }

  TestHttpServer http;

 private:
  std::mutex _mutex;
  Script _script;
  int _inits = 0;
  std::atomic<int> _eventsInFlight{0};
  std::atomic<int> _maxEventsInFlight{0};
};

// One run of the application: its own runtime, HTTP client, manual clock and preferences
// loaded from the file that survives between runs.
struct AppRun {
  // The services are registered before the start scene is loaded, so they are in place when the
  // StatsSender component is created. The one manual clock is registered under both its own type
  // and DeviceClock, so a lookup by either type gives the same time. It starts at midnight on 1
  // March 2024 in every run.
  explicit AppRun(const std::filesystem::path& prefsFile)
      : prefs(prefsFile), clock(platform::LocalTime{std::chrono::sys_days{std::chrono::year{2024} / 3 / 1}.time_since_epoch()}) {
    runtime.SetService(&prefs);
    runtime.SetService(&http);
    runtime.AddFrameService(&http);
    runtime.SetService<platform::ManualDeviceClock>(&clock);
    runtime.SetService<platform::DeviceClock>(&clock);
    runtime.RegisterScene("Start", [](platform::Scene& s) { s.CreateRoot("StatsSender").AddComponent<StatsSender>(); });
    runtime.LoadStartScene("Start");
    sender = StatsSender::Get();
  }
  // The client and stores outlive the runtime, as in the application.
  platform::HttpClient http;
  platform::Prefs prefs;
  platform::ManualDeviceClock clock;
  platform::Runtime runtime;
  // Declared after the runtime it refers to, so it is built later and destroyed earlier. It also
  // exists before the constructor body loads the scene.
  platform::CurrentRuntime current{runtime};
  StatsSender* sender = nullptr;
};

// The directory and the server belong to the test, while each run is a local of the test body.
// Several runs can thus follow one another against the same server and the same preferences file,
// and they are gone before the server is.
class StatsSenderTest : public ::testing::Test {
 protected:
  std::unique_ptr<AppRun> NewRun() {
    auto run = std::make_unique<AppRun>(dir / "prefs.json");
    return run;
  }
  // Init, then frames until the session is open.
  void Open(AppRun& run) {
    run.sender->Init(server.http.Url(), kGame);
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void, and a
    // failure here does not by itself end the calling test.
    ASSERT_TRUE(StepUntil(run.runtime, [&] { return run.sender->IsStarted(); })) << "no session";
  }
  // `count` covers all lines since the server started, including init and start. The second
  // condition is needed because a request is counted before its reply has arrived: without it the
  // wait could end while the client is still busy. More lines than `count` also satisfy it, so
  // tests compare the exact lines afterwards.
  bool WaitForLines(AppRun& run, size_t count) {
    return StepUntil(run.runtime, [&] { return server.http.Count() >= count && run.http.ActiveCount() == 0; });
  }
  // A few frames on both sides of a restart would-be: nothing may be asked any more.
  void ExpectSilent(AppRun& run) {
    const size_t before = server.http.Count();
    run.sender->Event("after");
    run.sender->Playing();
    // The steps of 61 and 601 seconds pass the sixty-second ping limit and the ten-minute restart
    // limit, the two moments at which an enabled client would start a request.
    for (float dt : {0.0f, 1.0f, 61.0f, 601.0f, 0.0f}) {
      run.runtime.Step(dt);
      run.sender->Event("after");
      run.sender->Playing();
      run.runtime.Step(0);
      // Checked on the client's side as well, since a request that has just gone out may not have
      // reached the server's count yet.
      EXPECT_EQ(run.http.ActiveCount(), 0u) << "a request went out after " << dt << " s";
    }
    EXPECT_EQ(server.http.Count(), before);
    EXPECT_EQ(run.sender->QueuedEventCount(), 0u);  // never sent, so not kept either
  }

  TempDir dir;
  StatsServer server;  // outlives every run's client
};

TEST_F(StatsSenderTest, RequestsHaveTheExactWireFormat) {
  auto run = NewRun();
  Open(*run);
  run->sender->Event("finished", {{"level", "n12_123"}, {"correct", "3,7,12"}, {"time", "83.5"}});
  run->sender->Event("share");
  // The same key is given twice: the later value replaces the earlier one, so a single pair goes
  // out. The key's own &, = and ? must be escaped, or they would read as separators in the query.
  run->sender->Event("odd name", {{"k&=?", "a b/é"}, {"k&=?", "replaced"}});
  ASSERT_TRUE(WaitForLines(*run, 5));
  EXPECT_EQ(server.http.Lines(), (std::vector<std::string>{
                                     "GET /init",
                                     "GET /start?sk=key001&gn=tintorixandroid&ft=20240301&sn=1&snd=1",
                                     "GET /event?sk=key001&n=finished&p1=level&pv1=n12_123&p2=correct&pv2=3%2c7%2c12&p3=time&pv3=83.5",
                                     "GET /event?sk=key001&n=share",
                                     "GET /event?sk=key001&n=odd%20name&p1=k%26%3d%3f&pv1=replaced",
                                 }));
}

// The device clock stands at 1 March in every run, so the new day in the third run can come only
// from the date in the init reply. That run sends sn=3, as the total goes on, but snd=1, as the
// day's count restarts; ft keeps the first date.
TEST_F(StatsSenderTest, SessionCountersSurviveRunsAndRestartEachServerDay) {
  struct RunCase {
    std::string serverDate;
    std::string expectedStart;  // after the key
  };
  const RunCase runs[] = {
      {"20240301", "&gn=tintorixandroid&ft=20240301&sn=1&snd=1"},
      {"20240301", "&gn=tintorixandroid&ft=20240301&sn=2&snd=2"},
      {"20240302", "&gn=tintorixandroid&ft=20240301&sn=3&snd=1"},
      {"20240302", "&gn=tintorixandroid&ft=20240301&sn=4&snd=2"},
  };
  int n = 0;
  for (const RunCase& c : runs) {
    ++n;
    server.Change([&](auto& s) { s.date = c.serverDate; });
    auto run = NewRun();
    Open(*run);
    auto lines = server.http.Lines();
    // The server is shared by the runs and each adds two lines, so run n owns indexes 2n-2 and
    // 2n-1. Run 3, for example, makes six lines in all and finds its own at 4 and 5.
    ASSERT_EQ(lines.size(), 2u * n);
    EXPECT_EQ(lines[2 * n - 2], "GET /init");
    char key[8];
    std::snprintf(key, sizeof key, "key%03d", n);
    EXPECT_EQ(lines[2 * n - 1], std::string("GET /start?sk=") + key + c.expectedStart) << "run " << n;
    EXPECT_EQ(run->sender->GetSessionNumber(), n);
  }
  platform::Prefs stored(dir / "prefs.json");  // what is on disk, read afresh
  EXPECT_EQ(stored.GetString("stats.first-time"), "20240301");
  EXPECT_EQ(stored.GetString("stats.current-day"), "20240302");
  EXPECT_EQ(stored.GetInt("stats.session-number"), 4);
  EXPECT_EQ(stored.GetInt("stats.session-number-today"), 2);
}

TEST_F(StatsSenderTest, EventsQueuedBeforeTheSessionOpensGoOutInOrderAfterItsOk) {
  server.Change([](auto& s) { s.holdStart = true; });
  auto run = NewRun();
  auto& sender = *run->sender;
  sender.Event("before_init", {{"a", "1"}});
  // A frame before Init, when there is no server to talk to yet: the queued event has to survive
  // it.
  run->runtime.Step(0);
  sender.Init(server.http.Url(), kGame);
  sender.Event("before_start");
  ASSERT_TRUE(StepUntil(run->runtime, [&] { return server.http.Count() == 2; }));  // init and start asked
  for (int i = 0; i < 30; ++i) run->runtime.Step(0);                               // start unanswered
  EXPECT_EQ(server.http.Count(), 2u);
  server.http.Release();
  ASSERT_TRUE(WaitForLines(*run, 4));
  auto lines = server.http.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "GET /event?sk=key001&n=before_init&p1=a&pv1=1");
  EXPECT_EQ(lines[3], "GET /event?sk=key001&n=before_start");
}

TEST_F(StatsSenderTest, EventsOfOneFrameGoOutOneAfterTheOther) {
  // At 20 ms per event, three events sent side by side would be in the handler together and show
  // in both maxima below.
  server.Change([](auto& s) { s.eventDelay = std::chrono::milliseconds(20); });
  auto run = NewRun();
  Open(*run);
  for (const char* name : {"one", "two", "three"}) run->sender->Event(name);
  size_t mostInFlight = 0;
  // The condition also samples the client's active requests each time it is evaluated. It asks for
  // exactly five lines, init, start and three events, so a surplus request would make the wait
  // fail.
  ASSERT_TRUE(StepUntil(run->runtime, [&] {
    mostInFlight = std::max(mostInFlight, run->http.ActiveCount());
    return server.http.Count() == 5 && run->http.ActiveCount() == 0;
  }));
  EXPECT_EQ(mostInFlight, 1u);
  EXPECT_EQ(server.maxEventsInFlight(), 1);
  auto lines = server.http.Lines();
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
            (std::vector<std::string>{"GET /event?sk=key001&n=one", "GET /event?sk=key001&n=two",
                                      "GET /event?sk=key001&n=three"}));
  EXPECT_FALSE(run->sender->IsDisabled());
}

TEST_F(StatsSenderTest, AnyBadReplySwitchesTelemetryOffForTheRun) {
  struct Case {
    const char* what;
    std::function<void(StatsServer::Script&)> script;
    // Includes the request that got the bad reply: 1 for init, 2 for start, 3 for the first event.
    size_t linesBeforeSilence;
  };
  // The two wrong lengths lie on either side of the fourteen characters a good init reply has. The
  // "empty init" case sends one space, because an empty initReply tells the server to hand out a
  // fresh key.
  const Case cases[] = {
      {"init of 13 characters", [](auto& s) { s.initReply = "abc12320240301"; s.initReply.pop_back(); }, 1},
      {"init of 15 characters", [](auto& s) { s.initReply = "abc123202403011"; }, 1},
      {"empty init", [](auto& s) { s.initReply = " "; }, 1},
      {"start OK in capitals", [](auto& s) { s.startReply = "OK"; }, 2},
      {"start ok with a line end", [](auto& s) { s.startReply = "ok\n"; }, 2},
      {"start ok under HTTP 500", [](auto& s) { s.startStatus = 500; }, 2},
      {"event not ok", [](auto& s) { s.eventReply = "nope"; }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A server of its own for each case, so the line count starts at zero and no earlier script
    // remains. It is declared before the run, whose client is therefore destroyed first.
    StatsServer fresh;
    fresh.Change(c.script);
    TempDir runDir;
    AppRun run(runDir / "prefs.json");
    run.sender->Init(fresh.http.Url(), kGame);
    // Queued up front so that the last case has an event whose reply can be bad; in the other
    // cases it is dropped unsent.
    run.sender->Event("first");
    ASSERT_TRUE(StepUntil(run.runtime, [&] { return run.sender->IsDisabled(); }));
    ASSERT_TRUE(StepUntil(run.runtime, [&] { return run.http.ActiveCount() == 0; }));
    EXPECT_EQ(fresh.http.Count(), c.linesBeforeSilence);
    const size_t before = fresh.http.Count();
    for (float dt : {0.0f, 61.0f, 601.0f, 0.0f}) {
      run.runtime.Step(dt);
      run.sender->Event("after");
      run.sender->Playing();
      run.runtime.Step(0);
      EXPECT_EQ(run.http.ActiveCount(), 0u) << "a request went out " << dt << " s later";
    }
    EXPECT_EQ(fresh.http.Count(), before);
    EXPECT_EQ(run.sender->QueuedEventCount(), 0u);  // never sent, so not kept either
  }
}

TEST_F(StatsSenderTest, EmptyServerUrlSendsNothing) {
  auto run = NewRun();
  run->sender->Init("", kGame);
  // No frame has been stepped yet: Init itself switches the client off.
  EXPECT_TRUE(run->sender->IsDisabled());
  ExpectSilent(*run);
  EXPECT_EQ(server.http.Count(), 0u);
}

TEST_F(StatsSenderTest, PingFollowsOnlyAfterSixtyQuietSeconds) {
  auto run = NewRun();
  Open(*run);
  auto& rt = run->runtime;
  // One second short of the limit, so the Playing() that follows must not send anything.
  rt.Step(59.0f);
  run->sender->Playing();
  rt.Step(0);
  EXPECT_EQ(run->http.ActiveCount(), 0u);
  rt.Step(2.0f);  // 61 s after the start request
  EXPECT_NEAR(run->sender->GetSecondsSinceLastCommunication(), 61.0, 1e-3);
  run->sender->Playing();
  rt.Step(0);
  EXPECT_EQ(run->http.ActiveCount(), 1u);  // asked in the very next frame
  ASSERT_TRUE(WaitForLines(*run, 3));
  EXPECT_EQ(server.http.Lines().back(), "GET /playing?sk=key001");
  run->sender->Playing();  // the ping itself was communication
  rt.Step(0);
  EXPECT_EQ(run->http.ActiveCount(), 0u);
  EXPECT_EQ(server.http.Count(), 3u);
}

TEST_F(StatsSenderTest, EventAfterTenQuietMinutesOpensANewSessionFirst) {
  auto run = NewRun();
  Open(*run);
  auto& rt = run->runtime;
  // 599 seconds is still inside the ten minutes, so "early" goes out under key001. The later step
  // of 601 seconds exceeds them, and "late" must wait for a new init and start. That restart
  // counts as a session although the run is the same: sn and snd both become 2.
  rt.Step(599.0f);
  run->sender->Event("early");  // still within the session
  ASSERT_TRUE(WaitForLines(*run, 3));
  rt.Step(601.0f);
  run->sender->Event("late");
  ASSERT_TRUE(WaitForLines(*run, 6));
  EXPECT_EQ(server.http.Lines(), (std::vector<std::string>{
                                     "GET /init",
                                     "GET /start?sk=key001&gn=tintorixandroid&ft=20240301&sn=1&snd=1",
                                     "GET /event?sk=key001&n=early",
                                     "GET /init",
                                     "GET /start?sk=key002&gn=tintorixandroid&ft=20240301&sn=2&snd=2",
                                     "GET /event?sk=key002&n=late",
                                 }));
}

// The server holds its answer: frames go on meanwhile (one that waited would never end), and
// the request's time-out disables telemetry, not before its time.
TEST_F(StatsSenderTest, UnansweredRequestTimesOutIntoDisabledWithoutHoldingAFrame) {
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* what;
    std::function<void(StatsServer::Script&)> script;
    size_t lines;
  };
  const Case cases[] = {
      {"init never answered", [](auto& s) { s.holdInit = true; }, 1},
      {"start never answered", [](auto& s) { s.holdStart = true; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      StatsServer silent;
      silent.Change(c.script);
      TempDir runDir;
      AppRun run(runDir / "prefs.json");
      run.sender->requestTimeoutSeconds = 0;  // none: the answer stays held
      run.sender->Init(silent.http.Url(), kGame);
      run.sender->Event("waiting");
      ASSERT_TRUE(testing_support::StepUntil(run.runtime, [&] { return silent.http.Count() == c.lines; }));
      // Half a second of frames at sixty a second. One request is still active afterwards, so the
      // client is waiting and has not given up.
      for (int i = 0; i < 30; ++i) run.runtime.Step(1.0f / 60.0f);
      EXPECT_FALSE(run.sender->IsDisabled()) << "thirty frames went by while the answer was held";
      EXPECT_EQ(run.http.ActiveCount(), 1u);
    }
    StatsServer silent;
    silent.Change(c.script);
    TempDir runDir;
    AppRun run(runDir / "prefs.json");
    // Set before Init, so that the init request already runs under it.
    run.sender->requestTimeoutSeconds = 0.3f;
    const auto begin = Clock::now();
    run.sender->Init(silent.http.Url(), kGame);
    run.sender->Event("waiting");
    EXPECT_TRUE(testing_support::StepUntil(run.runtime, [&] { return run.sender->IsDisabled(); }));
    // The time-out runs in real time, so it is measured with the steady clock and not the manual
    // one. 290 ms leaves ten milliseconds of tolerance below the 0.3 s set.
    EXPECT_GE(Clock::now() - begin, std::chrono::milliseconds(290)) << "not before its time";
    EXPECT_EQ(silent.http.Count(), c.lines);
    EXPECT_EQ(run.http.ActiveCount(), 0u);
  }
}

}  // namespace
