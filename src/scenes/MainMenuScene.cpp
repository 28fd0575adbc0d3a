// MainMenuScene.cpp: the main menu's objects, their names, layout and the values set in the scene.
//
// Everything sits on one canvas ("Canvas", 1080 × 1920 reference) in draw order: the ground,
// the logo, the level buttons, the button bar, the about panel, then the dialog backdrop and
// the dialogs. A driver taps objects by path, e.g. "Canvas/LevelButtons/Tutorial8" or
// "Canvas/BottomBar/SettingsButton".
#include "scenes/MainMenuScene.h"

#include <string>

#include "Engine/Dialog/DialogBackdrop.h"
#include "Engine/Gdpr/AdConsentDialog.h"
#include "Engine/Gdpr/AdConsentDialogPointerClickHandler.h"
#include "Game/Level/LevelType.h"
#include "Game/Level/LevelTypeMethods.h"
#include "MainMenu/AboutPanel.h"
#include "MainMenu/AboutPanelPointerClickHandler.h"
#include "MainMenu/Buttons.h"
#include "MainMenu/Dialogs/AskForRateDialog.h"
#include "MainMenu/Dialogs/SettingsDialog.h"
#include "MainMenu/LevelButton.h"
#include "MainMenu/LevelButtons.h"
#include "MainMenu/Logo.h"
#include "MainMenu/MainMenuController.h"
#include "platform/BuildInfo.h"
#include "platform/GameObject.h"
#include "platform/RichText.h"
#include "platform/Ui.h"
#include "Game/HelpPanel.h"
#include "scenes/HelpPanelBuild.h"
#include "scenes/Palette.h"
#include "scenes/UiBuild.h"

namespace scenes {

namespace {

using Game::Level::LevelType;
using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Text;
using platform::Vec2;
namespace palette = scenes::palette;

constexpr float kCorner = 28;        // rounded corners of buttons and cards, canvas units
constexpr float kDialogSlide = 0.3f;  // seconds, slide of every menu dialog

// --- building blocks -------------------------------------------------------------------------

using ui::Element;
using ui::Fill;
using ui::Label;
using ui::Rect;
using ui::Stretched;

// A square icon of `size` canvas units centred at `center` (anchors) of its parent.
Image& Icon(GameObject& parent, const char* name, Image::Icon icon, Vec2 center, float size, Color color) {
  GameObject& o = Element(parent, name, center, center, {}, {size, size});
  auto& image = o.AddComponent<Image>();
  image.icon = icon;
  image.color = color;
  image.raycastTarget = false;  // the button underneath takes the tap
  return image;
}

template <class F>
platform::Button& Clickable(GameObject& o, F onClick) {
  auto& button = o.AddComponent<platform::Button>();
  button.onClick = onClick;
  return button;
}

// A filled, rounded button with a centred label.
template <class F>
GameObject& TextButton(GameObject& parent, const char* name, const char* label, Vec2 anchorMin, Vec2 anchorMax,
                       Color ground, Color ink, F onClick) {
  GameObject& o = Element(parent, name, anchorMin, anchorMax);
  Fill(o, ground, kCorner);
  Label(o, "Label", label, {0, 0}, {1, 1}, 46, ink, true);
  Clickable(o, onClick);
  return o;
}

// The full-screen rectangle a dialog slides, with its visible body centred in it.
GameObject& DialogBody(GameObject& dialog, float width, float height) {
  GameObject& body = Element(dialog, "Body", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {width, height});
  Fill(body, palette::kSurface, 36);
  return body;
}

void SetUpDialog(Engine::Dialog::BaseDialog& dialog, Engine::Dialog::DialogBackdrop& backdrop) {
  dialog.dialogBackdrop = &backdrop;
  dialog.showBackdrop = true;
  dialog.showDuration = kDialogSlide;
  dialog.slideY = 1;
  dialog.gameObject().SetActive(false);
}

// --- the groups --------------------------------------------------------------------------------

MainMenu::Logo& BuildLogo(GameObject& canvas) {
  GameObject& o = Element(canvas, "Logo", {0, 1}, {1, 1}, {0, -150}, {0, 240});
  o.GetComponent<platform::RectTransform>()->pivot = {0.5f, 1};  // the start-up animation centres it by its top
  auto& text = o.AddComponent<Text>();
  text.text = "TINTORIX";
  text.fontSize = 156;
  text.bold = true;
  text.color = palette::kText;
  auto& logo = o.AddComponent<MainMenu::Logo>();
  logo.slideYBy = 0.3f;
  return logo;
}

struct LevelButtonPlace {
  LevelType type;
  const char* title;
  const char* subtitle;
  Vec2 anchorMin, anchorMax;
};

void BuildLevelButton(GameObject& group, const LevelButtonPlace& place) {
  const bool wide = place.type == LevelType::Tutorial8;
  GameObject& o = Element(group, std::string(Game::Level::LevelTypeMethods::EnumName(place.type)).c_str(), place.anchorMin,
                          place.anchorMax);
  auto& button = o.AddComponent<MainMenu::LevelButton>();
  button.levelType = place.type;
  button.buttonImage = &Fill(o, palette::kUnfinished, kCorner);
  if (wide) {
    button.iconImage = &Icon(o, "Icon", Image::Icon::Play, {0.1f, 0.5f}, 84, palette::kOnAccent);
    auto& title = Label(o, "Title", place.title, {0.2f, 0.5f}, {0.75f, 0.9f}, 54, palette::kOnAccent, true);
    title.align = Text::Align::Left;
    auto& subtitle = Label(o, "Subtitle", place.subtitle, {0.2f, 0.12f}, {0.75f, 0.5f}, 38, palette::kOnAccent);
    subtitle.align = Text::Align::Left;
    button.attemptsText = &Label(o, "Figure", "", {0.72f, 0}, {0.95f, 1}, 56, palette::kOnAccent, true);
    button.attemptsText->align = Text::Align::Right;
    // The state in words stands where the subtitle was.
    button.stateText = &Label(o, "State", "", {0.2f, 0.12f}, {0.75f, 0.5f}, 38, palette::kOnAccent);
    button.stateText->align = Text::Align::Left;
    button.hiddenByState = &subtitle.gameObject();
  } else {
    Label(o, "Title", place.title, {0.05f, 0.7f}, {0.95f, 0.94f}, 64, palette::kOnAccent, true);
    Label(o, "Subtitle", place.subtitle, {0.05f, 0.56f}, {0.95f, 0.72f}, 34, palette::kOnAccent);
    button.iconImage = &Icon(o, "Icon", Image::Icon::Play, {0.5f, 0.34f}, 88, palette::kOnAccent);
    button.attemptsText = &Label(o, "Figure", "", {0.05f, 0.03f}, {0.95f, 0.2f}, 42, palette::kOnAccent, true);
    // Under the icon, where a puzzle in progress or lost shows no figure.
    button.stateText = &Label(o, "State", "", {0.05f, 0.03f}, {0.95f, 0.2f}, 34, palette::kOnAccent);
    button.stateText->wrap = false;
    button.compactWords = true;
  }
  MainMenu::LevelButton* self = &button;
  Clickable(o, [self] { self->OnClick(); });
}

MainMenu::LevelButtons& BuildLevelButtons(GameObject& canvas, MainMenu::MainMenuController& controller) {
  GameObject& o = Element(canvas, "LevelButtons", {0, 0.15f}, {1, 0.81f});
  auto& group = o.AddComponent<MainMenu::LevelButtons>();
  group.mainMenuController = &controller;

  const float left = 0.07f, right = 0.93f, gap = 0.03f;
  const float third = (right - left - 2 * gap) / 3;
  auto column = [&](int i) { return left + i * (third + gap); };
  const LevelButtonPlace places[] = {
      {LevelType::Tutorial8, "Tutorial", "8 colours, learn the rules", {left, 0.83f}, {right, 0.97f}},
      {LevelType::Normal12, "12", "colours", {column(0), 0.5f}, {column(0) + third, 0.72f}},
      {LevelType::Normal15, "15", "colours", {column(1), 0.5f}, {column(1) + third, 0.72f}},
      {LevelType::Normal18, "18", "colours", {column(2), 0.5f}, {column(2) + third, 0.72f}},
      {LevelType::Time12, "12", "colours", {column(0), 0.16f}, {column(0) + third, 0.38f}},
      {LevelType::Time15, "15", "colours", {column(1), 0.16f}, {column(1) + third, 0.38f}},
      {LevelType::Time18, "18", "colours", {column(2), 0.16f}, {column(2) + third, 0.38f}},
  };
  auto& classic = Label(o, "ClassicCaption", "Classic", {left, 0.73f}, {right, 0.8f}, 44, palette::kTextMuted, true);
  classic.align = Text::Align::Left;
  auto& timed = Label(o, "TimedCaption", "Against the clock", {left, 0.39f}, {right, 0.46f}, 44,
                      palette::kTextMuted, true);
  timed.align = Text::Align::Left;
  // What a won button's figure means, for a new player's first days.
  auto legend = [&](const char* name, const char* text, float y0, float y1) {
    auto& l = Label(o, name, text, {left, y0}, {right, y1}, 34, palette::kTextMuted);
    l.align = Text::Align::Right;
    l.wrap = false;
    group.figureLegends.push_back(&l.gameObject());
  };
  legend("ClassicLegend", "\u2713 2: won in 2 attempts", 0.73f, 0.8f);
  legend("TimedLegend", "\u2713 01:23.4: your time", 0.39f, 0.46f);
  for (const auto& place : places) BuildLevelButton(o, place);

  // Shown as laid out until the countdown's first refresh, ten frames after the group appears.
  group.nextPuzzlesText = &Label(o, "NextPuzzles", "Next puzzles in --:--:--", {left, 0.02f}, {right, 0.1f}, 44,
                                 palette::kTextMuted);
  group.nextPuzzlesCaption = "Next puzzles in ";
  return group;
}

MainMenu::Buttons& BuildBottomBar(GameObject& canvas, MainMenu::MainMenuController& controller) {
  GameObject& o = Element(canvas, "BottomBar", {0, 0.02f}, {1, 0.13f});
  auto& bar = o.AddComponent<MainMenu::Buttons>();
  bar.slideYBy = 0.2f;
  MainMenu::MainMenuController* menu = &controller;

  GameObject& about = Element(o, "AboutButton", {0.5f, 0.5f}, {0.5f, 0.5f}, {-190, 0}, {330, 150});
  Fill(about, palette::kSurface, 75);
  Icon(about, "Icon", Image::Icon::Info, {0.24f, 0.5f}, 64, palette::kAccent);
  Label(about, "Label", "About", {0.38f, 0}, {0.95f, 1}, 40, palette::kText, true);
  Clickable(about, [menu] { menu->OnAboutClick(); });

  GameObject& settings = Element(o, "SettingsButton", {0.5f, 0.5f}, {0.5f, 0.5f}, {190, 0}, {330, 150});
  Fill(settings, palette::kSurface, 75);
  Icon(settings, "Icon", Image::Icon::Gear, {0.22f, 0.5f}, 64, palette::kAccent);
  Label(settings, "Label", "Settings", {0.36f, 0}, {0.95f, 1}, 40, palette::kText, true);
  Clickable(settings, [menu] { menu->OnSettingsClick(); });
  return bar;
}

MainMenu::AboutPanel& BuildAboutPanel(GameObject& canvas, MainMenu::MainMenuController& controller) {
  GameObject& o = Element(canvas, "AboutPanel", {0, 0.04f}, {1, 0.81f});
  GameObject& card = Element(o, "Card", {0.07f, 0}, {0.93f, 1});
  Fill(card, palette::kSurface, 36);
  Label(card, "Title", "About Tintorix", {0.08f, 0.86f}, {0.92f, 0.96f}, 60, palette::kText, true);

  auto& text = Label<platform::RichText>(
      card, "Text",
      "Every day brings a new puzzle of each kind, the same for every player: put the colours in "
      "order, top to bottom, in four attempts or fewer.\n\n"
      "More puzzles from us: <link=\"games\">our games in the store</link>\n\n"
      "<link=\"policy\">Privacy policy</link>   ·   <link=\"email\">Write to us</link>",
      {0.08f, 0.26f}, {0.92f, 0.84f}, 42, palette::kText);
  text.align = Text::Align::Left;
  text.valign = Text::VAlign::Top;
  text.linkColor = palette::kAccent;
  text.gameObject().AddComponent<MainMenu::AboutPanelPointerClickHandler>();

  Label(card, "Version", std::string("Version ") + platform::build::kVersion, {0.08f, 0.17f}, {0.92f, 0.23f}, 34,
        palette::kTextMuted);
  MainMenu::MainMenuController* menu = &controller;
  TextButton(card, "CloseButton", "Back", {0.3f, 0.04f}, {0.7f, 0.13f}, palette::kAccent, palette::kOnAccent,
             [menu] { menu->OnAboutCloseClick(); });

  auto& panel = o.AddComponent<MainMenu::AboutPanel>();
  panel.slideX = 2;  // waits two widths to the right until first shown
  o.SetActive(false);
  return panel;
}

Engine::Dialog::DialogBackdrop& BuildBackdrop(GameObject& canvas) {
  GameObject& o = Stretched(canvas, "DialogBackdrop");
  Fill(o, palette::kBackdropHidden);
  auto& backdrop = o.AddComponent<Engine::Dialog::DialogBackdrop>();
  backdrop.showDuration = 0.2f;
  backdrop.invisibleColor = palette::kBackdropHidden;
  backdrop.visibleColor = palette::kBackdrop;
  o.SetActive(false);
  return backdrop;
}

MainMenu::Dialogs::SettingsDialog& BuildSettingsDialog(GameObject& canvas, Engine::Dialog::DialogBackdrop& backdrop) {
  GameObject& o = Stretched(canvas, "SettingsDialog");
  auto& dialog = o.AddComponent<MainMenu::Dialogs::SettingsDialog>();
  dialog.heightWithoutAdsSettings = 620;
  dialog.heightWithAdsSettings = 840;
  GameObject& body = DialogBody(o, 900, dialog.heightWithoutAdsSettings);
  dialog.dialog = &body;
  // Rows hang from the top edge, so the body can grow and shrink below them.
  Label(body, "Title", "Settings", {0.08f, 1}, {0.92f, 1}, 60, palette::kText, true);
  body.Find("Title")->GetComponent<platform::RectTransform>()->anchoredPosition = {0, -80};
  body.Find("Title")->GetComponent<platform::RectTransform>()->sizeDelta = {0, 100};
  auto& soundLabel = Label(body, "SoundLabel", "Sound volume", {0.08f, 1}, {0.92f, 1}, 42, palette::kTextMuted);
  soundLabel.align = Text::Align::Left;
  soundLabel.rectTransform()->anchoredPosition = {0, -190};
  soundLabel.rectTransform()->sizeDelta = {0, 60};

  GameObject& sliderObject = Element(body, "SoundSlider", {0.08f, 1}, {0.92f, 1}, {0, -280}, {0, 90});
  Fill(Element(sliderObject, "Track", {0, 0.4f}, {1, 0.6f}), palette::kEmptyCell, 9).raycastTarget = false;
  GameObject& fill = Element(sliderObject, "Fill", {0, 0.4f}, {0.5f, 0.6f});
  Fill(fill, palette::kAccent, 9).raycastTarget = false;
  GameObject& handle = Element(sliderObject, "Handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {72, 72});
  auto& knob = Fill(handle, palette::kAccent);
  knob.icon = Image::Icon::Circle;
  knob.raycastTarget = false;
  Fill(sliderObject, {0, 0, 0, 0});  // takes taps and drags over the whole row
  auto& slider = sliderObject.AddComponent<platform::Slider>();
  slider.minValue = 0;
  slider.maxValue = 10;
  slider.wholeNumbers = true;
  slider.fillRect = fill.GetComponent<platform::RectTransform>();
  slider.handleRect = handle.GetComponent<platform::RectTransform>();
  dialog.soundVolumeSlider = &slider;

  GameObject& ads = Element(body, "AdSettings", {0.08f, 1}, {0.92f, 1}, {0, -450}, {0, 160});
  auto& adsLabel = Label(ads, "AdsLabel", "Ads", {0, 0.5f}, {0.5f, 1}, 42, palette::kTextMuted);
  adsLabel.align = Text::Align::Left;
  dialog.adsTypeText = &Label(ads, "AdsType", "", {0, 0}, {0.5f, 0.5f}, 44, palette::kText, true);
  dialog.adsTypeText->align = Text::Align::Left;
  MainMenu::Dialogs::SettingsDialog* settings = &dialog;
  TextButton(ads, "ChangeButton", "Change", {0.58f, 0.1f}, {1, 0.9f}, palette::kHeader, palette::kText,
             [settings] { settings->OnAdsSettingsClick(); });
  dialog.adSettingsPanel = &ads;

  GameObject& done = Element(body, "CloseButton", {0.5f, 0}, {0.5f, 0}, {0, 100}, {420, 120});
  Fill(done, palette::kAccent, kCorner);
  Label(done, "Label", "Done", {0, 0}, {1, 1}, 46, palette::kOnAccent, true);
  Clickable(done, [settings] { settings->Close(); });

  dialog.closeableOnBackdrop = true;
  SetUpDialog(dialog, backdrop);
  return dialog;
}

Engine::Gdpr::AdConsentDialog& BuildAdConsentDialog(GameObject& canvas, Engine::Dialog::DialogBackdrop& backdrop) {
  GameObject& o = Stretched(canvas, "AdConsentDialog");
  auto& dialog = o.AddComponent<Engine::Gdpr::AdConsentDialog>();
  GameObject& body = DialogBody(o, 940, 1080);
  Label(body, "Title", "Ads that suit you?", {0.08f, 0.84f}, {0.92f, 0.95f}, 58, palette::kText, true);
  auto& text = Label<platform::RichText>(
      body, "Text",
      "Tintorix is free thanks to ads. May our ad partner use data about your device to show ads "
      "that suit you better? You can change your answer at any time in the settings.\n\n"
      "How <link=\"google_policy\">our ad partner uses data</link> and our "
      "<link=\"tintorix_policy\">privacy policy</link>.",
      {0.08f, 0.34f}, {0.92f, 0.82f}, 40, palette::kText);
  text.align = Text::Align::Left;
  text.valign = Text::VAlign::Top;
  text.linkColor = palette::kAccent;
  text.gameObject().AddComponent<Engine::Gdpr::AdConsentDialogPointerClickHandler>().AdConsentDialog = &dialog;
  Engine::Gdpr::AdConsentDialog* consent = &dialog;
  TextButton(body, "YesButton", "Yes, suit them to me", {0.1f, 0.17f}, {0.9f, 0.29f}, palette::kAccent,
             palette::kOnAccent, [consent] { consent->OnYesClick(); });
  TextButton(body, "NoButton", "No, general ads", {0.1f, 0.04f}, {0.9f, 0.16f}, palette::kHeader, palette::kText,
             [consent] { consent->OnNoClick(); });
  // The question stays until it is answered.
  dialog.closeableOnBackdrop = false;
  SetUpDialog(dialog, backdrop);
  return dialog;
}

MainMenu::Dialogs::AskForRateDialog& BuildAskForRateDialog(GameObject& canvas, Engine::Dialog::DialogBackdrop& backdrop) {
  GameObject& o = Stretched(canvas, "AskForRateDialog");
  auto& dialog = o.AddComponent<MainMenu::Dialogs::AskForRateDialog>();
  GameObject& body = DialogBody(o, 900, 900);
  Label(body, "Title", "Enjoying Tintorix?", {0.08f, 0.8f}, {0.92f, 0.94f}, 58, palette::kText, true);
  Label(body, "Message", "A rating in the store helps other players find the daily puzzles.", {0.1f, 0.56f},
        {0.9f, 0.8f}, 42, palette::kTextMuted);
  MainMenu::Dialogs::AskForRateDialog* rate = &dialog;
  TextButton(body, "YesButton", "Rate Tintorix", {0.1f, 0.38f}, {0.9f, 0.52f}, palette::kAccent, palette::kOnAccent,
             [rate] { rate->OnYesClick(); });
  TextButton(body, "AskAgainButton", "Later", {0.1f, 0.21f}, {0.9f, 0.35f}, palette::kHeader, palette::kText,
             [rate] { rate->OnAskAgainClick(); });
  TextButton(body, "NoButton", "No, thanks", {0.1f, 0.04f}, {0.9f, 0.18f}, palette::kSurface, palette::kTextMuted,
             [rate] { rate->OnNoClick(); });
  dialog.silentClose = true;           // an answer plays no click
  dialog.closeableOnBackdrop = false;  // one of the three answers closes it
  SetUpDialog(dialog, backdrop);
  return dialog;
}

}  // namespace

void BuildMainMenuScene(platform::Scene& scene) {
  auto& controllerObject = scene.CreateRoot("MainMenuController");
  auto& controller = controllerObject.AddComponent<MainMenu::MainMenuController>();

  GameObject& canvas = scene.CreateRoot("Canvas");
  canvas.AddComponent<platform::RectTransform>();
  canvas.AddComponent<platform::Canvas>();
  Fill(Stretched(canvas, "Background"), palette::kBackground).raycastTarget = false;

  controller.logo = &BuildLogo(canvas);
  controller.levelButtons = &BuildLevelButtons(canvas, controller);
  controller.buttons = &BuildBottomBar(canvas, controller);
  controller.aboutPanel = &BuildAboutPanel(canvas, controller);
  platform::Button& helpButton =
      BuildHelpButton(canvas, "HelpButton", {1, 1}, {-90, -90}, 130, palette::kAccent, palette::kOnAccent);
  auto& backdrop = BuildBackdrop(canvas);
  controller.settingsDialog = &BuildSettingsDialog(canvas, backdrop);
  controller.askForRateDialog = &BuildAskForRateDialog(canvas, backdrop);
  BindHelpButton(helpButton, BuildHelpPanel(canvas, backdrop));
  // Last, so that it lies above the settings dialog it can be opened from.
  controller.adConsentDialog = &BuildAdConsentDialog(canvas, backdrop);
}

}  // namespace scenes
