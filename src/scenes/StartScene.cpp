// StartScene.cpp: the start scene's objects, their names and the values set in the scene.
//
// Order matters: components wake in creation order, and GameEngine looks up the telemetry
// client when it wakes, so every service it or the first frame needs comes before it.
#include "scenes/StartScene.h"

#include "Engine/AudioController.h"
#include "Engine/Colors/Colors.h"
#include "Engine/GameEngine.h"
#include "Engine/MainThreadExecutor.h"
#include "Engine/Scenes/ScenesManager.h"
#include "Engine/TimedLocks.h"
#include "Engine/Ui/DragThresholdRecalculator.h"
#include "Engine/Ui/ScreenSafeArea.h"
#include "Game/Results/ResultsManager.h"
#include "StatsClient/StatsSender.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "scenes/Palette.h"

namespace scenes {

namespace {

void AddMainLoopServices(platform::Scene& scene) {
  scene.CreateRoot("MainThreadExecutor").AddComponent<Engine::MainThreadExecutor>();
  scene.CreateRoot("TimedLocks").AddComponent<Engine::TimedLocks>();
  // Sends nothing until the application root calls Init with BuildSettings::TelemetryUrl.
  scene.CreateRoot(StatsClient::StatsSender::kObjectName).AddComponent<StatsClient::StatsSender>();
}

void AddStores(platform::Scene& scene) {
  scene.CreateRoot(Game::Results::ResultsManager::kObjectName).AddComponent<Game::Results::ResultsManager>();
}

void AddAudio(platform::Scene& scene) {
  auto& root = scene.CreateRoot(Engine::AudioController::kObjectName);
  auto& audio = root.AddComponent<Engine::AudioController>();
  audio.SoundsVolume = 0.8f;  // a new player's volumes
  audio.MusicVolume = 0.6f;
  auto& click = root.CreateChild(Engine::AudioController::kClickUi).AddComponent<platform::AudioSource>();
  click.clip = "click";
  click.volume = 0.7f;  // a soft tick, below full scale
}

void AddScreenAdaptation(platform::Scene& scene) {
  auto& safeArea = scene.CreateRoot(Engine::Ui::ScreenSafeArea::kObjectName).AddComponent<Engine::Ui::ScreenSafeArea>();
  safeArea.Override = false;

  scene.CreateRoot(Engine::Colors::Colors::kObjectName).AddComponent<Engine::Colors::Colors>().Default =
      palette::kDefaultScheme;

  auto& events = scene.CreateRoot("EventSystem");
  events.AddComponent<platform::EventSystem>().pixelDragThreshold = 10;
  events.AddComponent<Engine::Ui::DragThresholdRecalculator>();
}

void AddApplicationRoot(platform::Scene& scene) {
  auto& scenesManager =
      scene.CreateRoot(Engine::Scenes::ScenesManager::kObjectName).AddComponent<Engine::Scenes::ScenesManager>();
  scene.CreateRoot(Engine::GameEngine::kObjectName).AddComponent<Engine::GameEngine>().scenesManager = &scenesManager;
}

}  // namespace

void BuildStartScene(platform::Scene& scene) {
  AddMainLoopServices(scene);
  AddStores(scene);
  AddAudio(scene);
  AddScreenAdaptation(scene);
  AddApplicationRoot(scene);
}

}  // namespace scenes
