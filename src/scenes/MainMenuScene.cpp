// MainMenuScene.cpp: the main menu's objects, their names, layout and the values set in the scene.
//
// The ground lies on a canvas of its own below the world ("Ground"), so that a board sliding in
// while the menu slides out is seen. Everything else sits on one canvas ("Canvas", 1080 × 1920
// reference, expanded so that the whole reference always fits) in draw order: the logo, the
// level buttons, the button bar, the about panel, then the dialog backdrop and the dialogs.
// Each group keeps inside the safe area; on screens wider than a phone the content stands in
// a centred column of a phone's width. A driver taps objects by path, e.g. "Canvas/LevelButtons/Tutorial8" or
// "Canvas/BottomBar/SettingsButton".
#include "scenes/MainMenuScene.h"

#include <algorithm>
#include <string>

#include "Engine/Dialog/DialogBackdrop.h"
#include "Engine/Gdpr/AdConsentDialog.h"
#include "Engine/Gdpr/AdConsentDialogPointerClickHandler.h"
#include "Engine/Ui/ColumnWidth.h"
#include "Engine/Ui/SafeAreaAdjuster.h"
#include "Game/Level/LevelType.h"
#include "Game/Level/LevelTypeMethods.h"
#include "MainMenu/AboutPanel.h"
#include "MainMenu/AboutPanelPointerClickHandler.h"
#include "MainMenu/Buttons.h"
#include "MainMenu/Dialogs/AskForRateDialog.h"
#include "MainMenu/Dialogs/MoveHistoryDialog.h"
#include "MainMenu/Dialogs/SettingsDialog.h"
#include "MainMenu/LevelButton.h"
#include "MainMenu/LevelButtons.h"
#include "MainMenu/Logo.h"
#include "MainMenu/MainMenuController.h"
#include "platform/BuildInfo.h"
#include "platform/BuildSettings.h"
#include "platform/GameObject.h"
#include "platform/FontMetrics.h"
#include "platform/RichText.h"
#include "platform/Runtime.h"
#include "platform/TextLayout.h"
#include "platform/Ui.h"
#include "Game/HelpPanel.h"
#include "scenes/HelpPanelBuild.h"
#include "scenes/Palette.h"
#include "scenes/SettingsSection.h"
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
constexpr float kColumn = 1080;       // the content's width: the reference's, centred on wider screens
// Dialogs: rows stacked from the top, each body as tall as its rows (canvas units).
constexpr float kDialogWidth = 920;
constexpr float kInset = 72;          // rows from the body's sides
constexpr float kPadding = 64;        // above the first row and below the last
constexpr float kTitleHeight = 90;
constexpr float kGap = 32;            // between a title, a text and a row of controls
constexpr float kButtonHeight = 140;  // 44 pt and more at every size the canvas scales to
constexpr float kButtonGap = 24;

// --- building blocks -------------------------------------------------------------------------

using ui::Element;
using ui::Fill;
using ui::Label;
using ui::Rect;
using ui::Stretched;

// A child spanning x0..x1 of the centred column (fractions of kColumn) and the parent's
// height between y0 and y1: the parent may be wider than the column.
GameObject& InColumn(GameObject& parent, const char* name, Vec2 min, Vec2 max) {
  return Element(parent, name, {0.5f, min.y}, {0.5f, max.y}, {((min.x + max.x) / 2 - 0.5f) * kColumn, 0},
                 {(max.x - min.x) * kColumn, 0});
}

// Keeps a group that hangs from the screen's edges inside the safe area.
GameObject& Safe(GameObject& o, const Game::StartObjects& start) {
  o.AddComponent<Engine::Ui::SafeAreaAdjuster>(start.screenSafeArea);
  return o;
}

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

// A row hanging from the body's top edge: `top` below it, `height` tall, `inset` from both sides.
GameObject& Row(GameObject& body, const char* name, float top, float height, float inset = kInset) {
  GameObject& o = Element(body, name, {0, 1}, {1, 1}, {0, -top}, {-2 * inset, height});
  o.GetComponent<platform::RectTransform>()->pivot = {0.5f, 1};
  return o;
}

// The height a wrapped text of `width` canvas units takes: its laid-out lines.
float TextHeight(const std::string& markup, float width, float fontSize) {
  platform::TextLayoutOptions options;
  options.PixelSize = fontSize;
  options.Align = platform::TextAlign::Left;
  options.VAlign = platform::TextVAlign::Top;
  // A little narrower than the box: small pixel sizes measure a hair wider than the canvas's.
  auto runs = platform::LayoutText(platform::ParseRichText(markup), {0, 0, width * 0.96f, 1e6f}, options,
                                   platform::CurrentFontMetrics());
  // From the top of the first line to the bottom of the last (empty lines make no runs).
  float bottom = fontSize * options.LineSpacing;
  for (const auto& r : runs) bottom = std::max(bottom, r.Box.y + r.Box.height);
  return bottom;
}

// A wrapped text row whose height follows its lines; returns the row's bottom.
template <class T = Text>
float TextRow(GameObject& body, const char* name, const std::string& text, float top, float bodyWidth, float size,
              Color color, T** made = nullptr) {
  const float height = TextHeight(text, bodyWidth - 2 * kInset, size);
  GameObject& o = Row(body, name, top, height);
  auto& t = o.AddComponent<T>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.align = Text::Align::Left;
  t.valign = Text::VAlign::Top;
  if (made) *made = &t;
  return top + height;
}

// A full-width button row; returns its bottom.
template <class F>
float ButtonRow(GameObject& body, const char* name, const char* label, float top, Color ground, Color ink, F onClick) {
  GameObject& o = Row(body, name, top, kButtonHeight);
  Fill(o, ground, kCorner);
  Label(o, "Label", label, {0, 0}, {1, 1}, 46, ink, true);
  Clickable(o, onClick);
  return top + kButtonHeight;
}

// A one-line text row; returns its bottom.
Text& TextLine(GameObject& body, const char* name, const char* text, float top, float height, float size, Color color,
               bool bold = false) {
  auto& t = Row(body, name, top, height).AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.bold = bold;
  t.wrap = false;
  return t;
}

// The title row every dialog opens with; returns its bottom.
float Title(GameObject& body, const char* title) {
  TextLine(body, "Title", title, kPadding, kTitleHeight, 58, palette::kText, true);
  return kPadding + kTitleHeight;
}

// --- the groups --------------------------------------------------------------------------------

MainMenu::Logo& BuildLogo(GameObject& canvas, const Game::StartObjects& start) {
  // Its box spans a band from the top, so that keeping it in the safe area moves it down whole.
  GameObject& o = Safe(Element(canvas, "Logo", {0, 0.8f}, {1, 1}, {0, -70}, {0, -70}), start);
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

void BuildLevelButton(GameObject& group, const LevelButtonPlace& place, const Game::StartObjects& start) {
  const bool wide = place.type == LevelType::Tutorial8;
  GameObject& o = InColumn(group, std::string(Game::Level::LevelTypeMethods::EnumName(place.type)).c_str(),
                           place.anchorMin, place.anchorMax);
  auto& button = o.AddComponent<MainMenu::LevelButton>(start);
  button.levelType = place.type;
  button.buttonImage = &Fill(o, palette::kUnfinished, kCorner);
  if (wide) {
    // Title over subtitle, the pair centred in the button's height; the figure on the right.
    button.iconImage = &Icon(o, "Icon", Image::Icon::Play, {0.1f, 0.5f}, 84, palette::kOnAccent);
    auto& title = Label(o, "Title", place.title, {0.2f, 0.5f}, {0.8f, 0.5f}, 54, palette::kOnAccent, true);
    title.align = Text::Align::Left;
    title.valign = Text::VAlign::Bottom;
    title.rectTransform()->sizeDelta = {0, 70};
    title.rectTransform()->anchoredPosition = {0, 33};
    auto& subtitle = Label(o, "Subtitle", place.subtitle, {0.2f, 0.5f}, {0.8f, 0.5f}, 38, palette::kOnAccent);
    subtitle.align = Text::Align::Left;
    subtitle.valign = Text::VAlign::Top;
    subtitle.wrap = false;
    subtitle.rectTransform()->sizeDelta = {0, 52};
    subtitle.rectTransform()->anchoredPosition = {0, -28};
    button.attemptsText = &Label(o, "Figure", "", {0.8f, 0}, {0.95f, 1}, 56, palette::kOnAccent, true);
    button.attemptsText->align = Text::Align::Right;
    // The state in words stands where the subtitle was.
    button.stateText = &Label(o, "State", "", {0.2f, 0.5f}, {0.8f, 0.5f}, 38, palette::kOnAccent);
    button.stateText->align = Text::Align::Left;
    button.stateText->valign = Text::VAlign::Top;
    button.stateText->wrap = false;
    button.stateText->rectTransform()->sizeDelta = {0, 52};
    button.stateText->rectTransform()->anchoredPosition = {0, -28};
    button.hiddenByState = &subtitle.gameObject();
  } else {
    // From the top: the colour count, its caption, the state icon, the figure.
    Label(o, "Title", place.title, {0.05f, 0.68f}, {0.95f, 0.96f}, 64, palette::kOnAccent, true);
    Label(o, "Subtitle", place.subtitle, {0.05f, 0.54f}, {0.95f, 0.7f}, 34, palette::kOnAccent);
    button.iconImage = &Icon(o, "Icon", Image::Icon::Play, {0.5f, 0.35f}, 72, palette::kOnAccent);
    button.attemptsText = &Label(o, "Figure", "", {0.05f, 0.03f}, {0.95f, 0.2f}, 40, palette::kOnAccent, true);
    // Under the icon, where a puzzle in progress or lost shows no figure.
    button.stateText = &Label(o, "State", "", {0.05f, 0.03f}, {0.95f, 0.2f}, 34, palette::kOnAccent);
    button.stateText->wrap = false;
    button.compactWords = true;
  }
  MainMenu::LevelButton* self = &button;
  Clickable(o, [self] { self->OnClick(); });
}

MainMenu::LevelButtons& BuildLevelButtons(GameObject& canvas, MainMenu::MainMenuController& controller,
                                          const Game::StartObjects& start) {
  GameObject& o = Safe(Element(canvas, "LevelButtons", {0, 0.15f}, {1, 0.81f}), start);
  auto& group = o.AddComponent<MainMenu::LevelButtons>(start);
  group.mainMenuController = &controller;

  const float left = 0.07f, right = 0.93f, gap = 0.03f;
  const float third = (right - left - 2 * gap) / 3;
  auto column = [&](int i) { return left + i * (third + gap); };
  const LevelButtonPlace places[] = {
      {LevelType::Tutorial8, "Tutorial", "8 colors, learn the rules", {left, 0.83f}, {right, 0.97f}},
      {LevelType::Normal12, "12", "colors", {column(0), 0.5f}, {column(0) + third, 0.72f}},
      {LevelType::Normal15, "15", "colors", {column(1), 0.5f}, {column(1) + third, 0.72f}},
      {LevelType::Normal18, "18", "colors", {column(2), 0.5f}, {column(2) + third, 0.72f}},
      {LevelType::Time12, "12", "colors", {column(0), 0.16f}, {column(0) + third, 0.38f}},
      {LevelType::Time15, "15", "colors", {column(1), 0.16f}, {column(1) + third, 0.38f}},
      {LevelType::Time18, "18", "colors", {column(2), 0.16f}, {column(2) + third, 0.38f}},
  };
  // A line across the column: a group's caption, or (right-aligned) what its figures mean.
  // The caption keeps the left part and the legend the right, so that larger text cannot run one into the other.
  const float split = left + 0.55f * (right - left);
  auto line = [&](const char* name, const char* text, float y0, float y1, float size, bool caption) -> GameObject& {
    GameObject& c = InColumn(o, name, {caption ? left : split, y0}, {caption ? split : right, y1});
    auto& t = c.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = palette::kTextMuted;
    t.bold = caption;
    t.align = caption ? Text::Align::Left : Text::Align::Right;
    t.wrap = caption;
    return c;
  };
  line("ClassicCaption", "Classic", 0.73f, 0.8f, 44, true);
  line("TimedCaption", "Against the clock", 0.39f, 0.46f, 44, true);
  // What a won button's figure means, for a new player's first days.
  auto legend = [&](const char* name, const char* text, float y0, float y1, bool timed) {
    GameObject& o = line(name, text, y0, y1, 34, false);
    o.SetActive(false);  // until the group's results show a figure to explain
    group.figureLegends.push_back({&o, timed});
  };
  legend("ClassicLegend", "\u2713 2: won in 2 attempts", 0.73f, 0.8f, false);
  legend("TimedLegend", "\u2713 01:23.4: your time", 0.39f, 0.46f, true);
  for (const auto& place : places) BuildLevelButton(o, place, start);

  // The countdown, written as the group is shown (LevelButtons).
  GameObject& next = InColumn(o, "NextPuzzles", {left, 0.02f}, {right, 0.1f});
  group.nextPuzzlesText = &next.AddComponent<Text>();
  group.nextPuzzlesText->fontSize = 44;
  group.nextPuzzlesText->color = palette::kTextMuted;
  group.nextPuzzlesCaption = "Next puzzles in ";
  return group;
}

MainMenu::Buttons& BuildBottomBar(GameObject& canvas, MainMenu::MainMenuController& controller,
                                  const Game::StartObjects& start) {
  GameObject& o = Safe(Element(canvas, "BottomBar", {0, 0.02f}, {1, 0.13f}), start);
  auto& bar = o.AddComponent<MainMenu::Buttons>();
  bar.slideYBy = 0.2f;
  MainMenu::MainMenuController* menu = &controller;

  GameObject& about = Element(o, "AboutButton", {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 0}, {360, 150});
  Fill(about, palette::kSurface, 75);
  Icon(about, "Icon", Image::Icon::Info, {0.24f, 0.5f}, 64, palette::kAccent);
  Text& aboutLabel = Label(about, "Label", "About", {0.38f, 0}, {0.95f, 1}, 40, palette::kText, true);
  Clickable(about, [menu] { menu->OnAboutClick(); });

  GameObject& settings = Element(o, "SettingsButton", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 0}, {360, 150});
  Fill(settings, palette::kSurface, 75);
  Icon(settings, "Icon", Image::Icon::Gear, {0.22f, 0.5f}, 64, palette::kAccent);
  Text& settingsLabel = Label(settings, "Label", "Settings", {0.36f, 0}, {0.95f, 1}, 40, palette::kText, true);
  Text::GrowAlike({&aboutLabel, &settingsLabel});  // the two words beside each other grow alike
  Clickable(settings, [menu] { menu->OnSettingsClick(); });
  return bar;
}

// What the page offers in place of a store: a line of the about card, none where no address is set.
std::string MoreGamesLine(const platform::BuildSettings& settings) {
  if (!settings.InPage) return "More puzzles from us: <link=\"games\">our games in the store</link>\n\n";
  if (settings.WebMoreGamesUrl.empty()) return "";
  return "More puzzles from us: <link=\"games\">our other games</link>\n\n";
}

const platform::BuildSettings& Settings() {
  static const platform::BuildSettings defaults;
  const auto* settings = platform::Runtime::Current().TryService<platform::BuildSettings>();
  return settings ? *settings : defaults;
}

MainMenu::AboutPanel& BuildAboutPanel(GameObject& canvas, MainMenu::MainMenuController& controller,
                                      const Game::StartObjects& start) {
  GameObject& o = Safe(Element(canvas, "AboutPanel", {0, 0.04f}, {1, 0.81f}), start);
  MainMenu::MainMenuController* menu = &controller;
  // A tap beside the card closes it, as beside the other panels: anywhere in the place the
  // level buttons leave (inside the safe area).
  GameObject& beside = Element(o, "Beside", {0, 0}, {1, 1});
  Fill(beside, {0, 0, 0, 0});
  Clickable(beside, [menu] { menu->OnAboutCloseClick(); });
  // A card as tall as its rows, hanging from the top of the place the level buttons leave.
  const float width = 0.86f * kColumn;
  GameObject& card = Element(o, "Card", {0.5f, 1}, {0.5f, 1}, {}, {width, 0});
  card.GetComponent<platform::RectTransform>()->pivot = {0.5f, 1};
  Fill(card, palette::kSurface, 36);
  float y = Title(card, "About Tintorix");
  platform::RichText* text = nullptr;
  y = TextRow<platform::RichText>(
      card, "Text",
      "Every day brings a new puzzle of each kind, the same for every player: put the colors in "
      "order, top to bottom, in four attempts or fewer.\n\n" +
          MoreGamesLine(Settings()) + "<link=\"policy\">Privacy policy</link>   ·   <link=\"email\">Write to us</link>",
      y + kGap, width, 42, palette::kText, &text);
  text->linkColor = palette::kAccent;
  text->gameObject().AddComponent<MainMenu::AboutPanelPointerClickHandler>(start);
  TextLine(card, "Version", (std::string("Version ") + platform::build::kVersion).c_str(), y + kGap, 50, 34,
           palette::kTextMuted);
  y += kGap + 50;
  GameObject& back = Element(card, "CloseButton", {0.5f, 1}, {0.5f, 1}, {0, -(y + kGap)}, {420, kButtonHeight});
  back.GetComponent<platform::RectTransform>()->pivot = {0.5f, 1};
  Fill(back, palette::kAccent, kCorner);
  Label(back, "Label", "Back", {0, 0}, {1, 1}, 46, palette::kOnAccent, true);
  Clickable(back, [menu] { menu->OnAboutCloseClick(); });
  card.GetComponent<platform::RectTransform>()->sizeDelta.y = y + kGap + kButtonHeight + kPadding;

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

MainMenu::Dialogs::SettingsDialog& BuildSettingsDialog(GameObject& canvas, Engine::Dialog::DialogBackdrop& backdrop,
                                                       const Game::StartObjects& start) {
  GameObject& o = Safe(Stretched(canvas, "SettingsDialog"), start);
  auto& dialog = o.AddComponent<MainMenu::Dialogs::SettingsDialog>(start);
  GameObject& body = DialogBody(o, kDialogWidth, 0);
  dialog.dialog = &body;
  // Rows hang from the top edge and the close button from the bottom, so the body can grow
  // and shrink by the ad row between them.
  float y = Title(body, "Settings");
  TextLine(body, "SoundLabel", "Sound volume", y + kGap, 60, 42, palette::kTextMuted).align = Text::Align::Left;
  y += kGap + 60;
  GameObject& sliderObject = Row(body, "SoundSlider", y, kButtonHeight);
  y += kButtonHeight;
  Fill(Element(sliderObject, "Track", {0, 0.45f}, {1, 0.55f}), palette::kEmptyCell, 9).raycastTarget = false;
  GameObject& fill = Element(sliderObject, "Fill", {0, 0.45f}, {0.5f, 0.55f});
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
  y = BuildViewSettingsRows(body, start, y, kGap, kInset, kButtonHeight);
  MainMenu::Dialogs::SettingsDialog* settings = &dialog;
  y = ButtonRow(body, "MoveHistoryButton", "Move your history to another device", y + kGap, palette::kHeader,
                palette::kText, [settings] { settings->OnMoveHistoryClick(); });
  // A longer label than the others: a size that keeps it on one line.
  body.Find("MoveHistoryButton/Label")->GetComponent<Text>()->fontSize = 40;

  const float closeRow = kGap + kButtonHeight + kPadding;
  dialog.heightWithoutAdsSettings = y + closeRow;
  GameObject& ads = Row(body, "AdSettings", y + kGap, kButtonHeight);
  dialog.heightWithAdsSettings = y + kGap + kButtonHeight + closeRow;
  auto& adsLabel = Label(ads, "AdsLabel", "Ads", {0, 0.52f}, {0.6f, 1}, 38, palette::kTextMuted);
  adsLabel.align = Text::Align::Left;
  dialog.adsTypeText = &Label(ads, "AdsType", "", {0, 0}, {0.6f, 0.52f}, 40, palette::kText, true);
  dialog.adsTypeText->align = Text::Align::Left;
  dialog.adsTypeText->wrap = false;
  TextButton(ads, "ChangeButton", "Change", {0.62f, 0}, {1, 1}, palette::kHeader, palette::kText,
             [settings] { settings->OnAdsSettingsClick(); });
  dialog.adSettingsPanel = &ads;

  GameObject& done = Element(body, "CloseButton", {0.5f, 0}, {0.5f, 0}, {0, kPadding + kButtonHeight / 2},
                             {420, kButtonHeight});
  Fill(done, palette::kAccent, kCorner);
  Label(done, "Label", "Done", {0, 0}, {1, 1}, 46, palette::kOnAccent, true);
  Clickable(done, [settings] { settings->Close(); });
  body.GetComponent<platform::RectTransform>()->sizeDelta.y = dialog.heightWithoutAdsSettings;

  dialog.closeableOnBackdrop = true;
  SetUpDialog(dialog, backdrop);
  return dialog;
}

Engine::Gdpr::AdConsentDialog& BuildAdConsentDialog(GameObject& canvas, Engine::Dialog::DialogBackdrop& backdrop,
                                                    const Game::StartObjects& start) {
  GameObject& o = Safe(Stretched(canvas, "AdConsentDialog"), start);
  auto& dialog = o.AddComponent<Engine::Gdpr::AdConsentDialog>(start.gameEngine, start.audioController, start.gdpr,
                                                                            start.statsSender);
  GameObject& body = DialogBody(o, kDialogWidth, 0);
  float y = Title(body, "Ads that suit you?");
  platform::RichText* text = nullptr;
  y = TextRow<platform::RichText>(
      body, "Text",
      "Tintorix is free thanks to ads. May our ad partner use data about your device to show ads "
      "that suit you better? You can change your answer at any time in the settings.\n\n"
      "How <link=\"google_policy\">our ad partner uses data</link> and our "
      "<link=\"tintorix_policy\">privacy policy</link>.",
      y + kGap, kDialogWidth, 40, palette::kText, &text);
  text->linkColor = palette::kAccent;
  text->gameObject().AddComponent<Engine::Gdpr::AdConsentDialogPointerClickHandler>().AdConsentDialog = &dialog;
  Engine::Gdpr::AdConsentDialog* consent = &dialog;
  y = ButtonRow(body, "YesButton", "Yes, suit them to me", y + 2 * kGap, palette::kAccent, palette::kOnAccent,
                [consent] { consent->OnYesClick(); });
  y = ButtonRow(body, "NoButton", "No, general ads", y + kButtonGap, palette::kHeader, palette::kText,
                [consent] { consent->OnNoClick(); });
  body.GetComponent<platform::RectTransform>()->sizeDelta.y = y + kPadding;
  // The question stays until it is answered.
  dialog.closeableOnBackdrop = false;
  SetUpDialog(dialog, backdrop);
  return dialog;
}

// "Move your history to another device": opened from the settings, above them.
MainMenu::Dialogs::MoveHistoryDialog& BuildMoveHistoryDialog(GameObject& canvas, Engine::Dialog::DialogBackdrop& backdrop,
                                                             const Game::StartObjects& start) {
  GameObject& o = Safe(Stretched(canvas, "MoveHistoryDialog"), start);
  auto& dialog = o.AddComponent<MainMenu::Dialogs::MoveHistoryDialog>(start);
  GameObject& body = DialogBody(o, kDialogWidth, 0);
  float y = Title(body, "Move your history");
  y = TextRow(body, "Text",
              "Take your results and streaks to a new phone or computer: copy the code or save it as a file, "
              "then paste or open it there. Both histories are merged; nothing is lost.",
              y + kGap, kDialogWidth, 40, palette::kText);
  Text* summary = nullptr;
  y = TextRow(body, "Summary", "This device: 10000 puzzles, a code of 999.9 KB.", y + kGap, kDialogWidth, 38,
              palette::kTextMuted, &summary);
  dialog.summaryText = summary;
  MainMenu::Dialogs::MoveHistoryDialog* move = &dialog;
  GameObject& give = Row(body, "Give", y + kGap, kButtonHeight);
  TextButton(give, "CopyButton", "Copy the code", {0, 0}, {0.485f, 1}, palette::kAccent, palette::kOnAccent,
             [move] { move->OnCopyClick(); });
  TextButton(give, "SaveButton", "Save a file", {0.515f, 0}, {1, 1}, palette::kAccent, palette::kOnAccent,
             [move] { move->OnSaveClick(); });
  y += kGap + kButtonHeight;
  GameObject& take = Row(body, "Take", y + kButtonGap, kButtonHeight);
  TextButton(take, "PasteButton", "Paste a code", {0, 0}, {0.485f, 1}, palette::kHeader, palette::kText,
             [move] { move->OnPasteClick(); });
  TextButton(take, "OpenButton", "Open a file", {0.515f, 0}, {1, 1}, palette::kHeader, palette::kText,
             [move] { move->OnOpenClick(); });
  y += kButtonGap + kButtonHeight;
  for (const char* path : {"Give/CopyButton/Label", "Give/SaveButton/Label", "Take/PasteButton/Label", "Take/OpenButton/Label"})
    body.Find(path)->GetComponent<Text>()->fontSize = 42;  // half-width buttons
  // Room for three lines of what the last button did (a merge's report, a refused code's reason).
  Text* status = nullptr;
  const float statusHeight = TextHeight("a\nb\nc", kDialogWidth - 2 * kInset, 38);
  y = TextRow(body, "Status", "", y + kGap, kDialogWidth, 38, palette::kText, &status);
  status->gameObject().GetComponent<platform::RectTransform>()->sizeDelta.y = statusHeight;
  y += statusHeight - TextHeight("", kDialogWidth - 2 * kInset, 38);
  dialog.statusText = status;
  y = ButtonRow(body, "CloseButton", "Done", y + kGap, palette::kAccent, palette::kOnAccent, [move] { move->Close(); });
  body.GetComponent<platform::RectTransform>()->sizeDelta.y = y + kPadding;
  dialog.closeableOnBackdrop = true;
  SetUpDialog(dialog, backdrop);
  return dialog;
}

MainMenu::Dialogs::AskForRateDialog& BuildAskForRateDialog(GameObject& canvas, Engine::Dialog::DialogBackdrop& backdrop,
                                                           const Game::StartObjects& start) {
  GameObject& o = Safe(Stretched(canvas, "AskForRateDialog"), start);
  auto& dialog = o.AddComponent<MainMenu::Dialogs::AskForRateDialog>(start);
  GameObject& body = DialogBody(o, kDialogWidth, 0);
  float y = Title(body, "Enjoying Tintorix?");
  Text* message = nullptr;
  // A page has no store: it asks for a review at the maker's address (only asked where one is set).
  const bool inPage = Settings().InPage;
  y = TextRow(body, "Message",
              inPage ? "A review helps other players find the daily puzzles."
                     : "A rating in the store helps other players find the daily puzzles.",
              y + kGap, kDialogWidth, 42, palette::kTextMuted, &message);
  message->align = Text::Align::Center;
  MainMenu::Dialogs::AskForRateDialog* rate = &dialog;
  y = ButtonRow(body, "YesButton", inPage ? "Write a review" : "Rate Tintorix", y + 2 * kGap, palette::kAccent,
                palette::kOnAccent, [rate] { rate->OnYesClick(); });
  y = ButtonRow(body, "AskAgainButton", "Later", y + kButtonGap, palette::kHeader, palette::kText,
                [rate] { rate->OnAskAgainClick(); });
  y = ButtonRow(body, "NoButton", "No, thanks", y + kButtonGap, palette::kSurface, palette::kTextMuted,
                [rate] { rate->OnNoClick(); });
  body.GetComponent<platform::RectTransform>()->sizeDelta.y = y + kPadding;
  dialog.silentClose = true;           // an answer plays no click
  dialog.closeableOnBackdrop = false;  // one of the three answers closes it
  SetUpDialog(dialog, backdrop);
  return dialog;
}

}  // namespace

void BuildMainMenuScene(platform::Scene& scene, const Game::StartObjects& start) {
  auto& controllerObject = scene.CreateRoot("MainMenuController");
  auto& controller = controllerObject.AddComponent<MainMenu::MainMenuController>(start);

  GameObject& ground = scene.CreateRoot("Ground");
  ground.AddComponent<platform::RectTransform>();
  ground.AddComponent<platform::Canvas>().sortOrder = -1;  // below the entering board
  Fill(Stretched(ground, "Background"), palette::kBackground).raycastTarget = false;

  GameObject& canvas = scene.CreateRoot("Canvas");
  canvas.AddComponent<platform::RectTransform>();
  canvas.AddComponent<platform::Canvas>().screenMatchMode = platform::Canvas::ScreenMatchMode::Expand;

  controller.logo = &BuildLogo(canvas, start);
  controller.levelButtons = &BuildLevelButtons(canvas, controller, start);
  controller.buttons = &BuildBottomBar(canvas, controller, start);
  controller.aboutPanel = &BuildAboutPanel(canvas, controller, start);
  // In the column's top corner, inside the safe area (a notch's side of the screen, too: the
  // column is never wider than the safe area).
  GameObject& helpArea = Safe(Stretched(canvas, "HelpArea"), start);
  GameObject& helpColumn = Stretched(helpArea, "Column");
  helpColumn.AddComponent<Engine::Ui::ColumnWidth>().maxWidth = kColumn;
  platform::Button& helpButton = BuildHelpButton(helpColumn, "HelpButton", {1, 1}, {-76, -66}, 132,
                                                 palette::kAccent, palette::kOnAccent);
  controller.helpArea = &helpArea;
  auto& backdrop = BuildBackdrop(canvas);
  controller.settingsDialog = &BuildSettingsDialog(canvas, backdrop, start);
  controller.askForRateDialog = &BuildAskForRateDialog(canvas, backdrop, start);
  controller.helpPanel = &BuildHelpPanel(canvas, backdrop, start);
  BindHelpButton(helpButton, *controller.helpPanel);
  controller.settingsDialog->moveHistoryDialog = &BuildMoveHistoryDialog(canvas, backdrop, start);
  // Last, so that it lies above the settings dialog it can be opened from.
  controller.adConsentDialog = &BuildAdConsentDialog(canvas, backdrop, start);
  // Above everything: what the player must learn once, such as a history that could not be read.
  controller.notice = &ui::NoticeCard(canvas, palette::kHeader, palette::kText, 10.0f, true, 250);
}

}  // namespace scenes
