// StartScene.cpp: the start scene's objects, their names and the values set in the scene.
//
// Order matters: components wake in creation order, and each object is handed to those made
// after it, so every service GameEngine or the first frame needs comes before it. The shared
// objects go to the other scenes' builders as Game::StartObjects.
#include "scenes/StartScene.h"

#include "Engine/Ad/AdProvider.h"
#include "Engine/Ad/InterstitialAdDisplayer.h"
#include "Engine/Ad/InterstitialBackground.h"
#include "Engine/Ad/LocalAdCard.h"
#include "Engine/AudioController.h"
#include "Engine/Colors/Colors.h"
#include "Engine/Colors/Theme.h"
#include "Engine/GameEngine.h"
#include "Engine/Gdpr/Gdpr.h"
#include "Engine/MainThreadExecutor.h"
#include "Engine/Scenes/ScenesManager.h"
#include "Engine/TimedLocks.h"
#include "Engine/Ui/DragThresholdRecalculator.h"
#include "Engine/Ui/KeyboardFocus.h"
#include "Engine/Ui/SafeAreaAdjuster.h"
#include "Engine/Ui/TurnNotice.h"
#include "Engine/Ui/ScreenSafeArea.h"
#include "Engine/ViewSettings.h"
#include "Game/Level/LevelTimer.h"
#include "Game/Results/ResultsManager.h"
#include "StatsClient/StatsSender.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "scenes/Palette.h"
#include "scenes/UiBuild.h"

namespace scenes {

namespace {

// A full-screen canvas of its own above everything the content scenes draw.
platform::GameObject& OverlayCanvas(platform::Scene& scene, const char* name, int sortOrder) {
  auto& root = scene.CreateRoot(name);
  root.AddComponent<platform::RectTransform>();
  auto& canvas = root.AddComponent<platform::Canvas>();
  canvas.sortOrder = sortOrder;
  canvas.screenMatchMode = platform::Canvas::ScreenMatchMode::Expand;  // the whole reference fits
  return root;
}

struct MainLoopServices {
  Engine::MainThreadExecutor& executor;
  Engine::TimedLocks& timedLocks;
};

MainLoopServices AddMainLoopServices(platform::Scene& scene) {
  auto& executor = scene.CreateRoot("MainThreadExecutor").AddComponent<Engine::MainThreadExecutor>();
  return {executor, scene.CreateRoot("TimedLocks").AddComponent<Engine::TimedLocks>()};
}

Game::Results::ResultsManager& AddStores(platform::Scene& scene) {
  return scene.CreateRoot(Game::Results::ResultsManager::kObjectName).AddComponent<Game::Results::ResultsManager>();
}

Game::Level::LevelTimer& AddLevelClock(platform::Scene& scene) {
  auto& timer = scene.CreateRoot("LevelTimer").AddComponent<Game::Level::LevelTimer>();
  // Level 1 of every pack is the puzzle of this day; a new level starts at this local hour.
  timer.firstDayYear = 2026;
  timer.firstDayMonth = 12;
  timer.firstDayDay = 1;
  timer.hourOfNextLevel = 6;
  return timer;
}

StatsClient::StatsSender& AddTelemetry(platform::Scene& scene) {
  // Sends nothing until GameEngine calls Init with the build's telemetry URL.
  return scene.CreateRoot(StatsClient::StatsSender::kObjectName).AddComponent<StatsClient::StatsSender>();
}

Engine::ViewSettings& AddViewSettings(platform::Scene& scene) {
  // Before everything that draws or animates: they read it when they wake.
  return scene.CreateRoot(Engine::ViewSettings::kObjectName).AddComponent<Engine::ViewSettings>();
}

Engine::AudioController& AddAudio(platform::Scene& scene) {
  auto& root = scene.CreateRoot(Engine::AudioController::kObjectName);
  auto& audio = root.AddComponent<Engine::AudioController>();
  audio.SoundsVolume = 0.8f;  // a new player's volumes
  audio.MusicVolume = 0.6f;
  auto& click = root.CreateChild(Engine::AudioController::kClickUi).AddComponent<platform::AudioSource>();
  click.clip = "click";
  click.volume = 0.7f;  // a soft tick, below full scale
  return audio;
}

struct ScreenAdaptation {
  Engine::Ui::ScreenSafeArea& safeArea;
  Engine::Colors::Colors& colors;
};

ScreenAdaptation AddScreenAdaptation(platform::Scene& scene, Engine::ViewSettings& viewSettings) {
  auto& safeArea = scene.CreateRoot(Engine::Ui::ScreenSafeArea::kObjectName).AddComponent<Engine::Ui::ScreenSafeArea>();
  safeArea.Override = false;

  auto& colors = scene.CreateRoot(Engine::Colors::Colors::kObjectName);
  auto& scheme = colors.AddComponent<Engine::Colors::Colors>();
  scheme.Default = palette::kDefaultScheme;
  colors.AddComponent<Engine::Colors::Theme>(viewSettings).dark = palette::DarkMap();

  auto& events = scene.CreateRoot("EventSystem");
  events.AddComponent<platform::EventSystem>().pixelDragThreshold = 10;
  events.AddComponent<Engine::Ui::DragThresholdRecalculator>();
  return {safeArea, scheme};
}

// The ring drawn around the control that has the keyboard's focus: four bars outside its
// edges, above every content scene but below the ad cover.
Engine::Ui::KeyboardFocus& AddKeyboardFocus(platform::Scene& scene) {
  auto& root = OverlayCanvas(scene, Engine::Ui::KeyboardFocus::kObjectName, 900);
  auto& focus = root.AddComponent<Engine::Ui::KeyboardFocus>();
  constexpr float kWidth = 7;  // canvas units
  auto& ring = root.CreateChild("Ring");
  focus.ring = &ring.AddComponent<platform::RectTransform>();
  focus.ringGap = 6;
  struct Edge {
    const char* name;
    platform::Vec2 anchorMin, anchorMax, pivot, size;
  };
  const Edge edges[] = {
      {"Top", {0, 1}, {1, 1}, {0.5f, 0}, {2 * kWidth, kWidth}},
      {"Bottom", {0, 0}, {1, 0}, {0.5f, 1}, {2 * kWidth, kWidth}},
      {"Left", {0, 0}, {0, 1}, {1, 0.5f}, {kWidth, 0}},
      {"Right", {1, 0}, {1, 1}, {0, 0.5f}, {kWidth, 0}},
  };
  for (const Edge& e : edges) {
    auto& o = ring.CreateChild(e.name);
    auto& rt = ui::Rect(o, e.anchorMin, e.anchorMax, {}, e.size);
    rt.pivot = e.pivot;
    ui::Fill(o, palette::kFocus).raycastTarget = false;
  }
  ring.SetActive(false);
  return focus;
}

// The application's flow above the engine: the root asks the results store through this hook;
// the game scene's controller sets the one that opens a puzzle.
Engine::GameEngine& AddApplicationRoot(platform::Scene& scene, Game::Results::ResultsManager& results,
                                       StatsClient::StatsSender& statsSender) {
  auto& scenesManager =
      scene.CreateRoot(Engine::Scenes::ScenesManager::kObjectName).AddComponent<Engine::Scenes::ScenesManager>();
  auto& engine = scene.CreateRoot(Engine::GameEngine::kObjectName).AddComponent<Engine::GameEngine>(statsSender);
  engine.scenesManager = &scenesManager;
  engine.enoughLevelsForAds = [&results] { return results.EnoughLevelsForAds(); };
  return engine;
}

using ui::Stretched;

platform::Text& Label(platform::GameObject& parent, const char* name, const char* text, platform::Vec2 anchorMin,
                      platform::Vec2 anchorMax, float fontSize, bool bold) {
  return ui::Label(parent, name, text, anchorMin, anchorMax, fontSize, palette::kAdCardText, bold);
}

// The local network's interstitial: "Advertisement", a house message, the close button.
void AddLocalAdCard(platform::Scene& scene, Engine::Ui::ScreenSafeArea& safeArea) {
  auto& root = OverlayCanvas(scene, Engine::Ad::LocalAdCard::kObjectName, 1001);
  auto& presenter = root.AddComponent<Engine::Ad::LocalAdCard>();
  auto& card = Stretched(root, "Card");
  card.AddComponent<Engine::Ui::SafeAreaAdjuster>(safeArea);  // its close button clear of a notch
  card.AddComponent<platform::Image>().color = palette::kAdCard;
  Label(card, "Title", "Advertisement", {0.05f, 0.86f}, {0.95f, 0.94f}, 56, true);
  Label(card, "Message", "Tintorix\nA new color puzzle every day.\nTell a friend!", {0.06f, 0.45f}, {0.94f, 0.75f}, 56, false);
  presenter.personalisationLabel =
      &Label(card, "Personalisation", "", {0.1f, 0.3f}, {0.9f, 0.36f}, 36, false);
  auto& close = card.CreateChild("CloseButton");
  auto& rt = close.AddComponent<platform::RectTransform>();
  rt.anchorMin = rt.anchorMax = {1, 1};
  rt.pivot = {1, 1};
  rt.anchoredPosition = {-40, -40};
  rt.sizeDelta = {140, 140};  // 44 pt and more
  auto& icon = close.AddComponent<platform::Image>();
  icon.icon = platform::Image::Icon::Cross;
  icon.color = palette::kAdCardIcon;
  presenter.closeButton = &close.AddComponent<platform::Button>();
  presenter.card = &card;
}

struct Ads {
  Engine::Gdpr::Gdpr& gdpr;
  Engine::Ad::InterstitialAdDisplayer& displayer;
};

Ads AddAds(platform::Scene& scene, Engine::GameEngine& engine, Engine::MainThreadExecutor& executor,
           Engine::AudioController& audio, StatsClient::StatsSender& statsSender, Engine::Ui::ScreenSafeArea& safeArea) {
  auto& gdpr = scene.CreateRoot(Engine::Gdpr::Gdpr::kObjectName).AddComponent<Engine::Gdpr::Gdpr>(statsSender);
  auto& provider = scene.CreateRoot(Engine::Ad::AdProvider::kObjectName)
                       .AddComponent<Engine::Ad::AdProvider>(engine, gdpr, audio, executor);

  auto& cover = OverlayCanvas(scene, Engine::Ad::InterstitialBackground::kObjectName, 1000);
  auto& background = cover.AddComponent<Engine::Ad::InterstitialBackground>();
  auto& image = Stretched(cover, "Cover");
  background.image = &image.AddComponent<platform::Image>();
  background.colorInvisible = {0.05f, 0.05f, 0.08f, 0};
  background.colorVisible = {0.05f, 0.05f, 0.08f, 0.9f};
  background.duration = 0.25f;
  image.SetActive(false);

  auto& displayer = scene.CreateRoot(Engine::Ad::InterstitialAdDisplayer::kObjectName)
                        .AddComponent<Engine::Ad::InterstitialAdDisplayer>(engine, statsSender);
  displayer.AdProvider = &provider;
  displayer.InterstitialBackground = &background;
  displayer.RequiredSecondsBetweenAds = 120;  // two minutes of play between interstitials
  engine.interstitialAdDisplayer = &displayer;

  AddLocalAdCard(scene, safeArea);
  return {gdpr, displayer};
}

// A phone on its side: over everything, the ad included, a notice to turn it upright. Its
// canvas is laid out for a landscape screen, so that it reads where the game does not.
Engine::Ui::TurnNotice& AddTurnNotice(platform::Scene& scene, const Engine::Ui::ScreenSafeArea& safeArea) {
  auto& root = OverlayCanvas(scene, Engine::Ui::TurnNotice::kObjectName, 1100);
  root.GetComponent<platform::Canvas>()->referenceResolution = {1920, 1080};
  auto& notice = root.AddComponent<Engine::Ui::TurnNotice>();
  auto& card = Stretched(root, "Card");
  ui::Fill(card, palette::kBackground);  // opaque, and a raycast target: it takes every tap
  auto& content = Stretched(card, "Content");
  content.AddComponent<Engine::Ui::SafeAreaAdjuster>(safeArea);  // clear of a side notch
  // An upright phone: a rounded body, its screen, a speaker slot.
  auto& phone = ui::Element(content, "Phone", {0.5f, 0.7f}, {0.5f, 0.7f}, {}, {150, 260});
  ui::Fill(phone, palette::kMarker, 26).raycastTarget = false;
  auto& screen = ui::Element(phone, "Screen", {0, 0}, {1, 1}, {0, -4}, {-24, -56});
  ui::Fill(screen, palette::kBackground, 6).raycastTarget = false;
  ui::Label(content, "Title", "Turn your phone upright", {0.05f, 0.4f}, {0.95f, 0.5f}, 72, palette::kText, true)
      .raycastTarget = false;
  ui::Label(content, "Message", "The game waits until you do.", {0.05f, 0.28f}, {0.95f, 0.37f}, 52,
            palette::kTextMuted)
      .raycastTarget = false;
  notice.card = &card;
  card.SetActive(false);
  return notice;
}

}  // namespace

Game::StartObjects BuildStartScene(platform::Scene& scene) {
  const MainLoopServices mainLoop = AddMainLoopServices(scene);
  auto& results = AddStores(scene);
  auto& viewSettings = AddViewSettings(scene);
  auto& levelTimer = AddLevelClock(scene);
  auto& statsSender = AddTelemetry(scene);
  auto& audio = AddAudio(scene);
  const ScreenAdaptation screen = AddScreenAdaptation(scene, viewSettings);
  auto& focus = AddKeyboardFocus(scene);
  auto& engine = AddApplicationRoot(scene, results, statsSender);
  const Ads ads = AddAds(scene, engine, mainLoop.executor, audio, statsSender, screen.safeArea);  // they wake after the root
  const auto& turnNotice = AddTurnNotice(scene, screen.safeArea);
  return {.gameEngine = engine,
          .resultsManager = results,
          .levelTimer = levelTimer,
          .timedLocks = mainLoop.timedLocks,
          .audioController = audio,
          .interstitialAdDisplayer = ads.displayer,
          .statsSender = statsSender,
          .gdpr = ads.gdpr,
          .colors = screen.colors,
          .viewSettings = viewSettings,
          .screenSafeArea = screen.safeArea,
          .keyboardFocus = focus,
          .turnNotice = turnNotice};
}

}  // namespace scenes
