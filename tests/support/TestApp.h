// TestApp.h: one application run on a manual clock: the real start scene, real files in a
// temporary directory, and two small content scenes whose controllers record what they are told.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Scenes/SceneController.h"
#include "Engine/Scenes/ScenesManager.h"
#include "app/HeadlessPlatform.h"
#include "app/Host.h"
#include "platform/Component.h"
#include "platform/BuildSettings.h"
#include "platform/DataDirectory.h"
#include "platform/GameObject.h"
#include "platform/HttpClient.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "scenes/Scenes.h"

namespace testing_support {

// What the content scenes' controllers were told, in order, with the frame and the scene
// manager's current scene at that moment.
struct SceneJournal {
  struct Entry {
    std::string what;  // "MainMenu.Show(None)", "MainMenu.Hide(Game)", "Game.Destroyed"
    uint64_t frame;
    Engine::Scenes::SceneName current;
  };
  std::vector<Entry> entries;

  // The first entry with this text, or nullptr.
  const Entry* Find(const std::string& what) const {
    for (auto& e : entries)
      if (e.what == what) return &e;
    return nullptr;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (auto& e : entries) n += e.what == what;
    return n;
  }
};

// How a leaving controller raises its flags: after this many frames each (0: inside HideScene).
struct HideScript {
  int showAfterFrames = 0;
  int unloadAfterFrames = 0;
};

class RecordingController : public platform::Component, public Engine::Scenes::SceneController {
 public:
  RecordingController(std::string sceneName, SceneJournal& journal, const HideScript& script)
      : _scene(std::move(sceneName)), _journal(journal), _script(script) {}

  void HideScene(Engine::Scenes::SceneName nextScene, std::shared_ptr<Engine::Scenes::HideSceneContext> context) override {
    Note("Hide(" + Engine::Scenes::ScenesManager::GetSceneName(nextScene) + ")");
    StartSequence(RaiseFlags(context, _script));
  }
  void ShowScene(Engine::Scenes::SceneName prevScene) override {
    Note(std::string("Show(") +
         (prevScene == Engine::Scenes::SceneName::None ? "None" : Engine::Scenes::ScenesManager::GetSceneName(prevScene)) +
         ")");
  }

 protected:
  void Awake() override { Note("Loaded"); }
  void OnDestroy() override { Note("Destroyed"); }

 private:
  platform::Sequence RaiseFlags(std::shared_ptr<Engine::Scenes::HideSceneContext> context, HideScript script) {
    for (int i = 0; i < script.showAfterFrames; ++i) co_await platform::NextFrame{};
    context->CanShowNextScene = true;
    Note("CanShowNextScene");
    for (int i = 0; i < script.unloadAfterFrames; ++i) co_await platform::NextFrame{};
    context->CanUnloadScene = true;
    Note("CanUnloadScene");
  }
  void Note(const std::string& what) {
    auto* manager = runtime().FindComponent<Engine::Scenes::ScenesManager>(Engine::Scenes::ScenesManager::kObjectName);
    _journal.entries.push_back({_scene + "." + what, runtime().time().frameCount,
                                manager ? manager->currentScene() : Engine::Scenes::SceneName::None});
  }
  std::string _scene;
  SceneJournal& _journal;
  const HideScript& _script;
};

// A headless run's options: the player's files in `dir`, the packaged assets, a device clock
// from `clockStart`, and no ad network.
inline app::HostOptions TestHostOptions(const std::filesystem::path& dir, platform::LocalTime clockStart) {
  app::HostOptions o;
  o.dataDir = dir;
  o.assetsDir = TINTORIX_ASSETS_DIR;
  o.clockStart = clockStart;
  o.adNetwork.reset();
  return o;
}

// The facilities that record what the game did with them.
inline app::HeadlessPlatform& HeadlessOf(app::Host& host) { return static_cast<app::HeadlessPlatform&>(host.platform()); }

// Opens a test's host; a host that cannot open fails the test where it is made.
inline app::Host& OpenedHost(app::Host& host) {
  std::string error;
  if (!host.Open(error)) ADD_FAILURE() << "the host did not open: " << error;
  return host;
}

// The game's own host on the headless platform, with the two content scenes replaced.
class TestApp {
 public:
  // `dir` holds the player's files; a second TestApp on the same directory is the next run.
  // An empty telemetry URL keeps telemetry off (events are still queued).
  explicit TestApp(const std::filesystem::path& dir, std::string telemetryUrl = "")
      : host(Options(dir, std::move(telemetryUrl)), std::make_unique<app::HeadlessPlatform>(app::HeadlessPlatform::Options{})),
        runtime(OpenedHost(host).runtime()),
        prefs(host.prefs()),
        settings(host.settings()),
        http(host.platform().http()),
        dataDirectory(host.dataDirectory()),
        clock(*host.manualClock()) {
    RegisterContentScene("MainMenu", "MainMenuController", menuScript);
    RegisterContentScene("Game", "SceneController", gameScript);
  }

  void Start() { host.Start(); }
  void Step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) runtime.Step(dt);
  }
  uint64_t frame() const { return runtime.time().frameCount; }
  Engine::Scenes::ScenesManager& scenesManager() {
    return *runtime.FindComponent<Engine::Scenes::ScenesManager>(Engine::Scenes::ScenesManager::kObjectName);
  }

  static platform::LocalTime StartTime() {
    platform::LocalTime t;
    platform::ParseLocalTime("2026-03-14T09:00:00", t);
    return t;
  }

  // The content scenes write to these until the host's runtime has gone.
  SceneJournal journal;
  HideScript menuScript, gameScript;
  app::Host host;
  platform::Runtime& runtime;
  platform::Prefs& prefs;
  platform::BuildSettings& settings;
  platform::HttpClient& http;
  platform::DataDirectory& dataDirectory;
  platform::ManualDeviceClock& clock;

 private:
  static app::HostOptions Options(const std::filesystem::path& dir, std::string telemetryUrl) {
    app::HostOptions o = TestHostOptions(dir, StartTime());
    o.settings.TelemetryUrl = std::move(telemetryUrl);
    return o;
  }
  void RegisterContentScene(const std::string& name, const std::string& controllerObject, HideScript& script) {
    runtime.RegisterScene(name, [this, name, controllerObject, &script](platform::Scene& scene) {
      scene.CreateRoot(controllerObject).AddComponent<RecordingController>(name, journal, script);
    });
  }
};

}  // namespace testing_support
