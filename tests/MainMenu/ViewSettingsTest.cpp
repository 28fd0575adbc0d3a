// ViewSettingsTest.cpp: the view settings as stored, as chosen in the settings dialog, and as
// the screen then shows them (theme map, text size, slides).
#include <gtest/gtest.h>

#include "Engine/ViewSettings.h"
#include "MainMenu/MenuRun.h"
#include "platform/SystemPreferences.h"
#include "support/Fixtures.h"

using namespace menu_testing;
using Engine::ViewSettings;

namespace {

// Runs the start scene and menu over a prefs.json in a temporary directory and compares three
// views of each setting: the number on disk, the value ViewSettings reports, and the state of the
// runtime's screen. The first test goes from file to screen by writing the numbers before a run
// starts. The second goes from dialog to file and screen within one run, where later steps rely on
// the reduced motion chosen earlier. The last needs no run and checks the parser for system
// preference flags alone.
class ViewSettingsTest : public ::testing::Test {
 protected:
  std::unique_ptr<MenuRun> NewRun() {
    return std::make_unique<MenuRun>(dir.path(), telemetry, At("2026-12-20T10:00:00"), Consent::Personalized);
  }
  // Opens the file afresh on each call, so a test sees what has reached the disk and not what the
  // run's own Prefs holds in memory.
  platform::Prefs Stored() const { return platform::Prefs(dir / "prefs.json"); }

  testing_support::TempDir dir;
  SilentTelemetry telemetry;
};

TEST_F(ViewSettingsTest, StoredChoicesAreReadAndDamagedOnesFallBackToTheDefault) {
  struct Case {
    const char* what;
    void (*store)(platform::Prefs&);
    Engine::Theme theme;
    Engine::TextSize size;
    Engine::ColorVision vision;
  } cases[] = {
      {"nothing stored", [](platform::Prefs&) {}, Engine::Theme::System, Engine::TextSize::Normal,
       Engine::ColorVision::Normal},
      {"each stored",
       [](platform::Prefs& p) {
         p.SetInt("theme", 2), p.SetInt("text_size", 1), p.SetInt("color_vision", 2);
       },
       Engine::Theme::Dark, Engine::TextSize::Large, Engine::ColorVision::BlueYellow},
      {"out of range and of another type",
       [](platform::Prefs& p) {
         // 3 lies just above Dark's 2 and -1 lies below zero. The string "1" would mean red-green
         // if it were converted to a number, so getting Normal shows that it is not.
         p.SetInt("theme", 3), p.SetInt("text_size", -1), p.SetString("color_vision", "1");
       },
       Engine::Theme::System, Engine::TextSize::Normal, Engine::ColorVision::Normal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The choices must be on disk before NewRun, whose constructor adds the consent status to
      // the same file and saves it.
      platform::Prefs stored(dir / "prefs.json");
      c.store(stored);
      stored.Save();
    }
    auto run = NewRun();
    run->Open();
    const ViewSettings* v = ViewSettings::Get();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->theme(), c.theme);
    EXPECT_EQ(v->textSize(), c.size);
    EXPECT_EQ(v->colorVision(), c.vision);
    EXPECT_EQ(run->runtime.screen().textScale, v->textScale());
    // System expects no map here either: only an explicit Dark gives one in these cases.
    EXPECT_EQ(run->runtime.screen().colorMap != nullptr, c.theme == Engine::Theme::Dark);
    // The run ends before the file is removed, so nothing it still writes can carry this case's
    // numbers into the next. From here v must not be used.
    run.reset();
    std::filesystem::remove(dir / "prefs.json");
  }
}

TEST_F(ViewSettingsTest, EveryChoiceOfTheDialogIsStoredAtOnceAndShown) {
  auto run = NewRun();
  run->Open();
  run->StepSeconds(2.5f);
  run->Tap("Canvas/BottomBar/SettingsButton");
  run->StepSeconds(0.5f);
  // Counted after the dialog is open, so the tap that opened it is left out.
  const int clicks = run->clicks();

  run->Tap("Canvas/SettingsDialog/Body/Theme/Dark");
  EXPECT_EQ(Stored().GetInt("theme", -1), 2);
  EXPECT_NE(run->runtime.screen().colorMap, nullptr) << "the next frame is drawn dark";
  EXPECT_EQ(run->clicks(), clicks + 1) << "a choice clicks like any button";
  run->Tap("Canvas/SettingsDialog/Body/TextSize/Largest");
  EXPECT_EQ(Stored().GetInt("text_size", -1), 2);
  EXPECT_FLOAT_EQ(run->runtime.screen().textScale, 1.3f);
  run->Tap("Canvas/SettingsDialog/Body/ColorVision/Red-green");
  EXPECT_EQ(Stored().GetInt("color_vision", -1), 1);
  run->Tap("Canvas/SettingsDialog/Body/Motion/Reduced");
  EXPECT_EQ(Stored().GetInt("motion", -1), 2);
  run->Tap("Canvas/SettingsDialog/Body/Theme/Light");
  EXPECT_EQ(run->runtime.screen().colorMap, nullptr);

  // The chosen choice stands out in the enabled colours, the others in the disabled ones.
  auto* chosen = run->Find<platform::Image>("Canvas/SettingsDialog/Body/Motion/Reduced");
  auto* other = run->Find<platform::Image>("Canvas/SettingsDialog/Body/Motion/Full");
  EXPECT_NE(chosen->color, other->color);

  // With reduced motion the dialog goes and comes back as a cut, not a slide.
  auto& settings = *run->controller()->settingsDialog;
  run->Tap("Canvas/SettingsDialog/Body/CloseButton");
  // 9 frames on top of the 2 that Tap steps, about 0.18 s after the press.
  run->StepSeconds(0.15f);
  EXPECT_FALSE(settings.visible) << "closed once the backdrop's fade is under way, with no slide to wait for";
  run->StepSeconds(0.6f);
  run->Tap("Canvas/BottomBar/SettingsButton");
  auto* rect = settings.GetComponent<platform::RectTransform>();
  EXPECT_FLOAT_EQ(rect->anchorMin.y, 0) << "in place on the first frame";
}

TEST(SystemPreferences, TheFlagListAndItsErrors) {
  auto both = platform::ParseSystemPreferences("dark,reduced-motion");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->dark, true);
  EXPECT_EQ(both->reducedMotion, true);
  auto light = platform::ParseSystemPreferences("light");
  ASSERT_TRUE(light);
  EXPECT_EQ(light->dark, false);
  // A flag that is not named stays empty instead of becoming false, so "not stated" differs from
  // "stated as off".
  EXPECT_FALSE(light->reducedMotion.has_value());
  // One bad item rejects the whole list, even after a valid "dark". Case counts, and an empty item
  // is an error at the end as well as in the middle.
  for (const char* bad : {"", "Dark", "dark,", "dark,,light", "blue"}) EXPECT_FALSE(platform::ParseSystemPreferences(bad)) << bad;
}

}  // namespace
