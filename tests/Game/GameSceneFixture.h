// GameSceneFixture.h: the real start scene and the real game scene on a manual clock, a tiny
// stand-in main menu, real files in a temporary directory and a real telemetry server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Engine/GameEngine.h"
#include "Engine/Scenes/SceneController.h"
#include "Engine/Scenes/ScenesManager.h"
#include "Game/GameController.h"
#include "Game/Results/ResultsManager.h"
#include "Game/SceneController.h"
#include "StatsClient/StatsSender.h"
#include "app/HeadlessPlatform.h"
#include "app/Host.h"
#include "platform/AdNetwork.h"
#include "platform/BuildSettings.h"
#include "platform/DataDirectory.h"
#include "platform/HttpClient.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/headless/HeadlessServices.h"
#include "scenes/Scenes.h"
#include "support/Fixtures.h"
#include "support/TestApp.h"
#include "support/TestHttpServer.h"

namespace game_scene_test {

// The menu for the way back: raises both flags at once and counts its shows.
class StandInMenu : public platform::Component, public Engine::Scenes::SceneController {
 public:
  int shows = 0;
  int hides = 0;
  void HideScene(Engine::Scenes::SceneName, std::shared_ptr<Engine::Scenes::HideSceneContext> c) override {
    ++hides;
    c->CanShowNextScene = c->CanUnloadScene = true;
  }
  void ShowScene(Engine::Scenes::SceneName) override { ++shows; }
};

// Answers the telemetry protocol; the test reads the event request lines.
class TelemetryServer {
 public:
  TelemetryServer() {
    http.server.Get("/init", [](const httplib::Request&, httplib::Response& r) { r.set_content("key00120260314", "text/plain"); });
    for (const char* path : {"/start", "/event", "/playing"})
      http.server.Get(path, [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    http.Start();
  }
  // "n=started&p1=level&pv1=n12_5" of every event, in order, after the application's "start".
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const auto& line : http.Lines()) {
      auto at = line.find("&n=");
      if (!line.starts_with("GET /event?") || at == std::string::npos) continue;
      std::string event = line.substr(at + 1);
      if (!event.starts_with("n=start&")) out.push_back(event);
    }
    return out;
  }
  testing_support::TestHttpServer http;
};

class GameSceneTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 64;

  GameSceneTest()
      : host(Options(), std::make_unique<app::HeadlessPlatform>(app::HeadlessPlatform::Options{})),
        runtime(testing_support::OpenedHost(host).runtime()),
        prefs(host.prefs()),
        dataDirectory(host.dataDirectory()),
        resources(host.resources()),
        settings(host.settings()),
        http(host.platform().http()),
        clock(*host.manualClock()),
        share(testing_support::HeadlessOf(host).recordingShareSheet()),
        audio(testing_support::HeadlessOf(host).silentAudio()),
        adNetwork(*host.adNetwork()) {}

  // One application run up to the menu; `timesRun` earlier runs are counted first.
  void Launch(int earlierRuns = 0) {
    for (int i = 0; i < earlierRuns; ++i) prefs.SetInt("times_run", prefs.GetInt("times_run", 0) + 1);
    settings.GameUrl = "https://example.org/tintorix";
    settings.TelemetryUrl = telemetry.http.Url();  // the application root opens the session
    runtime.RegisterScene("MainMenu", [](platform::Scene& s) { s.CreateRoot("MainMenuController").AddComponent<StandInMenu>(); });
    host.Start();
    Frame(3);
  }
  // Opens the puzzle as a level button does and runs until the game scene is ready.
  void Open(Game::Level::LevelType type, int32_t level) {
    Engine::GameEngine::Get()->StartGame(type, level);
    for (int i = 0; i < 200 && !(sceneController() && sceneController()->sceneIsReady()); ++i) Frame();
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) runtime.Step(kDt);
  }
  void Seconds(float s) { Frame(static_cast<int>(s * 64 + 0.5f)); }
  // Frames without time until the telemetry server has seen `count` events.
  std::vector<std::string> EventsWhenSent(size_t count) {
    testing_support::StepUntil(runtime, [&] { return telemetry.Events().size() >= count && http.ActiveCount() == 0; });
    return telemetry.Events();
  }

  Game::GameController* controller() { return Game::GameController::Get(); }
  Game::SceneController* sceneController() {
    return runtime.FindComponent<Game::SceneController>(Game::SceneController::kObjectName);
  }
  Game::Results::ResultsManager& results() { return *Game::Results::ResultsManager::Get(); }
  platform::GameObject* Find(const std::string& path) { return runtime.FindPath("Game:" + path); }
  std::string TextOf(const std::string& path) {
    auto* o = Find(path);
    auto* t = o ? o->GetComponent<platform::Text>() : nullptr;
    return t ? t->text : "<missing " + path + ">";
  }
  bool Active(const std::string& path) {
    auto* o = Find(path);
    return o && o->activeInHierarchy();
  }

  static platform::LocalTime Today() {
    platform::LocalTime t;
    platform::ParseLocalTime("2026-03-14T09:00:00", t);
    return t;
  }

  testing_support::TempDir dir;
  TelemetryServer telemetry;
  app::Host host;
  platform::Runtime& runtime;
  platform::Prefs& prefs;
  platform::DataDirectory& dataDirectory;
  platform::Resources& resources;
  platform::BuildSettings& settings;
  platform::HttpClient& http;
  platform::ManualDeviceClock& clock;
  platform::headless::RecordingShareSheet& share;
  platform::headless::SilentAudio& audio;
  platform::AdNetwork& adNetwork;

 private:
  app::HostOptions Options() const {
    app::HostOptions o = testing_support::TestHostOptions(dir.path(), Today());
    // Answers at once on its worker thread; without a stored consent no ad loads.
    o.adNetwork = platform::AdNetworkSettings{std::chrono::milliseconds(0), 1.0, 1};
    return o;
  }
};

}  // namespace game_scene_test
