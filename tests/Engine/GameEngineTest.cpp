// GameEngineTest.cpp: what one application start does: frame rate, run counter, the "start" event.
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/GameEngine.h"
#include "StatsClient/StatsSender.h"
#include "platform/BuildInfo.h"
#include "support/Fixtures.h"
#include "support/TestApp.h"
#include "support/TestHttpServer.h"

using Engine::GameEngine;
using Game::Level::LevelType;
using testing_support::TempDir;
using testing_support::TestApp;
using testing_support::TestHttpServer;

namespace {

// A telemetry server that accepts every session and event.
class TelemetryServer : public TestHttpServer {
 public:
  // The routes are in place before Start, so the first request of an app already finds its answer.
  TelemetryServer() {
    server.Get("/init", [](const httplib::Request&, httplib::Response& res) { res.set_content("abc12320260314", "text/plain"); });
    for (const char* path : {"/start", "/event", "/playing"})
      server.Get(path, [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    Start();
  }
  int StartEvents() const {
    auto lines = Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      // Matching the path and both ampersands keeps out the session's own /start request and
      // events whose names merely begin with "start".
      return l.starts_with("GET /event?") && l.find("&n=start&") != std::string::npos;
    }));
  }
};

TEST(GameEngineStart, EachStartCountsOneRunAndSendsOneStartEvent) {
  TempDir dir;
  TelemetryServer server;
  const std::string expected = std::string("&n=start&p1=version&pv1=") + platform::build::kVersion;
  // Both runs share the folder and the server, so the stored counter and the server's log add up:
  // 1 after the first run, 2 after the second.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    TestApp app(dir.path(), server.Url());
    app.Start();
    // Right after the start scene exists: counted, saved, and the event waits in the queue.
    EXPECT_EQ(app.prefs.GetInt("times_run", 0), run);
    // A second store opened on the file sees only what has reached the disk, not what the app
    // holds in memory.
    EXPECT_EQ(platform::Prefs(dir / "prefs.json").GetInt("times_run", 0), run) << "saved at once";
    EXPECT_EQ(StatsClient::StatsSender::Get()->QueuedEventCount(), 1u);
    EXPECT_EQ(app.runtime.time().targetFrameRate, 60);

    // Delivery takes real time over HTTP, so frames are stepped until the total equals the run
    // number.
    ASSERT_TRUE(testing_support::StepUntil(app.runtime, [&] { return server.StartEvents() == run; }));
    const auto lines = server.Lines();
    // The newest request must be the start event, with the version as its first parameter directly
    // after the name.
    EXPECT_NE(lines.back().find(expected), std::string::npos) << lines.back();

    // Scene switches are not starts.
    app.Step(3);
    GameEngine::Get()->StartGame(LevelType::Normal12, 3);
    app.Step(10);
    GameEngine::Get()->OpenMainMenu();
    app.Step(10);
    // Proves that the game scene was really entered and left; without it the unchanged counts
    // below would say nothing.
    EXPECT_EQ(app.journal.Count("MainMenu.Show(Game)"), 1);
    EXPECT_EQ(app.prefs.GetInt("times_run", 0), run);
    // The condition is never true, so this just runs frames for 100 ms, giving a wrongly sent
    // second event time to arrive.
    testing_support::StepUntil(app.runtime, [] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(server.StartEvents(), run);
  }
  // The game identifier travels with each session start.
  const auto lines = server.Lines();
  // One session start per run, hence 2 for the two runs.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("/start?") != std::string::npos && l.find("gn=tintorixandroid") != std::string::npos; }),
            2);
}

TEST(GameEngineStart, WithoutTelemetryTheGameStillStarts) {
  TempDir dir;
  TestApp app(dir.path());  // no URL: telemetry off
  app.Start();
  app.Step(2);
  // None as the previous scene marks the menu as opened by the start itself, where a return from
  // play gives Game.
  EXPECT_NE(app.journal.Find("MainMenu.Show(None)"), nullptr);
  EXPECT_EQ(app.prefs.GetInt("times_run", 0), 1);
}

}  // namespace
