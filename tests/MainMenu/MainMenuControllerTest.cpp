// MainMenuControllerTest.cpp: the menu's show and hide timing, the shared tap lock, the back
// key, and the consent and rating requests, on the real start scene and menu.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/ViewSettings.h"
#include "MainMenu/MenuRun.h"
#include "support/Fixtures.h"

using namespace menu_testing;
using Engine::Scenes::SceneName;
using Game::Level::LevelType;

namespace {

constexpr float kEps = 1e-3f;

class MainMenuControllerTest : public ::testing::Test {
 protected:
  std::unique_ptr<MenuRun> NewRun(Consent consent = Consent::Personalized, const char* now = "2026-12-20T10:00:00") {
    return std::make_unique<MenuRun>(dir.path(), telemetry, At(now), consent);
  }
  // Application starts that end at once, so that the next run is the n-th.
  void PastRuns(int count) {
    for (int i = 0; i < count; ++i) NewRun(Consent::Personalized)->Step(1);
  }

  testing_support::TempDir dir;
  SilentTelemetry telemetry;
};

TEST_F(MainMenuControllerTest, FirstStartShowsTheLogoThenTheButtons) {
  auto run = NewRun();
  run->Open();  // ShowScene(None) ran in this frame
  auto& menu = *run->controller();
  auto& logoText = *menu.logo->GetComponent<platform::Text>();
  auto& logoRect = run->rect(*menu.logo);
  const float opaque = 1;
  EXPECT_TRUE(menu.logo->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(logoText.color.a, 0) << "fades in from invisible";
  const float parentHeight = logoRect.parentRect()->rect().height;
  EXPECT_NEAR(logoRect.anchoredPosition.y, -(parentHeight / 2 - logoRect.rect().height / 2), kEps) << "centred";
  EXPECT_FALSE(menu.levelButtons->gameObject().activeSelf());
  EXPECT_FALSE(menu.buttons->gameObject().activeSelf());

  run->StepSeconds(1.0f);
  EXPECT_NEAR(logoText.color.a, opaque, kEps);
  EXPECT_FALSE(menu.levelButtons->gameObject().activeSelf()) << "not before 1.5 s";
  run->StepSeconds(0.48f);
  EXPECT_FALSE(menu.levelButtons->gameObject().activeSelf());
  run->StepSeconds(0.04f);
  EXPECT_TRUE(menu.levelButtons->gameObject().activeSelf());
  EXPECT_TRUE(menu.buttons->gameObject().activeSelf());
  EXPECT_GT(run->rect(*menu.levelButtons).anchorMin.x, 1.5f) << "slides in from the right";
  run->StepSeconds(0.3f);  // 1.8 s
  EXPECT_NEAR(logoRect.anchoredPosition.y, -70, kEps) << "at its laid-out place";
  run->StepSeconds(0.3f);
  EXPECT_NEAR(run->rect(*menu.levelButtons).anchorMin.x, 0, kEps);
  EXPECT_NEAR(run->rect(*menu.levelButtons).anchorMax.x, 1, kEps);
  EXPECT_NEAR(run->rect(*menu.buttons).anchorMin.y, 0.02f, kEps) << "the bar has risen to its place";
}

// With motion reduced, the first frame of the menu is the menu standing: no fade, no slide, no wait.
TEST_F(MainMenuControllerTest, WithMotionReducedTheMenuStandsFromItsFirstFrame) {
  {
    platform::Prefs stored(dir / "prefs.json");
    stored.SetInt(Engine::ViewSettings::kMotionKey, static_cast<int32_t>(Engine::Motion::Reduced));
    ASSERT_TRUE(stored.Save());
  }
  auto run = NewRun();
  run->Open();
  auto& menu = *run->controller();
  EXPECT_TRUE(menu.levelButtons->gameObject().activeSelf());
  EXPECT_TRUE(menu.buttons->gameObject().activeSelf());
  EXPECT_FLOAT_EQ((menu.logo->GetComponent<platform::Text>()->color.a), 1) << "the logo at once";
  EXPECT_NEAR(run->rect(*menu.logo).anchoredPosition.y, -70, kEps) << "at its laid-out place";
  EXPECT_NEAR(run->rect(*menu.levelButtons).anchorMin.x, 0, kEps) << "in place, not sliding in";
  EXPECT_NEAR(run->rect(*menu.buttons).anchorMin.y, 0.02f, kEps);
  run->Step(1);
  EXPECT_FALSE(menu.adConsentDialog->visible);
}

// A first start that asks for consent: the question stands over the whole menu, not over an
// empty ground while the logo fades in.
TEST_F(MainMenuControllerTest, TheConsentQuestionAtStartUpStandsOverTheWholeMenu) {
  auto run = NewRun(Consent::Unasked);
  run->Open();
  run->Step(2);
  auto& menu = *run->controller();
  ASSERT_TRUE(menu.adConsentDialog->visible) << "asked on the first frames";
  EXPECT_TRUE(menu.levelButtons->gameObject().activeSelf()) << "the buttons stand behind the question";
  EXPECT_TRUE(menu.buttons->gameObject().activeSelf());
  EXPECT_NEAR(run->rect(*menu.levelButtons).anchorMin.x, 0, kEps) << "in place, not sliding in";
  EXPECT_FLOAT_EQ((menu.logo->GetComponent<platform::Text>()->color.a), 1) << "the logo at once";
  EXPECT_NEAR(run->rect(*menu.logo).anchoredPosition.y, -70, kEps) << "at its laid-out place";
}

TEST_F(MainMenuControllerTest, ALevelButtonStartsThePuzzleAndTheMenuReturnsWithoutWaiting) {
  auto run = NewRun();
  run->Open();
  run->StepSeconds(2.5f);
  run->Tap("Canvas/LevelButtons/Normal15");
  const uint64_t tapped = run->runtime.time().frameCount;
  ASSERT_TRUE(run->runtime.IsSceneLoaded("Game"));
  // The menu raises CanShowNextScene 0.3 s after it began to hide, CanUnloadScene 0.5 s later.
  while (!run->journal.Find("Game.Show(MainMenu)") && run->runtime.time().frameCount < tapped + 120) run->Step();
  const auto* hide = run->journal.Find("Game.Show(MainMenu)");
  ASSERT_NE(hide, nullptr);
  while (run->runtime.IsSceneLoaded("MainMenu") && run->runtime.time().frameCount < tapped + 180) run->Step();
  EXPECT_FALSE(run->runtime.IsSceneLoaded("MainMenu"));
  const double unloadedAfter = (run->runtime.time().frameCount - hide->frame) / 60.0;
  EXPECT_NEAR(unloadedAfter, 0.5, 0.05);

  Engine::GameEngine::Get()->OpenMainMenu();
  run->gameScript = {};  // the stand-in game raises both flags at once
  run->Step(3);
  auto* menu = run->controller();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(run->scenesManager().currentScene(), SceneName::MainMenu);
  EXPECT_TRUE(menu->levelButtons->gameObject().activeSelf()) << "no start-up wait";
  EXPECT_TRUE(menu->buttons->gameObject().activeSelf());
  EXPECT_LT(run->rect(*menu->levelButtons).anchorMax.x, 0) << "level buttons come in from the left";
  EXPECT_GT(run->rect(*menu->logo).anchorMin.y, 1) << "the logo comes down from above the screen";
  EXPECT_LT(run->rect(*menu->buttons).anchorMin.y, 0.02f) << "the bar comes up from the bottom";
  EXPECT_FLOAT_EQ(menu->logo->GetComponent<platform::Text>()->color.a, 1) << "no fade on return";
  run->StepSeconds(0.5f);
  EXPECT_NEAR(run->rect(*menu->levelButtons).anchorMin.x, 0, kEps);
  EXPECT_NEAR(run->rect(*menu->logo).anchorMin.y, 0.8f, kEps) << "back at its laid-out band";
  EXPECT_NEAR(run->rect(*menu->buttons).anchorMin.y, 0.02f, kEps);
}

// Settings, about and the level buttons share one lock: whichever is tapped first wins for 0.5 s.
TEST_F(MainMenuControllerTest, OneLockForSettingsAboutAndLevels) {
  auto run = NewRun();
  run->Open();
  run->StepSeconds(2.5f);
  auto& menu = *run->controller();
  const int clicksBefore = run->clicks();
  run->Tap("Canvas/BottomBar/SettingsButton");
  EXPECT_TRUE(menu.settingsDialog->visible);
  // Over an open dialog a tap lands on the backdrop, so the two others are pressed directly.
  run->button(LevelType::Tutorial8).OnClick();
  menu.OnAboutClick();
  EXPECT_FALSE(run->runtime.IsSceneLoaded("Game"));
  EXPECT_FALSE(run->scenesManager().blocked()) << "no switch was asked for";
  EXPECT_FALSE(menu.aboutPanel->IsVisible());
  EXPECT_EQ(run->clicks(), clicksBefore + 1);

  run->StepSeconds(0.5f);
  menu.PlayButtonClicked(LevelType::Tutorial8, 21);
  EXPECT_TRUE(run->scenesManager().blocked()) << "the lock has expired";
}

TEST_F(MainMenuControllerTest, HoldingBackClosesTheAboutPanelOnce) {
  auto run = NewRun();
  run->Open();
  run->StepSeconds(2.5f);
  auto& menu = *run->controller();
  run->Tap("Canvas/BottomBar/AboutButton");
  run->StepSeconds(0.6f);
  ASSERT_TRUE(menu.aboutPanel->IsVisible());
  EXPECT_NEAR(run->rect(*menu.aboutPanel).anchorMin.x, 0, kEps);
  EXPECT_NEAR(run->rect(*menu.levelButtons).anchorMin.x, -2, kEps);
  const int clicks = run->clicks();

  run->runtime.input().QueueBack();
  for (int frame = 0; frame < 60; ++frame) {  // held for a second
    run->Step();
    if (frame == 15) {
      EXPECT_TRUE(menu.aboutPanel->IsVisible()) << "visible while it slides out";
    }
  }
  run->runtime.input().QueueBackRelease();
  run->Step();
  EXPECT_EQ(run->clicks(), clicks + 1) << "closed once";
  EXPECT_FALSE(menu.aboutPanel->IsVisible());
  EXPECT_NEAR(run->rect(*menu.aboutPanel).anchorMin.x, 2, kEps);
  EXPECT_NEAR(run->rect(*menu.levelButtons).anchorMin.x, 0, kEps) << "back in place, not slid in a second time";
  EXPECT_NEAR(run->rect(*menu.buttons).anchorMin.x, 0, kEps);
  EXPECT_FALSE(run->runtime.quitRequested()) << "back never leaves the application from the menu";

  // Opened again, it comes from the right edge, whatever happened before.
  menu.OnAboutClick();
  EXPECT_NEAR(run->rect(*menu.aboutPanel).anchorMin.x, 2, kEps);
  EXPECT_NEAR(run->rect(*menu.aboutPanel).anchorMax.x, 3, kEps);
}

TEST_F(MainMenuControllerTest, BackClosesTheSettingsAndStoresTheVolume) {
  auto run = NewRun();
  run->Open();
  run->StepSeconds(2.5f);
  auto& menu = *run->controller();
  run->Tap("Canvas/BottomBar/SettingsButton");
  run->StepSeconds(0.4f);
  menu.settingsDialog->soundVolumeSlider->SetValue(3);
  run->Step();
  EXPECT_FLOAT_EQ(platform::Prefs(dir / "prefs.json").GetFloat("volume_sound", -1), -1) << "not stored while open";
  run->runtime.input().QueueBack();
  run->Step();
  run->runtime.input().QueueBackRelease();
  EXPECT_TRUE(menu.settingsDialog->closing);
  EXPECT_NEAR(platform::Prefs(dir / "prefs.json").GetFloat("volume_sound", -1), 0.3f, 1e-6f);
  run->StepSeconds(0.5f);
  EXPECT_FALSE(menu.settingsDialog->visible);
}

// A quick press: down and up within one frame, as on a slow frame or from the automation's
// "key back". It still closes the about panel or the settings, once.
TEST_F(MainMenuControllerTest, ABackPressReleasedWithinTheFrameStillCloses) {
  for (const char* opener : {"Canvas/BottomBar/AboutButton", "Canvas/BottomBar/SettingsButton"}) {
    SCOPED_TRACE(opener);
    auto run = NewRun();
    run->Open();
    run->StepSeconds(2.5f);
    auto& menu = *run->controller();
    run->Tap(opener);
    run->StepSeconds(0.6f);
    ASSERT_TRUE(menu.aboutPanel->IsVisible() || menu.settingsDialog->visible);
    const int clicks = run->clicks();
    run->runtime.input().QueueBack();
    run->runtime.input().QueueBackRelease();
    run->Step();
    EXPECT_TRUE(menu.aboutPanel->IsSlidingOut() || menu.settingsDialog->closing);
    run->Step();
    EXPECT_FALSE(run->runtime.input().backHeld()) << "up again in the next frame";
    run->StepSeconds(1);
    EXPECT_FALSE(menu.aboutPanel->IsVisible());
    EXPECT_FALSE(menu.settingsDialog->visible);
    EXPECT_EQ(run->clicks(), clicks + 1);
  }
}

// A first start whose region lookup gives no answer: the consent dialog, one "ad_consent" each
// time it has to be shown, and nothing more while it stays up.
TEST_F(MainMenuControllerTest, TheConsentDialogIsShownOncePerNeed) {
  auto run = NewRun(Consent::Unasked);
  run->Open();
  auto& menu = *run->controller();
  ASSERT_TRUE(run->gdpr().ConsentDialogMustBeDisplayed);
  EXPECT_TRUE(menu.adConsentDialog->visible);
  run->StepSeconds(3);
  EXPECT_EQ(run->CountEvents("ad_consent"), 1);

  // Dismissed without an answer: it comes back as soon as it has gone, with a second event.
  menu.adConsentDialog->Close();
  run->StepSeconds(0.2f);
  EXPECT_EQ(run->CountEvents("ad_consent"), 1) << "still sliding out";
  run->StepSeconds(0.3f);
  EXPECT_TRUE(menu.adConsentDialog->visible);
  EXPECT_FALSE(menu.adConsentDialog->closing);
  EXPECT_EQ(run->CountEvents("ad_consent"), 2);

  run->Tap("Canvas/AdConsentDialog/Body/NoButton");
  run->StepSeconds(2);
  EXPECT_FALSE(menu.adConsentDialog->visible);
  EXPECT_EQ(run->CountEvents("ad_consent"), 2);
  EXPECT_EQ(run->CountEvents("ad_consent_np"), 1);
  EXPECT_TRUE(run->gdpr().CanLoadAd);
}

// The fifth start of a player who has not answered the consent question yet: no rating request
// while ads may not load; after the answer, one request; never a second one in the run.
TEST_F(MainMenuControllerTest, TheRatingRequestWaitsForAdsAndComesOncePerRun) {
  PastRuns(4);
  auto run = NewRun(Consent::Pending);
  run->Open();
  auto& menu = *run->controller();
  run->StepSeconds(5);
  EXPECT_FALSE(run->gdpr().CanLoadAd);
  EXPECT_FALSE(menu.askForRateDialog->visible) << "never before ads may load";

  run->Tap("Canvas/AdConsentDialog/Body/YesButton");
  EXPECT_TRUE(run->gdpr().CanLoadAd);
  EXPECT_TRUE(menu.askForRateDialog->visible) << "decided on the first frame in which ads may load";

  run->Tap("Canvas/AskForRateDialog/Body/AskAgainButton");  // doesn't matter which
  run->StepSeconds(1);
  ASSERT_FALSE(menu.askForRateDialog->visible);
  run->prefs.SetString("rate_asked_time", "");  // even with the answer forgotten,
  run->prefs.SetInt("rate_ask_again", 1);
  menu.PlayButtonClicked(LevelType::Normal12, 21);
  while (!run->runtime.IsSceneLoaded("Game") || run->runtime.IsSceneLoaded("MainMenu")) run->Step();
  Engine::GameEngine::Get()->OpenMainMenu();
  run->StepSeconds(3);
  ASSERT_NE(run->controller(), nullptr);
  EXPECT_FALSE(run->controller()->askForRateDialog->visible) << "a new menu in the same run does not ask again";
}

// A level button tapped while the region lookup is still out: its answer comes while the menu
// is being left. Neither the consent dialog nor the rating request opens in the leaving menu
// (it would die open there and block the puzzle); both come in the next menu of the run.
TEST_F(MainMenuControllerTest, AnAnswerThatComesWhileTheMenuIsLeftWaitsForTheNextMenu) {
  for (const char* answer : {"Y", "N"}) {
    SCOPED_TRACE(answer);
    testing_support::TempDir runDir;
    // The fifth start, of a player whose region has not been looked up yet.
    for (int i = 0; i < 4; ++i) MenuRun(runDir.path(), telemetry, At("2026-12-20T10:00:00"), Consent::Personalized).Step(1);
    testing_support::TestHttpServer region;
    region.server.Get("/isg", [&region, answer](const httplib::Request&, httplib::Response& res) {
      region.Hold();
      res.set_content(answer, "text/plain");
    });
    region.Start();
    {
      platform::Prefs unasked(runDir / "prefs.json");
      unasked.SetInt("ads_status", 0);
      unasked.Save();
    }
    MenuRun run(runDir.path(), telemetry, At("2026-12-20T10:00:00"), Consent::Unasked, region.Url());
    run.Open();
    run.StepSeconds(1.75f);
    ASSERT_EQ(run.gdpr().GdprLocation, Engine::Gdpr::GdprLocation::FETCHING);
    run.Tap("Canvas/LevelButtons/Normal12");
    ASSERT_TRUE(run.runtime.IsSceneLoaded("Game"));
    region.Release();
    ASSERT_TRUE(testing_support::StepUntil(run.runtime, [&] { return run.gdpr().GdprLocation != Engine::Gdpr::GdprLocation::FETCHING; }));
    const bool consentNeeded = std::string(answer) == "Y";
    ASSERT_EQ(run.gdpr().ConsentDialogMustBeDisplayed, consentNeeded);
    bool dialogSeen = false;
    while (run.runtime.IsSceneLoaded("MainMenu")) {
      run.Step();
      if (auto* menu = run.controller()) dialogSeen |= menu->adConsentDialog->visible || menu->askForRateDialog->visible;
    }
    EXPECT_FALSE(dialogSeen) << "nothing opens in the leaving menu";
    EXPECT_EQ(run.CountEvents("ad_consent"), 0);
    EXPECT_FALSE(Engine::GameEngine::Get()->GamePlayBlocked) << "the puzzle takes taps";

    Engine::GameEngine::Get()->OpenMainMenu();
    run.StepSeconds(1);
    ASSERT_NE(run.controller(), nullptr);
    if (consentNeeded) {
      EXPECT_TRUE(run.controller()->adConsentDialog->visible) << "asked in the next menu";
      EXPECT_EQ(run.CountEvents("ad_consent"), 1);
    } else {
      EXPECT_TRUE(run.controller()->askForRateDialog->visible) << "the fifth start's request, in the next menu";
    }
  }
}

TEST_F(MainMenuControllerTest, TheFourthStartIsNotAsked) {
  PastRuns(3);
  auto run = NewRun(Consent::Personalized);
  run->Open();
  run->StepSeconds(3);
  EXPECT_TRUE(run->gdpr().CanLoadAd);
  EXPECT_FALSE(run->controller()->askForRateDialog->visible);
  EXPECT_EQ(Engine::GameEngine::Get()->prefsManager().GetTimesRun(), 4);
}

}  // namespace
