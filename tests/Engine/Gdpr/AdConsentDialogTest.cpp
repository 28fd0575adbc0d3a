// AdConsentDialogTest.cpp: the consent dialog in a small scene on a manual clock: the two
// choices, the policy links of its rich-text label, taps beside the links, showing it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/AudioController.h"
#include "Engine/GameEngine.h"
#include "Engine/Gdpr/AdConsentDialog.h"
#include "Engine/Gdpr/AdConsentDialogPointerClickHandler.h"
#include "Engine/Gdpr/Gdpr.h"
#include "StatsClient/StatsSender.h"
#include "platform/Audio.h"
#include "platform/BuildSettings.h"
#include "platform/FontMetrics.h"
#include "platform/Prefs.h"
#include "platform/RichText.h"
#include "platform/Ui.h"
#include "platform/headless/HeadlessServices.h"
#include "support/Fixtures.h"

using namespace Engine::Gdpr;
using namespace platform;

namespace {

constexpr float kFrame = 0.01f;

class AdConsentDialogTest : public ::testing::Test {
 protected:
  AdConsentDialogTest() {
    // Addresses unlike the compiled-in ones, so that the test sees where they come from.
    settings.GooglePolicyUrl = "https://ads.test/technologies/partner-sites";
    settings.PolicyUrl = "https://maker.test/mobile_privacy_policy/tintorix";
    prefs.SetInt("ads_status", 2);  // consent required, no choice yet: no lookup
    runtime.SetService(&prefs);
    runtime.SetService(&settings);
    runtime.SetService<UrlOpener>(&opener);
    runtime.RegisterScene("Test", [](Scene&) {});
    Scene& scene = runtime.LoadStartScene("Test");
    stats = &scene.CreateRoot("StatsSender").AddComponent<StatsClient::StatsSender>();  // never Init: telemetry off
    engine = &scene.CreateRoot("GameEngine").AddComponent<Engine::GameEngine>(*stats);
    engine->SetEnabled(false);  // no scene switching here
    auto& audio = scene.CreateRoot("AudioController");
    click = &audio.CreateChild("ClickUi").AddComponent<AudioSource>();
    auto& audioController = audio.AddComponent<Engine::AudioController>();
    gdpr = &scene.CreateRoot("Gdpr").AddComponent<Gdpr>(*stats);
    scene.CreateRoot("EventSystem").AddComponent<EventSystem>();

    auto& canvas = scene.CreateRoot("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    auto& dialogObject = canvas.CreateChild("AdConsentDialog");
    dialogObject.AddComponent<RectTransform>().Stretch();
    dialogObject.AddComponent<Image>();  // the panel: a tap beside the text lands here
    dialog = &dialogObject.AddComponent<AdConsentDialog>(*engine, audioController, *gdpr, *stats);
    dialog->showBackdrop = false;
    dialog->showDuration = 0.3f;

    auto& textObject = dialogObject.CreateChild("Text");
    auto& textRect = textObject.AddComponent<RectTransform>();
    textRect.anchorMin = {0.05f, 0.5f};
    textRect.anchorMax = {0.95f, 0.8f};
    textRect.sizeDelta = {0, 0};
    label = &textObject.AddComponent<RichText>();
    label->align = Text::Align::Left;
    label->valign = Text::VAlign::Top;
    label->text =
        "We and our partners show ads. Read <link=\"google_policy\">how the network uses data</link> and "
        "<link=\"tintorix_policy\">our privacy policy</link>. Personalised ads?";
    textObject.AddComponent<AdConsentDialogPointerClickHandler>().AdConsentDialog = dialog;

    yes = &MakeButton(dialogObject, "Yes", 0.55f, [this] { dialog->OnYesClick(); });
    no = &MakeButton(dialogObject, "No", 0.05f, [this] { dialog->OnNoClick(); });
    dialogObject.SetActive(false);
  }

  GameObject& MakeButton(GameObject& parent, const std::string& name, float left, std::function<void()> action) {
    auto& o = parent.CreateChild(name);
    auto& rect = o.AddComponent<RectTransform>();
    rect.anchorMin = {left, 0.1f};
    rect.anchorMax = {left + 0.4f, 0.2f};
    rect.sizeDelta = {0, 0};
    o.AddComponent<Image>();
    o.AddComponent<Button>().onClick = std::move(action);
    return o;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) runtime.Step(kFrame);
  }
  // Shows the dialog and lets it slide into place.
  void ShowAndSettle() {
    dialog->Show();
    Step(40);
    ASSERT_EQ(dialog->GetComponent<RectTransform>()->anchorMin, (Vec2{0, 0}));
  }
  void Tap(Vec2 at) {
    runtime.input().QueuePress(at);
    runtime.input().QueueRelease(at);
    Step(2);
  }
  void TapObject(GameObject& o) { Tap(o.GetComponent<RectTransform>()->ScreenRect().center()); }
  // The label's runs as laid out on screen now: links and the plain text around them.
  std::vector<TextRun> Runs() const { return LayoutLabel(*label, CurrentFontMetrics()); }
  Vec2 CentreOfLink(const std::string& id) const {
    for (const TextRun& r : Runs())
      if (r.Link == id) return r.Box.center();
    ADD_FAILURE() << "no run for link " << id;
    return {};
  }
  std::vector<std::string> EventsSince(size_t from) const {
    std::vector<std::string> names;
    const auto& recent = stats->RecentEvents();
    for (size_t i = from; i < recent.size(); ++i) names.push_back(recent[i].Name);
    return names;
  }
  int StoredStatus() const { return Prefs(dir / "prefs.json").GetInt("ads_status", -1); }

  testing_support::TempDir dir;
  Prefs prefs{dir / "prefs.json"};
  BuildSettings settings;
  headless::RecordingUrlOpener opener;
  Runtime runtime;
  platform::CurrentRuntime current{runtime};
  StatsClient::StatsSender* stats = nullptr;
  Engine::GameEngine* engine = nullptr;
  AudioSource* click = nullptr;
  Gdpr* gdpr = nullptr;
  AdConsentDialog* dialog = nullptr;
  RichText* label = nullptr;
  GameObject* yes = nullptr;
  GameObject* no = nullptr;
};

// Each answer: its own event, then the status event of the choice; the stored status and what
// ads may do; the dialog closes with one click and gives play back.
TEST_F(AdConsentDialogTest, EachAnswerIsStoredReportedAndClosesTheDialog) {
  struct Case {
    const char* button;
    int stored;
    bool personalised;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"Yes", 3, true, {"ad_consent_p", "ad_p"}},
      {"No", 4, false, {"ad_consent_np", "ad_np"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    prefs.SetInt("ads_status", 2);
    ShowAndSettle();
    EXPECT_TRUE(engine->GamePlayBlocked);
    const size_t before = stats->RecentEvents().size();
    const int clicks = click->playCount();

    TapObject(std::string(c.button) == "Yes" ? *yes : *no);
    EXPECT_EQ(EventsSince(before), c.events);
    EXPECT_EQ(StoredStatus(), c.stored);
    EXPECT_EQ(static_cast<int>(gdpr->AdsStatus), c.stored);
    EXPECT_TRUE(gdpr->CanLoadAd);
    EXPECT_EQ(gdpr->CanLoadPersonalizedAd, c.personalised);
    EXPECT_FALSE(gdpr->ConsentDialogMustBeDisplayed);
    EXPECT_TRUE(dialog->closing);
    EXPECT_EQ(click->playCount(), clicks + 1);

    Step(40);
    EXPECT_FALSE(dialog->visible);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    EXPECT_FALSE(engine->GamePlayBlocked);
    EXPECT_TRUE(opener.opened().empty());
  }
}

TEST_F(AdConsentDialogTest, EachLinkOpensItsPolicyPageAndIsReported) {
  ShowAndSettle();
  const size_t before = stats->RecentEvents().size();
  Tap(CentreOfLink("google_policy"));
  Tap(CentreOfLink("tintorix_policy"));
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://ads.test/technologies/partner-sites",
                                                       "https://maker.test/mobile_privacy_policy/tintorix"}));
  EXPECT_EQ(EventsSince(before), (std::vector<std::string>{"ad_consent_policy_google", "ad_consent_policy_vashmoor"}));
  // A link opens a page and leaves the question open.
  EXPECT_TRUE(dialog->visible);
  EXPECT_FALSE(dialog->closing);
  EXPECT_EQ(StoredStatus(), 2);
  EXPECT_TRUE(gdpr->ConsentDialogMustBeDisplayed);
}

TEST_F(AdConsentDialogTest, TapsBesideTheLinksDoNothing) {
  ShowAndSettle();
  const auto runs = Runs();
  ASSERT_GE(runs.size(), 3u);
  const Rect labelRect = label->rectTransform()->ScreenRect();
  std::vector<Vec2> misses;
  for (const TextRun& r : runs)
    if (r.Link.empty()) misses.push_back(r.Box.center());  // plain words, the one between the links too
  misses.push_back({labelRect.x + 2, labelRect.yMax() - 2});  // inside the label, below the text
  misses.push_back({labelRect.center().x, labelRect.y - 10});  // above the label, on the panel
  const size_t before = stats->RecentEvents().size();
  for (Vec2 p : misses) {
    SCOPED_TRACE(testing::Message() << "tap at " << p.x << "," << p.y);
    ASSERT_EQ(label->LinkAt(p), std::nullopt);
    Tap(p);
  }
  EXPECT_TRUE(opener.opened().empty());
  EXPECT_EQ(EventsSince(before), std::vector<std::string>{});
  EXPECT_TRUE(dialog->visible);
  EXPECT_EQ(StoredStatus(), 2);

  // Unknown ids from a label with other links are ignored as well.
  dialog->ClickedLink("about");
  dialog->ClickedLink("");
  EXPECT_TRUE(opener.opened().empty());
}

// The link comes from where the input's pointer is, not from the position in the tap report.
TEST_F(AdConsentDialogTest, TheLinkIsTheOneUnderTheInputsPointer) {
  ShowAndSettle();
  auto* handler = label->GetComponent<AdConsentDialogPointerClickHandler>();
  ASSERT_NE(handler, nullptr);
  runtime.input().QueueMove(CentreOfLink("tintorix_policy"));
  Step();
  handler->OnPointerClick(CentreOfLink("google_policy"));
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://maker.test/mobile_privacy_policy/tintorix"}));
}

// Opened again from the settings after a first answer: the links and the answers work as the
// first time, and the second answer replaces the first.
TEST_F(AdConsentDialogTest, ShownASecondTimeItWorksAgain) {
  ShowAndSettle();
  TapObject(*no);
  Step(40);
  ASSERT_FALSE(dialog->visible);
  ASSERT_EQ(StoredStatus(), 4);

  ShowAndSettle();
  EXPECT_TRUE(dialog->visible);
  EXPECT_FALSE(dialog->closing);
  EXPECT_TRUE(engine->GamePlayBlocked);
  const size_t before = stats->RecentEvents().size();
  Tap(CentreOfLink("google_policy"));
  TapObject(*yes);
  EXPECT_EQ(EventsSince(before), (std::vector<std::string>{"ad_consent_policy_google", "ad_consent_p", "ad_p"}));
  EXPECT_EQ(opener.opened(), std::vector<std::string>{"https://ads.test/technologies/partner-sites"});
  EXPECT_EQ(StoredStatus(), 3);
  EXPECT_TRUE(gdpr->CanLoadPersonalizedAd);
  EXPECT_EQ(gdpr->GetAdSettingsDescription(), "Personalized");
  Step(40);
  EXPECT_FALSE(dialog->visible);
  EXPECT_FALSE(engine->GamePlayBlocked);
}

}  // namespace
