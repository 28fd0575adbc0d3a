// StartSceneTest.cpp: the start scene carries every shared service under its fixed name.
#include <gtest/gtest.h>

#include "Engine/AudioController.h"
#include "Engine/Colors/Colors.h"
#include "Engine/GameEngine.h"
#include "Engine/MainThreadExecutor.h"
#include "Engine/Ad/AdProvider.h"
#include "Engine/Ad/InterstitialAdDisplayer.h"
#include "Engine/Gdpr/Gdpr.h"
#include "Engine/Scenes/ScenesManager.h"
#include "Engine/TimedLocks.h"
#include "Engine/Ui/ScreenSafeArea.h"
#include "Game/Level/LevelTimer.h"
#include "Game/Results/ResultsManager.h"
#include "StatsClient/StatsSender.h"
#include "platform/Ui.h"
#include "scenes/Palette.h"
#include "support/Fixtures.h"
#include "support/TestApp.h"

namespace {

// Boots the app on a simulated 1080 x 2400 screen, runs one frame and then asks each service's own
// lookup for its instance. The screen is described before Start(), so the scene starts up with
// those values in place. After the lookups come spot checks that the screen, the palette and the
// click sound reached the services that use them. ASSERT_NE guards the pointers that are
// dereferenced later; the others are only compared with null.
TEST(StartScene, EverySharedServiceIsFoundByItsName) {
  testing_support::TempDir dir;
  testing_support::TestApp app(dir.path());
  app.runtime.screen() = {1080, 2400, 480, {0, 100, 1080, 2200}};
  app.Start();
  app.Step();

  auto* engine = Engine::GameEngine::Get();
  ASSERT_NE(engine, nullptr);
  // Compares addresses: the engine must hold the very manager that the runtime finds by object
  // name, not a second one.
  EXPECT_EQ(engine->scenesManager, &app.scenesManager());
  EXPECT_NE(Engine::AudioController::Get(), nullptr);
  EXPECT_NE(Engine::MainThreadExecutor::Get(), nullptr);
  EXPECT_NE(Engine::TimedLocks::Get(), nullptr);
  EXPECT_NE(Game::Results::ResultsManager::Get(), nullptr);
  EXPECT_NE(StatsClient::StatsSender::Get(), nullptr);
  EXPECT_NE(Engine::Gdpr::Gdpr::Get(), nullptr);
  EXPECT_NE(Engine::Ad::AdProvider::Get(), nullptr);
  EXPECT_NE(Engine::Ad::InterstitialAdDisplayer::Get(), nullptr);
  EXPECT_NE(Game::Level::LevelTimer::Get(), nullptr);

  auto* safeArea = Engine::Ui::ScreenSafeArea::Get();
  ASSERT_NE(safeArea, nullptr);
  EXPECT_TRUE(safeArea->Valid);
  // The safe area starts 100 px into a height of 2400, so its lower bound as a share of the screen
  // is about 0.0417.
  EXPECT_NEAR(safeArea->Min.y, 100.0 / 2400, 1e-6);

  auto* colors = Engine::Colors::Colors::Get();
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(colors->Current.levelButton.finished, scenes::palette::kFinished);
  EXPECT_EQ(colors->Current.statistics.bar, scenes::palette::kBar);

  EXPECT_EQ(platform::EventSystem::Current()->pixelDragThreshold, 30) << "10 px scaled to 480 dpi";

  // The click sound exists and plays at the designed level for a new player.
  auto& audio = *Engine::AudioController::Get();
  audio.PlayClickUi();
  const auto& click = *audio.sources().at("ClickUi").AudioSource;
  EXPECT_EQ(click.playCount(), 1);
  // The expected volume is worked out from the live settings, so this checks how the two factors
  // combine, not a fixed loudness.
  EXPECT_FLOAT_EQ(click.volume, audio.SoundsVolume * audio.sources().at("ClickUi").InitialVolume);
}

}  // namespace
