// MenuRun.h: one application run with the real start scene and the real main menu on a manual
// clock, real files in a directory, a telemetry server that never opens the session (so every
// event stays queued where a test can read it) and a small stand-in game scene.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/AudioController.h"
#include "Engine/GameEngine.h"
#include "Engine/Gdpr/AdConsentDialog.h"
#include "Engine/Gdpr/Gdpr.h"
#include "Engine/Scenes/ScenesManager.h"
#include "Game/Level/LevelTimer.h"
#include "Game/Results/ResultsManager.h"
#include "MainMenu/AboutPanel.h"
#include "MainMenu/Buttons.h"
#include "MainMenu/Dialogs/AskForRateDialog.h"
#include "MainMenu/Dialogs/SettingsDialog.h"
#include "MainMenu/LevelButton.h"
#include "MainMenu/LevelButtons.h"
#include "MainMenu/Logo.h"
#include "MainMenu/MainMenuController.h"
#include "StatsClient/StatsSender.h"
#include "app/HeadlessPlatform.h"
#include "app/Host.h"
#include "platform/BuildSettings.h"
#include "platform/DataDirectory.h"
#include "platform/HttpClient.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "platform/headless/HeadlessServices.h"
#include "scenes/Scenes.h"
#include "support/TestApp.h"
#include "support/TestHttpServer.h"

namespace menu_testing {

namespace fs = std::filesystem;

inline platform::LocalTime At(const char* text) {
  platform::LocalTime t;
  EXPECT_TRUE(platform::ParseLocalTime(text, t)) << text;
  return t;
}

// The telemetry server: takes the session start and never answers it, so nothing is sent and
// every event the game queues can be read back in order.
class SilentTelemetry {
 public:
  SilentTelemetry() {
    server.server.Get("/init", [this](const httplib::Request&, httplib::Response& res) {
      server.Hold();
      res.status = 503;
    });
    server.Start();
  }
  std::string Url() const { return server.Url(); }
  testing_support::TestHttpServer server;
};

// Stored consent statuses a run may start with.
enum class Consent { Unasked, Personalized, Pending };

class MenuRun {
 public:
  // `consentUrl` empty: the region lookup fails at once, so a first start asks for consent.
  MenuRun(const fs::path& dir, const SilentTelemetry& telemetry, platform::LocalTime start, Consent consent,
          std::string consentUrl = "")
      : host(Options(dir, telemetry, start, std::move(consentUrl)), std::make_unique<app::HeadlessPlatform>(app::HeadlessPlatform::Options{})),
        runtime(testing_support::OpenedHost(host).runtime()),
        prefs(host.prefs()),
        dataDirectory(host.dataDirectory()),
        clock(*host.manualClock()),
        settings(host.settings()),
        http(host.platform().http()),
        urls(testing_support::HeadlessOf(host).recordingUrlOpener()),
        audio(testing_support::HeadlessOf(host).silentAudio()) {
    if (consent == Consent::Personalized) prefs.SetInt("ads_status", 3);
    if (consent == Consent::Pending) prefs.SetInt("ads_status", 2);
    prefs.Save();
    runtime.RegisterScene("Game", [this](platform::Scene& scene) {
      scene.CreateRoot("SceneController").AddComponent<testing_support::RecordingController>("Game", journal, gameScript);
    });
    host.Start();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) runtime.Step(kFrame);
  }
  void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
  // Start-up until the menu has been shown (the first frame loads it, the second shows it).
  void Open() {
    Step(2);
    ASSERT_NE(Engine::Gdpr::Gdpr::Get(), nullptr) << "no consent logic (\"Gdpr\") in the start scene";
    ASSERT_NE(controller(), nullptr) << "the main menu is not loaded";
  }

  template <class T>
  T* Find(const char* path) const {
    platform::GameObject* o = runtime.FindPath(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  MainMenu::MainMenuController* controller() const {
    return runtime.FindComponent<MainMenu::MainMenuController>("MainMenuController");
  }
  MainMenu::LevelButtons& levelButtons() const { return *controller()->levelButtons; }
  MainMenu::LevelButton& button(Game::Level::LevelType type) const {
    for (auto* b : levelButtons().levelButtons())
      if (b->levelType == type) return *b;
    throw std::logic_error("no button of that type");
  }
  platform::RectTransform& rect(platform::Component& c) const { return *c.GetComponent<platform::RectTransform>(); }
  Engine::Scenes::ScenesManager& scenesManager() const {
    return *runtime.FindComponent<Engine::Scenes::ScenesManager>("ScenesManager");
  }
  Game::Results::ResultsManager& results() const { return *Game::Results::ResultsManager::Get(); }
  Engine::Gdpr::Gdpr& gdpr() const { return *Engine::Gdpr::Gdpr::Get(); }
  int clicks() const { return Engine::AudioController::Get()->sources().at("ClickUi").AudioSource->playCount(); }
  std::vector<std::string> events() const {
    std::vector<std::string> names;
    for (auto& e : StatsClient::StatsSender::Get()->QueuedEvents()) names.push_back(e.Name);
    return names;
  }
  int CountEvents(const std::string& name) const {
    int n = 0;
    for (auto& e : events()) n += e == name;
    return n;
  }

  // A tap on an object's centre, as the event system receives it (press, then release).
  void Tap(const char* path) {
    platform::GameObject* o = runtime.FindPath(path);
    ASSERT_NE(o, nullptr) << path;
    TapAt(o->GetComponent<platform::RectTransform>()->ScreenRect().center());
  }
  void TapAt(platform::Vec2 p) {
    runtime.input().QueuePress(p);
    runtime.input().QueueRelease(p);
    Step(2);
  }

  static constexpr float kFrame = 1.0f / 60.0f;

  // The stand-in game scene writes to these until the host's runtime has gone.
  testing_support::SceneJournal journal;
  testing_support::HideScript gameScript;
  app::Host host;
  platform::Runtime& runtime;
  platform::Prefs& prefs;
  platform::DataDirectory& dataDirectory;
  platform::ManualDeviceClock& clock;
  platform::BuildSettings& settings;
  platform::HttpClient& http;
  platform::headless::RecordingUrlOpener& urls;
  platform::headless::SilentAudio& audio;

 private:
  static app::HostOptions Options(const fs::path& dir, const SilentTelemetry& telemetry, platform::LocalTime start,
                                  std::string consentUrl) {
    app::HostOptions o = testing_support::TestHostOptions(dir, start);
    o.settings.TelemetryUrl = telemetry.Url();
    o.settings.ConsentUrl = std::move(consentUrl);
    return o;
  }
};

}  // namespace menu_testing
