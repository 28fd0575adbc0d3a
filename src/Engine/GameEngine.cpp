// GameEngine.cpp: start-up steps, the first scene and the two navigation operations.
#include "Engine/GameEngine.h"

#include <cassert>

#include "Engine/Ad/InterstitialAdDisplayer.h"
#include "Engine/AskForRateManager.h"
#include "Engine/Scenes/ScenesManager.h"
#include "StatsClient/StatsSender.h"
#include "platform/BuildInfo.h"
#include "platform/BuildSettings.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"

namespace Engine {

using Scenes::SceneName;

GameEngine::GameEngine(StatsClient::StatsSender& statsSender) : _statsSender(&statsSender) {}
// Defined here, where AskForRateManager is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
GameEngine::~GameEngine() = default;

GameEngine* GameEngine::Get() { return platform::Runtime::Current().FindComponent<GameEngine>(kObjectName); }

// The order matters: AskForRateManager keeps a reference to the PrefsManager, so that one is made
// first, and telemetry is initialised before the first event is queued. Until this has run,
// prefsManager() and askForRateManager() have no object to return.
void GameEngine::Awake() {
  runtime().time().targetFrameRate = kTargetFrameRate;
  platform::Prefs& prefs = runtime().Service<platform::Prefs>();
  _prefsManager = std::make_unique<Engine::PrefsManager>(prefs);
  _askForRateManager = std::make_unique<AskForRateManager>(*_prefsManager, prefs);
  StartTelemetry();
  _prefsManager->IncreaseTimesRun();
  // Queued after the counter has grown, once per application start.
  _statsSender->Event("start", {{"version", platform::build::kVersion}});
}

// Without a BuildSettings service, the address comes from a default-constructed BuildSettings.
void GameEngine::StartTelemetry() {
  const auto* settings = runtime().TryService<platform::BuildSettings>();
  _statsSender->Init(settings ? settings->TelemetryUrl : platform::BuildSettings{}.TelemetryUrl, kTelemetryGame);
}

void GameEngine::Update() {
  if (_preparedFirstScene) return;
  // Set first: a failing first scene is logged once, not retried every frame.
  _preparedFirstScene = true;
  PrepareFirstScene();
}

void GameEngine::PrepareFirstScene() {
  // The hook is tested before it is called, since calling an empty std::function throws
  // std::bad_function_call.
  if (interstitialAdDisplayer && enoughLevelsForAds && enoughLevelsForAds()) interstitialAdDisplayer->EnoughSolvedLevels();
  if (!scenesManager) {
    platform::Log().error("{}: no ScenesManager set; no scene is shown", gameObject().Path());
    return;
  }
  // A scene found here is only shown; None means the main menu has to be loaded, with no action to
  // follow.
  const SceneName scene = scenesManager->FindInitialScene();
  if (scene != SceneName::None)
    scenesManager->Show(scene);
  else
    scenesManager->Load(SceneName::MainMenu, nullptr);
}

// Type and number are captured by value, so the action still has them after this call has
// returned.
void GameEngine::StartGame(Game::Level::LevelType levelType, int32_t levelNumber) {
  assert(scenesManager && "the start scene sets GameEngine::scenesManager");
  // The engine lives as long as the run: the action cannot outlive it.
  scenesManager->Transition(SceneName::Game, [this, levelType, levelNumber] {
    // The hook is looked up when the action runs, not when StartGame is called. If it is empty,
    // the error is logged with the switch to the game scene already made.
    if (openPuzzle)
      openPuzzle(levelType, levelNumber);
    else
      platform::Log().error("{}: no way to open a puzzle is set; the puzzle is not opened", gameObject().Path());
  });
}

void GameEngine::OpenMainMenu() {
  assert(scenesManager && "the start scene sets GameEngine::scenesManager");
  // No action is passed, so nothing further runs once the menu is there.
  scenesManager->Transition(SceneName::MainMenu, nullptr);
}

}  // namespace Engine
