// MenuPanelsAndDialogsTest.cpp: the about links as tapped on screen, the rating answers across
// runs, and the settings dialog's volume and ad row.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "MainMenu/AboutPanelPointerClickHandler.h"
#include "MainMenu/MenuRun.h"
#include "MainMenu/StoreLinks.h"
#include "platform/FontMetrics.h"
#include "platform/RichText.h"
#include "support/Fixtures.h"

using namespace menu_testing;
using MainMenu::AboutPanelPointerClickHandler;

namespace {

class MenuPanelsTest : public ::testing::Test {
 protected:
  std::unique_ptr<MenuRun> NewRun(Consent consent = Consent::Personalized, const char* now = "2026-12-20T10:00:00") {
    return std::make_unique<MenuRun>(dir.path(), telemetry, At(now), consent);
  }
  // The menu on screen with the about panel slid in.
  std::unique_ptr<MenuRun> AboutOpen() {
    auto run = NewRun();
    run->Open();
    run->StepSeconds(2.5f);
    run->Tap("Canvas/BottomBar/AboutButton");
    run->StepSeconds(0.6f);
    return run;
  }
  // Where each link of the about text lies on screen.
  static std::vector<platform::TextRun> LinkRuns(MenuRun& run) {
    auto* text = run.Find<platform::RichText>("Canvas/AboutPanel/Card/Text");
    std::vector<platform::TextRun> links;
    for (auto& r : platform::LayoutLabel(*text, platform::CurrentFontMetrics()))
      if (!r.Link.empty()) links.push_back(r);
    return links;
  }
  static platform::Vec2 Centre(const platform::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

  testing_support::TempDir dir;
  SilentTelemetry telemetry;
};

// The maker's games open in the store app where the platform has one (a phone), else on the
// store's web site: a desktop has nothing that opens market:// links.
TEST_F(MenuPanelsTest, TheThreeAboutLinksOpenExactlyTheirAddresses) {
  struct Case {
    bool storeApp;
    const char* link;
    const char* url;
    const char* event;
  };
  const Case cases[] = {
      {false, "games", "https://play.google.com/store/search?q=pub:Orvanta", "about_games"},
      {true, "games", "market://search?q=pub:Orvanta", "about_games"},
      {false, "policy", "https://tintorix.example/mobile_privacy_policy/tintorix", "about_policy"},
      {true, "policy", "https://tintorix.example/mobile_privacy_policy/tintorix", "about_policy"},
      {false, "email", "mailto:hello%40tintorix.example?subject=Tintorix", "about_email"},
  };
  auto run = AboutOpen();
  const auto runs = LinkRuns(*run);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storeApp ? "with the store app" : "without");
    run->urls.storeLinks = c.storeApp;
    auto it = std::find_if(runs.begin(), runs.end(), [&](auto& r) { return r.Link == c.link; });
    ASSERT_NE(it, runs.end()) << c.link;
    const size_t opened = run->urls.opened().size();
    run->TapAt(Centre(it->Box));
    ASSERT_EQ(run->urls.opened().size(), opened + 1) << c.link;
    EXPECT_EQ(run->urls.opened().back(), c.url);
    EXPECT_EQ(run->events().back(), c.event);
  }
}

TEST_F(MenuPanelsTest, ATapBetweenTwoLinksOpensNothing) {
  auto run = AboutOpen();
  const auto runs = LinkRuns(*run);
  auto policy = std::find_if(runs.begin(), runs.end(), [](auto& r) { return r.Link == "policy"; });
  auto email = std::find_if(runs.begin(), runs.end(), [](auto& r) { return r.Link == "email"; });
  ASSERT_TRUE(policy != runs.end() && email != runs.end());
  ASSERT_FLOAT_EQ(policy->Box.y, email->Box.y) << "the two links share a line";
  const platform::Vec2 gap{(policy->Box.x + policy->Box.width + email->Box.x) / 2, policy->Box.y + policy->Box.height / 2};
  const size_t events = run->events().size();
  run->TapAt(gap);
  EXPECT_TRUE(run->urls.opened().empty());
  EXPECT_EQ(run->events().size(), events);
}

TEST(AboutLinkAddresses, TheAddressIsEscapedAndTheSubjectSpacesAreNotPlusSigns) {
  platform::BuildSettings settings;
  settings.ContactEmail = "first.last+games@example.org";
  settings.MakerOrigin = "https://maker.example";
  EXPECT_EQ(AboutPanelPointerClickHandler::TargetOf("email", settings)->Url,
            "mailto:first.last%2bgames%40example.org?subject=Tintorix");
  EXPECT_EQ(AboutPanelPointerClickHandler::MailtoUrl("a@b.example", "Tintorix Daily Puzzle"),
            "mailto:a%40b.example?subject=Tintorix%20Daily%20Puzzle");
  EXPECT_EQ(AboutPanelPointerClickHandler::TargetOf("policy", settings)->Url,
            "https://maker.example/mobile_privacy_policy/tintorix");
  EXPECT_FALSE(AboutPanelPointerClickHandler::TargetOf("Games", settings)) << "ids are exact";
  settings.StoreWebUrl = "https://store.example/";
  EXPECT_EQ(AboutPanelPointerClickHandler::TargetOf("games", settings)->Url, "https://store.example/search?q=pub:Orvanta");
  EXPECT_EQ(AboutPanelPointerClickHandler::TargetOf("games", settings, true)->Url, "market://search?q=pub:Orvanta");
  settings.InPage = true;  // a page has no store: the maker's own page of games, or no link
  EXPECT_FALSE(AboutPanelPointerClickHandler::TargetOf("games", settings));
  settings.WebMoreGamesUrl = "https://maker.example/games";
  EXPECT_EQ(AboutPanelPointerClickHandler::TargetOf("games", settings)->Url, "https://maker.example/games");
  settings.InPage = false;
  EXPECT_EQ(MainMenu::StoreLinks::Url("details?id=com.tintorix.game", false, "https://store.example"),
            "https://store.example/apps/details?id=com.tintorix.game")
      << "an application's page";
  EXPECT_EQ(MainMenu::StoreLinks::Url("details?id=com.tintorix.game", true, "https://store.example"),
            "market://details?id=com.tintorix.game");
  EXPECT_FALSE(AboutPanelPointerClickHandler::TargetOf("", settings));
}

// Each answer of the rating dialog: what it opens, stores and reports, with no click sound.
TEST_F(MenuPanelsTest, RatingAnswers) {
  struct Case {
    const char* button;
    int askAgain;
    const char* answer;
    bool opensStore;
  };
  for (const Case c : {Case{"YesButton", 0, "yes", true}, Case{"AskAgainButton", 1, "again", false},
                       Case{"NoButton", 0, "no", false}}) {
    testing_support::TempDir fresh;
    for (int i = 0; i < 4; ++i) MenuRun(fresh.path(), telemetry, At("2026-12-20T10:00:00"), Consent::Personalized).Step();
    MenuRun run(fresh.path(), telemetry, At("2026-12-20T10:00:00"), Consent::Personalized);
    run.Open();
    auto& dialog = *run.controller()->askForRateDialog;
    ASSERT_TRUE(dialog.visible) << "the fifth start asks";
    run.StepSeconds(0.5f);
    const int clicks = run.clicks();
    run.Tap((std::string("Canvas/AskForRateDialog/Body/") + c.button).c_str());
    dialog.OnYesClick();  // a second tap while it closes is not a second answer
    run.StepSeconds(0.5f);
    EXPECT_FALSE(dialog.visible) << c.button;
    EXPECT_EQ(run.clicks(), clicks) << c.button;
    platform::Prefs stored(fresh / "prefs.json");
    EXPECT_EQ(stored.GetInt("rate_ask_again", -1), c.askAgain) << c.button;
    EXPECT_FALSE(stored.GetString("rate_asked_time", "").empty()) << c.button;
    // A desktop: the store's web page (the store app's market:// link opens only on a phone).
    EXPECT_EQ(run.urls.opened(), c.opensStore ? std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.tintorix.game"}
                                              : std::vector<std::string>{})
        << c.button;
    EXPECT_EQ(run.CountEvents("rate_ask"), 1) << c.button;
    auto& e = StatsClient::StatsSender::Get()->QueuedEvents().back();
    EXPECT_EQ(e.Name, "rate_ask");
    EXPECT_EQ(e.Params, (StatsClient::StatsParams{{"answer", c.answer}})) << c.button;
  }
}

// "Ask again" at T: the starts at T + 3 days 23 hours do not ask, the start at T + 4 days does.
TEST_F(MenuPanelsTest, AskAgainComesBackAfterFourDays) {
  for (int i = 0; i < 4; ++i) NewRun()->Step();
  {
    auto run = NewRun(Consent::Personalized, "2026-12-20T10:00:00");
    run->Open();
    run->StepSeconds(0.5f);
    run->Tap("Canvas/AskForRateDialog/Body/AskAgainButton");
  }
  struct Case {
    const char* now;
    bool asks;
  };
  for (const Case c : {Case{"2026-12-22T10:00:00", false}, Case{"2026-12-24T09:00:00", false},
                       Case{"2026-12-24T10:00:01", true}}) {  // T is half a second past 10:00
    auto run = NewRun(Consent::Personalized, c.now);
    run->Open();
    EXPECT_EQ(run->controller()->askForRateDialog->visible, c.asks) << c.now;
  }
}

// One drag from 7 to 3: the volume follows each step, one test click 0.2 s after the last
// step, and the value is stored only when the dialog closes.
TEST_F(MenuPanelsTest, SettingsVolumeDragAndTheAdRow) {
  auto run = NewRun(Consent::Personalized);
  run->Open();
  run->StepSeconds(2.5f);
  auto& settings = *run->controller()->settingsDialog;
  run->Tap("Canvas/BottomBar/SettingsButton");
  ASSERT_TRUE(settings.visible);
  EXPECT_TRUE(settings.adSettingsPanel->activeSelf()) << "the player has answered the consent question";
  EXPECT_EQ(settings.adsTypeText->text, "Personalized");
  EXPECT_FLOAT_EQ(settings.dialog->GetComponent<platform::RectTransform>()->sizeDelta.y, settings.heightWithAdsSettings);
  EXPECT_FLOAT_EQ(settings.soundVolumeSlider->value(), 8) << "the start scene's volume 0.8";
  run->StepSeconds(0.5f);
  const int clicks = run->clicks();

  auto* audio = Engine::AudioController::Get();
  for (float v : {7.0f, 6.0f, 5.0f, 4.0f, 3.0f}) {
    settings.soundVolumeSlider->SetValue(v);
    EXPECT_FLOAT_EQ(audio->soundsVolume(), v / 10);
    run->Step(6);  // 0.1 s between steps
  }
  EXPECT_EQ(run->clicks(), clicks) << "no test sound while dragging";
  run->Step(7);
  EXPECT_EQ(run->clicks(), clicks + 1);
  run->StepSeconds(1);
  EXPECT_EQ(run->clicks(), clicks + 1);
  EXPECT_FLOAT_EQ(platform::Prefs(dir / "prefs.json").GetFloat("volume_sound", -1), -1);

  // The answer changed from the dialog opened here shows on the next frame.
  run->Tap("Canvas/SettingsDialog/Body/AdSettings/ChangeButton");
  EXPECT_EQ(run->CountEvents("ad_consent_manual"), 1);
  run->StepSeconds(0.5f);
  run->Tap("Canvas/AdConsentDialog/Body/NoButton");
  EXPECT_EQ(settings.adsTypeText->text, "Non-personalized");

  run->StepSeconds(1);
  run->Tap("Canvas/SettingsDialog/Body/CloseButton");
  EXPECT_NEAR(platform::Prefs(dir / "prefs.json").GetFloat("volume_sound", -1), 0.3f, 1e-6f);
}

TEST_F(MenuPanelsTest, SettingsWithoutAConsentAnswerHaveNoAdRow) {
  auto run = NewRun(Consent::Pending);
  run->Open();
  auto& menu = *run->controller();
  menu.adConsentDialog->gameObject().SetActive(false);  // out of the way; the status stays pending
  menu.OnSettingsClick();
  EXPECT_FALSE(menu.settingsDialog->adSettingsPanel->activeSelf());
  EXPECT_FLOAT_EQ(menu.settingsDialog->dialog->GetComponent<platform::RectTransform>()->sizeDelta.y,
                  menu.settingsDialog->heightWithoutAdsSettings);
}

// A history that cannot be read is not lost without a word: the menu says so once, and where
// the file was kept.
TEST_F(MenuPanelsTest, AnUnreadableHistoryIsToldOnceInTheMenuWithWhereItIsKept) {
  // Nothing in it reads (a record among good ones would cost only itself).
  std::ofstream(dir / "results.txt") << "n12,1,f,40000,2,5,12\x01";
  {
    auto run = NewRun();
    run->Open();
    run->StepSeconds(1);
    auto* notice = run->runtime.FindPath("MainMenu:Canvas/Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->activeInHierarchy());
    const std::string text = run->Find<platform::Text>("MainMenu:Canvas/Notice/Text")->text;
    EXPECT_NE(text.find("could not be read"), std::string::npos) << text;
    EXPECT_NE(text.find("results.txt.unreadable-"), std::string::npos) << text;
    EXPECT_NE(text.find("tintorix-tools results repair"), std::string::npos) << text;
    run->StepSeconds(12);
    EXPECT_FALSE(notice->activeInHierarchy()) << "it goes by itself";
  }
  auto again = NewRun();
  again->Open();
  again->StepSeconds(1);
  auto* notice = again->runtime.FindPath("MainMenu:Canvas/Notice");
  EXPECT_TRUE(notice == nullptr || !notice->activeInHierarchy()) << "told once: the next start has a readable history";
}

// A page's player has no desktop tool and no way to reach the page's files: the notice names
// neither.
TEST_F(MenuPanelsTest, InThePageTheUnreadableHistoryNoticeNamesNoTool) {
  std::ofstream(dir / "results.txt") << "garbage";
  auto run = NewRun();
  run->settings.InPage = true;
  run->Open();
  run->StepSeconds(1);
  const std::string text = run->Find<platform::Text>("MainMenu:Canvas/Notice/Text")->text;
  EXPECT_NE(text.find("could not be read"), std::string::npos) << text;
  EXPECT_EQ(text.find("tintorix-tools"), std::string::npos) << text;
  EXPECT_EQ(text.find("unreadable-"), std::string::npos) << text;
}

}  // namespace

// A write that fails in the menu (a full disk: a directory where the file stands) is told on
// the notice in the game scene's words, once while it keeps failing, and the notice goes when
// the write lands. The settings' and the results' stores alike.
TEST_F(MenuPanelsTest, AWriteThatFailsInTheMenuIsToldOnceAndTheNoticeGoesWhenItLands) {
  struct Case {
    const char* file;
    std::function<void(MenuRun&)> change;
    const char* told;
  };
  const Game::Results::Result won(Game::Level::LevelType::Normal12, 3, Game::Results::ResultState::Finished, 40000, 2,
                                  {5, 12});
  const Case cases[] = {
      {"prefs.json",
       [](MenuRun& run) {
         run.prefs.SetFloat("volume_sound", run.prefs.GetFloat("volume_sound", 1) / 2);
         run.prefs.Save();
       },
       "Your settings could not be saved"},
      {"results.txt",
       [&won](MenuRun& run) {
         Game::Results::Result next = won;
         while (run.results().GetResult(next.LevelType, next.Level)) ++next.Level;
         run.results().Add(next);
       },
       "Your result could not be saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testing_support::TempDir caseDir;
    auto run = std::make_unique<MenuRun>(caseDir.path(), telemetry, At("2026-12-20T10:00:00"), Consent::Personalized);
    run->Open();
    run->StepSeconds(2.5f);
    auto* notice = run->runtime.FindPath("MainMenu:Canvas/Notice");
    ASSERT_NE(notice, nullptr);
    ASSERT_FALSE(notice->activeInHierarchy()) << "nothing to tell yet";

    const fs::path file = caseDir / c.file;
    fs::remove(file);
    fs::create_directory(file);
    c.change(*run);
    run->Step(2);
    ASSERT_TRUE(notice->activeInHierarchy());
    const std::string text = run->Find<platform::Text>("MainMenu:Canvas/Notice/Text")->text;
    EXPECT_NE(text.find(c.told), std::string::npos) << text;
    EXPECT_NE(text.find("keeps trying"), std::string::npos) << text;
    run->StepSeconds(12);
    EXPECT_FALSE(notice->activeInHierarchy()) << "told once, not at every failed retry";

    // Failing again after a write landed is news again; this time the write lands while the
    // notice is up, and the notice goes with it.
    fs::remove(file);
    run->StepSeconds(1.5f);
    ASSERT_TRUE(fs::is_regular_file(file)) << "the first change landed";
    fs::remove(file);
    fs::create_directory(file);
    c.change(*run);
    run->Step(2);
    ASSERT_TRUE(notice->activeInHierarchy()) << "a new failure after writing worked";
    fs::remove(file);
    run->StepSeconds(1.5f);
    EXPECT_FALSE(notice->activeInHierarchy()) << "the notice goes once the write went through";
    EXPECT_TRUE(fs::is_regular_file(file)) << "the change is on disk";
  }
}

// The game's other news on the notice is not cut short: a failing write is told once the
// unreadable history has had its time.
TEST_F(MenuPanelsTest, AFailingWriteWaitsForTheUnreadableHistoryNotice) {
  std::ofstream(dir / "results.txt") << "garbage";
  auto run = NewRun();
  run->Open();
  run->Step(1);
  const fs::path file = dir / "prefs.json";
  fs::remove(file);
  fs::create_directory(file);
  run->prefs.SetFloat("volume_sound", 0.25f);
  run->prefs.Save();
  run->StepSeconds(5);
  auto* text = run->Find<platform::Text>("MainMenu:Canvas/Notice/Text");
  EXPECT_NE(text->text.find("could not be read"), std::string::npos) << text->text;
  run->StepSeconds(6);
  EXPECT_NE(text->text.find("Your settings could not be saved"), std::string::npos) << text->text;
  EXPECT_TRUE(run->runtime.FindPath("MainMenu:Canvas/Notice")->activeInHierarchy());
}
