// GameScene.cpp: the objects of the game scene, their names, layout and the values set in it.
//
// Canvas units follow the reference resolution 1080 x 1920. Objects are created in the order
// they wake; every shared service they look up lives in the start scene.
#include "scenes/GameScene.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Engine/Dialog/DialogBackdrop.h"
#include "Engine/Ui/SafeAreaAdjuster.h"
#include "Game/AnswerView.h"
#include "Game/Board/AttemptFeedback.h"
#include "Game/Board/Board.h"
#include "Game/Board/LockMarkers.h"
#include "Game/BoardKeys.h"
#include "Game/ClickController.h"
#include "Game/GameController.h"
#include "Game/GameSaver/GameSaver.h"
#include "Game/HeaderLine.h"
#include "Game/HelpPanel.h"
#include "Game/Notice.h"
#include "Game/Level/LevelTimer.h"
#include "Game/SceneController.h"
#include "Game/ScreenPositioner.h"
#include "Game/Statistics/GuessDistribution.h"
#include "Game/Statistics/GuessDistributionRow.h"
#include "Game/Statistics/StatisticsPanel.h"
#include "Game/Statistics/StatisticsPanelButton.h"
#include "Game/TopHeader.h"
#include "Game/TutorialGuide.h"
#include "Game/WaitIndicator.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/RichText.h"
#include "platform/Runtime.h"
#include "platform/SpriteRenderer.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "scenes/BoardTemplates.h"
#include "scenes/HelpPanelBuild.h"
#include "scenes/Palette.h"
#include "scenes/UiBuild.h"

namespace scenes {

namespace {

using platform::GameObject;
using platform::RectTransform;
using platform::Text;
using platform::Vec2;

constexpr float kHeaderHeight = 180;  // three lines: level type, attempt, clock and last count
// Also the height of the Sorry card's button and part of the help button's offset in the header,
// so a change here moves those too.
constexpr float kIconButton = 140;  // the header's tap targets: 44 pt and more at every size
// The statistics panel, in its own canvas's units (560 x 990 reference).
constexpr float kPanelWidth = 540;
// The figures end at -134 - 104 = -238. The chart's caption starts at kChartTop + 44 = -256 and is
// 34 high, so it ends at -290, 10 above the first row. Moving one of these values means checking
// the others.
constexpr float kFiguresTop = -134;
constexpr float kFiguresHeight = 104;
constexpr float kChartTop = -300;  // the first row's top: the chart's caption stands above it
constexpr int32_t kRowStep = 50;   // six rows take 100 more than four: the time levels' extra height
constexpr float kRowHeight = 40;   // 10 apart
constexpr float kCloseSize = 76;   // the close button in the top-right corner

// `size` is added to the span between the anchors. Where the two anchors coincide it is the plain
// size; where they span the parent it is a difference, so a width of -80 means 80 narrower than
// the parent.
RectTransform& Rect(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.pivot = pivot;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

// The rect is returned so that a caller can still inset or shift it, as InnerText and ActionButton
// do.
RectTransform& Stretched(GameObject& o) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.Stretch();
  return rt;
}

// A text across the parent's width at `top` (negative, from the parent's top edge).
Text& Line(GameObject& parent, const std::string& name, float top, float height, float fontSize, platform::Color color,
           bool bold = false, Text::Align align = Text::Align::Center) {
  auto& o = parent.CreateChild(name);
  // The pivot is at the top centre, so `top` is the text's upper edge, and the -80 leaves 40 free
  // on each side.
  Rect(o, {0, 1}, {1, 1}, {0.5f, 1}, {0, top}, {-80, height});
  auto& t = o.AddComponent<Text>();
  t.fontSize = fontSize;
  t.color = color;
  t.bold = bold;
  t.align = align;
  t.wrap = false;
  return t;
}

platform::Button& IconButton(GameObject& parent, const std::string& name, platform::Image::Icon icon, Vec2 anchor,
                             Vec2 position) {
  auto& o = parent.CreateChild(name);
  // Both anchors are the same point, so the button stays a 140 square at any parent size, and
  // `position` leads from that point to its centre.
  Rect(o, anchor, anchor, {0.5f, 0.5f}, position, {kIconButton, kIconButton});
  auto& image = o.AddComponent<platform::Image>();
  image.icon = icon;
  image.color = palette::kText;
  return o.AddComponent<platform::Button>();
}

// A filled button whose inner content (an optional icon and the label) is centred.
platform::Button& ActionButton(GameObject& parent, const std::string& name, const std::string& text,
                               platform::Color ground, platform::Color onGround, platform::Image::Icon icon,
                               RectTransform** content, float fontSize = 38) {
  auto& o = parent.CreateChild(name);
  // Only a starting place, along the parent's lower edge: the Sorry card and the statistics panel
  // both set their own position and width afterwards.
  Rect(o, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 85});
  auto& image = o.AddComponent<platform::Image>();
  image.color = ground;
  image.cornerRadius = 18;
  auto& button = o.AddComponent<platform::Button>();

  // The content is a separate rect so that icon and label can be centred as one group. `content`
  // must not be null: the rect is written through it, for the caller to replace the provisional
  // width of 200.
  auto& inner = o.CreateChild("Content");
  *content = &Rect(inner, {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {200, 0});
  float textLeft = 0;
  if (icon != platform::Image::Icon::None) {
    auto& iconObject = inner.CreateChild("Icon");
    Rect(iconObject, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {40, 40});
    auto& iconImage = iconObject.AddComponent<platform::Image>();
    iconImage.icon = icon;
    iconImage.color = onGround;
    // The icon lets the pointer through to the button's own image.
    iconImage.raycastTarget = false;
    // The icon's 40 plus a gap of 10.
    textLeft = 50;
  }
  auto& labelObject = inner.CreateChild("Label");
  auto& rt = Stretched(labelObject);
  // Moved by half of what the width loses, so only the left edge gives way. With an icon in a
  // content 200 wide, the label is 150 wide and centred 25 right of the middle, covering 50 to
  // 200. Without an icon it fills the content.
  rt.anchoredPosition = {textLeft / 2, 0};
  rt.sizeDelta = {-textLeft, 0};
  auto& label = labelObject.AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.bold = true;
  label.color = onGround;
  label.wrap = false;
  return button;
}

// One chart row: the label on the left, the bar's track, the count on the bar, the percentage.
void BuildDistributionRow(GameObject& row, const Engine::Colors::Colors& colors) {
  // Runs once for each row object passed to the chart's template. The row is left at y 0, as its
  // place depends on its index, which isn't known here.
  Rect(row, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kRowHeight});
  auto& r = row.AddComponent<Game::Statistics::GuessDistributionRow>(colors);
  // The count has two colours because it can stand on the filled bar or on the ground beside it,
  // where white-on-accent ink would not suit.
  r.countOnBarColor = palette::kOnAccent;
  r.countBesideBarColor = palette::kText;

  auto& labelObject = row.CreateChild("Label");
  r.labelRect = &Rect(labelObject, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {40, 50});
  r.labelLabel = &labelObject.AddComponent<Text>();
  r.labelLabel->fontSize = 20;  // "< 00:30" fits the wide label's 90 units
  r.labelLabel->color = palette::kText;
  r.labelLabel->align = Text::Align::Left;
  r.labelLabel->wrap = false;

  // The track runs from 50 to 110 short of the right edge, where the percentage stands.
  auto& track = row.CreateChild("Bar");
  // Narrowing by 160 alone would leave 80 on each side; the shift of -30 turns that into 50 on the
  // left and 110 on the right.
  auto& trackRect = Rect(track, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-30, 0}, {-160, 0});
  r.barRect = &trackRect;
  auto& fill = track.CreateChild("Fill");
  // Held at the track's left edge with no width yet, so a bar grows to the right once it is sized.
  // The anchors leave 5% of the height free above and below: 2 each in a row of 40, for a bar 36
  // high.
  Rect(fill, {0, 0.05f}, {0, 0.95f}, {0, 0.5f}, {0, 0}, {0, 0});
  r.filledBar = &fill.AddComponent<platform::Image>();
  r.filledBar->cornerRadius = 6;
  r.filledBar->raycastTarget = false;
  auto& games = track.CreateChild("Games");
  // The pivot is on the right, so the x position is the count's right edge, measured from the
  // track's left end like the bar's length.
  Rect(games, {0, 0}, {0, 1}, {1, 0.5f}, {0, 0}, {56, 0});
  r.gamesLabel = &games.AddComponent<Text>();
  r.gamesLabel->fontSize = 22;
  r.gamesLabel->bold = true;
  r.gamesLabel->wrap = false;

  auto& percent = row.CreateChild("Percent");
  // 96 of the 110 units free beside the track, which leaves 14 between the track and the
  // percentage.
  r.percentRect = &Rect(percent, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {96, 40});
  r.percentLabel = &percent.AddComponent<Text>();
  r.percentLabel->fontSize = 22;
  r.percentLabel->color = palette::kTextMuted;
  r.percentLabel->align = Text::Align::Right;
  r.percentLabel->wrap = false;
}

// What the build steps hand to each other and to BuildGameScene, which connects the parts. It is a
// local there and owns nothing: the scene's objects hold the components. A pointer is null until
// its step has run, so the order of the steps in BuildCanvas matters.
struct Built {
  platform::Canvas* canvas = nullptr;
  RectTransform* safeArea = nullptr;
  Game::TopHeader* header = nullptr;
  platform::Button* menuButton = nullptr;
  platform::Button* statisticsButton = nullptr;
  Engine::Dialog::DialogBackdrop* backdrop = nullptr;
  Game::Statistics::StatisticsPanel* panel = nullptr;
  platform::Button* closeButton = nullptr;
  platform::Button* shareButton = nullptr;
  platform::Button* playButton = nullptr;
  Game::HeaderLine* headerLine = nullptr;
  Game::HelpPanel* help = nullptr;
  Game::AnswerView* answer = nullptr;
  Game::TutorialGuide* guide = nullptr;
  platform::Button* helpButton = nullptr;
  Game::Board::AttemptFeedback* feedback = nullptr;
  GameObject* openFailedPanel = nullptr;
  Text* openFailedText = nullptr;
  Text* openFailedButtonLabel = nullptr;
  platform::Button* openFailedButton = nullptr;
  Game::Notice* notice = nullptr;
};

// The texts take the middle half of the width, and the icon buttons hang from the side edges. The
// header's controllers are left unset, because they don't exist until BuildGameScene has made
// them.
void BuildHeader(GameObject& safeArea, Built& b) {
  auto& o = safeArea.CreateChild("TopHeader");
  Rect(o, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kHeaderHeight});
  o.AddComponent<platform::Image>().color = palette::kHeader;
  auto& header = o.AddComponent<Game::TopHeader>();
  b.header = &header;

  auto label = [&](const char* name, float y, float height, float size, platform::Color color, bool bold) {
    auto& l = o.CreateChild(name);
    Rect(l, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, y}, {0, height});
    auto& t = l.AddComponent<platform::RichText>();
    t.fontSize = size;
    t.color = color;
    t.bold = bold;
    t.wrap = false;
    t.raycastTarget = false;  // the labels carry no links
    return &t;
  };
  // The three lines are placed by their centres around the header's middle: 72 to 20, 21 to -21
  // and -24 to -66, all within the 90 units on either side of it.
  header.label1 = label("Label1", 46, 52, 44, palette::kText, true);
  header.label2 = label("Label2", 0, 42, 36, palette::kTextMuted, false);
  auto& line = o.CreateChild("HeaderLine");
  Rect(line, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, -45}, {0, 42});
  auto& lineText = line.AddComponent<Text>();
  lineText.fontSize = 34;
  lineText.color = palette::kText;
  lineText.wrap = false;
  // The component gets its text here, but its board and game controller only in BuildGameScene.
  b.headerLine = &line.AddComponent<Game::HeaderLine>();
  b.headerLine->label = &lineText;
  b.menuButton = &IconButton(o, "MenuButton", platform::Image::Icon::Menu, {0, 0.5f}, {90, 0});
  // Centred 90 from the right edge, so 20 stay free outside it. The help button below is centred
  // 140 + 10 further in, at -240, which leaves 10 between the two.
  b.statisticsButton = &IconButton(o, "StatisticsButton", platform::Image::Icon::Chart, {1, 0.5f}, {-90, 0});
  // The handler copies the header's address, so it doesn't depend on this function's locals. It
  // reaches the controllers through the header at the time of the click.
  b.menuButton->onClick = [h = &header] { h->OnMainMenuClick(); };
  b.statisticsButton->onClick = [h = &header] { h->OnStatisticsClick(); };
  // Read, a marker disc (the icons' ink, lightened in the dark theme) with a mark that darkens
  // with it; unread, the accent with a white "?".
  b.helpButton = &BuildHelpButton(o, "HelpButton", {1, 0.5f}, {-90 - kIconButton - 10, 0}, kIconButton,
                                  palette::kMarker, palette::kOnMarker);
}

// The "Sorry" card: a puzzle that cannot be opened (its button leads back), or progress that
// cannot be saved (its button lets the player go on).
void BuildSorry(GameObject& front, Built& b) {
  // A card of fixed size in the middle of its parent. The text stays empty and the button gets no
  // handler here: SceneController receives the text and the label, and BuildGameScene sets the
  // click.
  auto& o = front.CreateChild("Sorry");
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 560});
  auto& card = o.AddComponent<platform::Image>();
  card.color = palette::kSurface;
  card.cornerRadius = 28;
  auto& title = Line(o, "Title", -40, 70, 46, palette::kText, true);
  title.text = "Sorry";
  auto& message = o.CreateChild("Message");
  Rect(message, {0, 1}, {1, 1}, {0.5f, 1}, {0, -130}, {-100, 240});
  auto& text = message.AddComponent<Text>();
  text.fontSize = 34;
  text.color = palette::kTextMuted;
  text.wrap = true;
  text.valign = Text::VAlign::Top;
  b.openFailedText = &text;
  RectTransform* content = nullptr;
  auto& button = ActionButton(o, "Button", "Back to menu", palette::kAccent, palette::kOnAccent,
                              platform::Image::Icon::None, &content);
  // 48 above the card's lower edge and 140 high, the button reaches up to 188. The message ends
  // 370 below the top of the 560 card, that is at 190, so the two just clear each other.
  button.gameObject().GetComponent<RectTransform>()->anchoredPosition = {0, 48};
  button.gameObject().GetComponent<RectTransform>()->sizeDelta = {-200, kIconButton};
  // Wider than the 200 that ActionButton gives, because its label doesn't wrap.
  content->sizeDelta.x = 360;
  // Found by the child name that ActionButton gives its label. The result is used unchecked, so
  // the two names must stay the same.
  b.openFailedButtonLabel = content->gameObject().Find("Label")->GetComponent<Text>();
  b.openFailedButton = &button;
  b.openFailedPanel = &o;
  // Hidden last, once all its parts are in place; it stays so until something activates it.
  o.SetActive(false);
}

void BuildStatisticsPanel(GameObject& canvasObject, Built& b, const Game::StartObjects& start) {
  using Game::Statistics::StatisticsPanel;
  using Game::Statistics::StatisticsPanelButton;
  auto& o = canvasObject.CreateChild("StatisticsPanel");
  Stretched(o);
  // A canvas of its own: the panel's units are larger than the scene's, so that its buttons
  // and smallest captions stay a thumb's and an eye's size on a phone, and the whole panel
  // fits a landscape screen.
  auto& panelCanvas = o.AddComponent<platform::Canvas>();
  panelCanvas.referenceResolution = {560, 990};
  panelCanvas.screenMatchMode = platform::Canvas::ScreenMatchMode::Expand;
  auto& panel = o.AddComponent<StatisticsPanel>(start);
  // Copied now, so the backdrop has to be built before this function runs.
  panel.dialogBackdrop = b.backdrop;
  panel.showDuration = 0.3f;
  b.panel = &panel;

  auto& body = o.CreateChild("Content");
  // 540 of the 560 reference units, which leaves 10 on each side at the narrowest.
  panel.content = &Rect(body, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kPanelWidth, StatisticsPanel::kNormalBodyHeight});
  auto& ground = body.AddComponent<platform::Image>();
  ground.color = palette::kSurface;
  ground.cornerRadius = 24;

  // From the top: title, result line, the five figures, the chart's caption and its rows.
  // The title runs from the left edge to the close button.
  panel.label = &Line(body, "Title", -22, 56, 28, palette::kText, true, Text::Align::Left);
  // Line's own width and centring are replaced. In the 540 body the title becomes 424 wide and its
  // centre moves 18 to the left, so it still begins at 40 but ends kCloseSize (76) short of the
  // right edge.
  panel.label->rectTransform()->sizeDelta.x = -(40 + kCloseSize);
  panel.label->rectTransform()->anchoredPosition.x = -(kCloseSize - 40) / 2;
  // This and the value below share one line: same top and height, one aligned left and the other
  // right.
  panel.resultLabel = &Line(body, "ResultLabel", -86, 40, 26, palette::kTextMuted, false, Text::Align::Left);
  panel.resultValue = &Line(body, "ResultValue", -86, 40, 28, palette::kText, true, Text::Align::Right);

  // Five figures side by side, each a value over its caption.
  auto& figures = body.CreateChild("Figures");
  // 40 narrower than the body, so 500 units for the five figures, 100 each.
  Rect(figures, {0, 1}, {1, 1}, {0.5f, 1}, {0, kFiguresTop}, {-40, kFiguresHeight});
  const char* captions[] = {"Played", "Win", "Win %", "Current\nstreak", "Best\nstreak"};
  Text* values[5] = {};
  for (int i = 0; i < 5; ++i) {
    auto& cell = figures.CreateChild(std::string("Figure") + std::to_string(i + 1));
    // Cells are cut by anchors: the second one (i = 1) runs from 0.2 to 0.4 of the width.
    Rect(cell, {i / 5.0f, 0}, {(i + 1) / 5.0f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& value = cell.CreateChild("Value");
    Rect(value, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 46});
    values[i] = &value.AddComponent<Text>();
    values[i]->fontSize = 36;
    values[i]->bold = true;
    values[i]->color = palette::kText;
    values[i]->wrap = false;
    auto& caption = cell.CreateChild("Caption");
    // The value takes the upper 46, then after a gap of 2 the caption's 56 end at 104, exactly
    // kFiguresHeight. Two of the captions have two lines, which is why it is the taller part.
    Rect(caption, {0, 1}, {1, 1}, {0.5f, 1}, {0, -48}, {0, 56});
    auto& c = caption.AddComponent<Text>();
    c.text = captions[i];
    c.fontSize = 22;
    c.lineSpacing = 1.1f;
    c.color = palette::kTextMuted;
    c.valign = Text::VAlign::Top;
  }
  // The indices follow the order of `captions`; reordering one without the other would put figures
  // over the wrong words.
  panel.playedValue = values[0];
  panel.winValue = values[1];
  panel.winPercentValue = values[2];
  panel.currentStreakValue = values[3];
  panel.bestStreakValue = values[4];

  auto& chartObject = body.CreateChild("GuessDistribution");
  // No height and no offset, so the chart object lies on the body's top edge and kChartTop
  // measures from there for the rows, just as it does for the caption, which hangs on the body
  // itself.
  Rect(chartObject, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
  auto& chart = chartObject.AddComponent<Game::Statistics::GuessDistribution>();
  chart.label = &Line(body, "ChartLabel", kChartTop + 44, 34, 26, palette::kText, true, Text::Align::Left);
  auto& rows = chartObject.CreateChild("Rows");
  Rect(rows, {0, 1}, {1, 1}, {0.5f, 1}, {0, kChartTop}, {-48, 0});
  chart.rowsParent = &rows;
  chart.rowStep = kRowStep;
  // Rows are built when the chart calls this, not now. The colours are captured by reference, so
  // they must outlive the chart.
  chart.guessDistributionRowTemplate = [&colors = start.colors](GameObject& row) { BuildDistributionRow(row, colors); };
  panel.guessDistribution = &chart;

  auto& close = body.CreateChild("CloseButton");
  // Anchor and pivot are both the top-right corner, so the offset is a margin of 4 from both
  // edges.
  Rect(close, {1, 1}, {1, 1}, {1, 1}, {-4, -4}, {kCloseSize, kCloseSize});
  auto& cross = close.AddComponent<platform::Image>();
  cross.icon = platform::Image::Icon::Cross;
  cross.color = palette::kTextMuted;
  b.closeButton = &close.AddComponent<platform::Button>();
  b.closeButton->onClick = [p = &panel] { p->OnClose(); };

  // Both buttons stand 15 above the body's lower edge; the panel sets anchors and heights.
  auto placeButton = [&](platform::Button& button, RectTransform* content) -> StatisticsPanelButton& {
    auto* rt = button.gameObject().GetComponent<RectTransform>();
    // Replaces the offsets from ActionButton. With anchors across the whole body, the width of -32
    // leaves 16 on each side. The height is untouched here.
    rt->anchoredPosition = {0, 15};
    rt->sizeDelta.x = -32;
    auto& spb = button.gameObject().AddComponent<StatisticsPanelButton>();
    // The button's component gets the centred group, whose width is still the provisional 200.
    spb.content = content;
    return spb;
  };
  RectTransform* shareContent = nullptr;
  b.shareButton = &ActionButton(body, "ShareButton", "Share", palette::kHeader, palette::kText,
                                platform::Image::Icon::None, &shareContent, 30);
  panel.shareButton = &placeButton(*b.shareButton, shareContent);
  RectTransform* playContent = nullptr;
  // Its click is set in BuildGameScene, since the scene controller it calls is made after the
  // canvas.
  b.playButton = &ActionButton(body, "PlayButton", "Play", palette::kAccent, palette::kOnAccent,
                               platform::Image::Icon::Play, &playContent, 30);
  panel.playButton = &placeButton(*b.playButton, playContent);
  b.shareButton->onClick = [p = &panel] { p->OnShare(); };

  // Hidden only after every part has been added and connected.
  o.SetActive(false);
}

// A bold text filling its parent but for `inset` canvas units across.
Text& InnerText(GameObject& parent, const char* name, float inset, float fontSize, platform::Color color, bool wrap) {
  auto& o = parent.CreateChild(name);
  // The inset is shared by both sides: 30 for the answer button leaves 15 on the left and 15 on
  // the right.
  Stretched(o).sizeDelta = {-inset, 0};
  auto& text = o.AddComponent<Text>();
  text.fontSize = fontSize;
  text.bold = true;
  text.color = color;
  text.wrap = wrap;
  return text;
}

// A full-canvas layer carrying a component that places its children over the board.
template <class C, class... Args>
C& BoardLayer(GameObject& canvasObject, const char* name, Built& b, Args&&... args) {
  // C must have a `canvas` member, and the extra arguments go to its constructor. The canvas is
  // copied out of `b`, so it has to be set there before the first layer is built.
  auto& holder = canvasObject.CreateChild(name);
  Stretched(holder);
  C& layer = holder.AddComponent<C>(std::forward<Args>(args)...);
  layer.canvas = b.canvas;
  return layer;
}

// The count of a judged attempt, over the board's centre (placed there when it shows).
void BuildCountBadge(GameObject& canvasObject, Built& b) {
  auto& feedback = BoardLayer<Game::Board::AttemptFeedback>(canvasObject, "AttemptFeedback", b);
  auto& o = feedback.gameObject().CreateChild("CountBadge");
  // Anchored to the layer's lower-left corner with the pivot in the centre, so its position is
  // simply the badge's centre counted from that corner.
  auto& rt = Rect(o, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {300, 96});
  auto& ground = o.AddComponent<platform::Image>();
  ground.color = palette::kText;
  // Half of the height of 96, which makes the ends full half circles.
  ground.cornerRadius = 48;
  // The badge lies over the board, and its ground must not take the taps meant for the tiles.
  ground.raycastTarget = false;
  feedback.badge = &rt;
  feedback.badgeImage = &ground;
  feedback.badgeText = &InnerText(o, "Text", 0, 40, palette::kBackground, false);
  b.feedback = &feedback;
}

// After a loss: the button, then the answer's colours and numbers (laid out by the view).
void BuildAnswerView(GameObject& canvasObject, Built& b, const Game::StartObjects& start) {
  // The engine and the results go in through the constructor; the board, controller and positioner
  // follow in BuildGameScene, where they are made.
  auto& view = BoardLayer<Game::AnswerView>(canvasObject, "AnswerView", b, start.gameEngine, start.resultsManager);
  auto& holder = view.gameObject();
  // Inks on the puzzle's own colours: outside the palette, so that no theme recolours them.
  view.darkInk = palette::kInkOnContent;
  view.captionInk = palette::kTextMuted;
  view.lightInk = palette::kOnAccent;

  // An empty container of its own, so the answer's parts can be shown or cleared apart from the
  // button.
  auto& answer = holder.CreateChild("Answer");
  Stretched(answer);
  view.answer = &answer;

  auto& button = holder.CreateChild("ShowAnswerButton");
  Rect(button, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {300, 170});
  auto& ground = button.AddComponent<platform::Image>();
  ground.color = palette::kAccent;
  ground.cornerRadius = 24;
  // The label wraps within 270 of the button's 300 units.
  InnerText(button, "Label", 30, 40, palette::kOnAccent, true).text = "Show the answer";
  button.AddComponent<platform::Button>().onClick = [v = &view] { v->OnShowAnswerClick(); };
  view.showButton = &button;
  b.answer = &view;
}

// The tutorial's steps (the first time) and its one-line hints, placed by the guide beside the board.
void BuildTutorialGuide(GameObject& canvasObject, Built& b) {
  auto& guide = BoardLayer<Game::TutorialGuide>(canvasObject, "TutorialGuide", b);
  auto& holder = guide.gameObject();
  guide.pointerColor = palette::kAccent;

  auto& card = holder.CreateChild("Card");
  // Anchored at the corner like the count badge, so the guide can place the card by its centre in
  // canvas units. The guide keeps this rect and the hint's text for that.
  guide.card = &Rect(card, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {1000, 250});
  auto& ground = card.AddComponent<platform::Image>();
  ground.color = palette::kSurface;
  ground.cornerRadius = 24;
  // The card's ground lets taps through, so the player can follow the steps on the board while it
  // shows.
  ground.raycastTarget = false;
  auto& title = Line(card, "Title", -16, 50, 38, palette::kText, true, Text::Align::Left);
  title.text = "How to play";
  auto& steps = card.CreateChild("Steps");
  // Begins 66 down, where the title (16 + 50) ends. Being 80 less than the card's 250, it is 170
  // high and ends at 236, which leaves 14 below the four lines.
  Rect(steps, {0, 0}, {1, 1}, {0.5f, 1}, {0, -66}, {-80, -80});
  auto& text = steps.AddComponent<Text>();
  text.text =
      "1. Colors come one at a time, top first.\n"
      "2. Tap the place where each one belongs.\n"
      "3. A full column shows how many are right.\n"
      "4. Four attempts. Locked colors are given.";
  text.fontSize = 34;
  text.lineSpacing = 1.1f;
  text.color = palette::kText;
  text.align = Text::Align::Left;
  text.valign = Text::VAlign::Top;
  text.wrap = true;

  auto& hintObject = holder.CreateChild("Hint");
  // The same width as the card but without a ground, and lower.
  Rect(hintObject, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {1000, 120});
  guide.hint = &hintObject.AddComponent<Text>();
  guide.hint->fontSize = 34;
  guide.hint->color = palette::kText;
  guide.hint->wrap = true;
  b.guide = &guide;
}

// Children are added from back to front: header, the layers over the board, backdrop, panels, and
// the front layer. The order also feeds `b`: the layers need its canvas, the panels its backdrop,
// and BindHelpButton the button from the header.
void BuildCanvas(platform::Scene& scene, Built& b, const Game::StartObjects& start) {
  auto& canvasObject = scene.CreateRoot("Canvas");
  canvasObject.AddComponent<RectTransform>();
  b.canvas = &canvasObject.AddComponent<platform::Canvas>();
  // The whole reference fits: on a wide screen the header keeps a phone's height.
  b.canvas->screenMatchMode = platform::Canvas::ScreenMatchMode::Expand;

  auto& safeArea = canvasObject.CreateChild("SafeArea");
  b.safeArea = &Stretched(safeArea);
  safeArea.AddComponent<Engine::Ui::SafeAreaAdjuster>(start.screenSafeArea);
  BuildHeader(safeArea, b);

  BuildCountBadge(canvasObject, b);
  BuildAnswerView(canvasObject, b, start);
  BuildTutorialGuide(canvasObject, b);

  auto& backdropObject = canvasObject.CreateChild("DialogBackdrop");
  Stretched(backdropObject);
  // Starts in the hidden colour and inactive, so that the first dialog finds it fully clear.
  backdropObject.AddComponent<platform::Image>().color = palette::kBackdropHidden;
  b.backdrop = &backdropObject.AddComponent<Engine::Dialog::DialogBackdrop>();
  b.backdrop->invisibleColor = palette::kBackdropHidden;
  b.backdrop->visibleColor = palette::kBackdrop;
  backdropObject.SetActive(false);

  BuildStatisticsPanel(canvasObject, b, start);
  b.help = &BuildHelpPanel(canvasObject, *b.backdrop, start);
  // Possible only here: the button was made with the header, the panel just now.
  BindHelpButton(*b.helpButton, *b.help);

  // Above everything else, the statistics included: what the player must be told.
  auto& front = canvasObject.CreateChild("Front");
  Stretched(front);
  // This layer is a sibling of SafeArea, not its child, so it needs an adjuster of its own to keep
  // clear of the screen's edges.
  front.AddComponent<Engine::Ui::SafeAreaAdjuster>(start.screenSafeArea);
  BuildSorry(front, b);
  b.notice = &ui::NoticeCard(front, palette::kHeader, palette::kText, 4.0f, false, 140);
}

// A ring with a dot a quarter of its size, both in the world rather than on the canvas. Their
// sorting orders 10 and 11 put them in front of the key focus mark (5) and the tiles' markers (1),
// and the dot in front of the ring.
Game::WaitIndicator& BuildWaitIndicator(platform::Scene& scene) {
  auto& o = scene.CreateRoot("WaitIndicator");
  auto& ring = o.AddComponent<platform::SpriteRenderer>();
  ring.shape = platform::SpriteRenderer::Shape::Circle;
  ring.size = {1, 1};
  ring.color = palette::kHeader;
  ring.sortingOrder = 10;
  auto& dot = o.CreateChild("Dot");
  auto& d = dot.AddComponent<platform::SpriteRenderer>();
  d.shape = platform::SpriteRenderer::Shape::Circle;
  d.size = {0.25f, 0.25f};
  d.color = palette::kAccent;
  d.sortingOrder = 11;
  return o.AddComponent<Game::WaitIndicator>();
}

// By the start scene's level clock, the one the menu counts down with.
int32_t TodaysLevel(Game::Level::LevelTimer& timer) {
  // Without a device clock the current day can't be known, so a fixed puzzle is opened and the
  // fallback is logged.
  if (!platform::Runtime::Current().TryService<platform::DeviceClock>()) {
    platform::Log().error("no device clock: the puzzle of day 1 is opened");
    return 1;
  }
  // The timer is refreshed before it is read, so the level belongs to this moment and not to its
  // last update.
  timer.UpdateTime();
  // Levels start at 1: a clock set before the first day could give 0 or less, and that becomes 1.
  return std::max(1, timer.GetCurrentLevel());
}

}  // namespace

// Works in two stages: it first creates the objects, then fills in the pointers between them,
// because many refer to each other. `start` is passed on to several components and captured in
// part by callbacks, so what it refers to must outlive the scene.
void BuildGameScene(platform::Scene& scene, const Game::StartObjects& start, const std::optional<GameScenePuzzle>& puzzle) {
  auto& camera = scene.CreateRoot("Main Camera").AddComponent<platform::Camera>();
  camera.orthographicSize = 5;
  camera.backgroundColor = palette::kBackground;

  Built b;
  BuildCanvas(scene, b, start);

  // Made before the board, the keys and the lock markers, which all take it by reference or
  // pointer.
  auto& positioner = scene.CreateRoot(Game::ScreenPositioner::kObjectName).AddComponent<Game::ScreenPositioner>(start.screenSafeArea);
  positioner.canvas = b.canvas;
  positioner.topHeader = b.header->GetComponent<RectTransform>();
  positioner.saveAreaImage = b.safeArea;

  auto& controllers = scene.CreateRoot(Game::GameController::kObjectName);
  auto& controller = controllers.AddComponent<Game::GameController>(start);
  auto& saver = controllers.AddComponent<Game::GameSaver::GameSaver>();

  auto& board = scene.CreateRoot("Board").AddComponent<Game::Board::Board>(start.viewSettings);
  board.gameController = &controller;
  board.topHeader = b.header;
  board.screenPositioner = &positioner;
  board.turnNotice = &start.turnNotice;
  // The board and the positioner point at each other, so one direction has to be set after both
  // exist.
  positioner.board = &board.gameObject();
  // The templates run later, when the board needs a tile or a slot. Capturing the positioner by
  // reference is sound because it is a component held by the scene, not a local of this function.
  board.tileTemplate = [&positioner](platform::GameObject& o) { BuildTile(o, positioner); };
  board.slotTemplate = [&positioner](platform::GameObject& o) { BuildSlot(o, positioner); };
  auto& locks = scene.CreateRoot("LockMarkers").AddComponent<Game::Board::LockMarkers>();
  locks.board = &board;
  locks.screenPositioner = &positioner;

  // The canvas parts were built before the board, the controller and the positioner, so their
  // pointers to these are set now. A new canvas part that needs one of them belongs in this block.
  b.headerLine->board = &board;
  b.headerLine->gameController = &controller;
  b.feedback->board = &board;
  b.feedback->screenPositioner = &positioner;
  b.guide->board = &board;
  b.guide->gameController = &controller;
  b.guide->screenPositioner = &positioner;
  b.answer->board = &board;
  b.answer->gameController = &controller;
  b.answer->screenPositioner = &positioner;

  // The controller gets its partners before InitGame is called at the end; a part added here has
  // to be set above that call as well.
  controller.board = &board;
  controller.statisticsPanel = b.panel;
  controller.screenPositioner = &positioner;
  controller.gameSaver = &saver;
  controller.topHeader = b.header;
  controller.notice = b.notice;

  auto& click = scene.CreateRoot("ClickController").AddComponent<Game::ClickController>(start.gameEngine, start.statsSender);
  click.board = &board;
  // The same backdrop that the statistics and help panels use, so the click controller can tell
  // from one object whether a dialog is open.
  click.dialogBackdrop = b.backdrop;
  click.turnNotice = &start.turnNotice;
  auto& keys = scene.CreateRoot("BoardKeys").AddComponent<Game::BoardKeys>(start.keyboardFocus, positioner);
  keys.board = &board;
  keys.clickController = &click;
  // On the board, so that it slides with it; in front of the slots' outlines.
  auto& mark = board.gameObject().CreateChild("KeyFocus").AddComponent<platform::LineRenderer>();
  mark.loop = true;
  mark.color = palette::kFocus;
  // Above the tiles' markers at 1 and below the wait indicator at 10.
  mark.sortingOrder = 5;
  keys.mark = &mark;
  auto& waitIndicator = BuildWaitIndicator(scene);

  auto& sc = scene.CreateRoot(Game::SceneController::kObjectName).AddComponent<Game::SceneController>(start);
  sc.gameController = &controller;
  sc.canvas = b.canvas;
  sc.topHeader = b.header;
  sc.board = &board;
  sc.screenPositioner = &positioner;
  sc.waitIndicator = &waitIndicator;
  sc.statisticsPanel = b.panel;
  sc.helpPanel = b.help;
  // The Sorry card is handed over in pieces: the panel to show, and its text and button label to
  // fill in for the case at hand.
  sc.openFailedPanel = b.openFailedPanel;
  sc.openFailedText = b.openFailedText;
  sc.openFailedButtonLabel = b.openFailedButtonLabel;
  // Completes the header: the menu and statistics handlers set in BuildHeader go through it, so
  // both pointers must be in place before the first click.
  b.header->gameController = &controller;
  b.header->sceneController = &sc;
  b.playButton->onClick = [s = &sc] { s->ExitToMainMenu(); };
  b.openFailedButton->onClick = [s = &sc] { s->OnSorryButtonClick(); };

  // Last, since the game starts on parts connected above. A given level number is passed on as it
  // is; only without one is today's level worked out, with its lower bound of 1. Without a puzzle
  // the scene is built but no game is started here.
  if (puzzle) controller.InitGame(puzzle->levelType, puzzle->levelNumber ? *puzzle->levelNumber : TodaysLevel(start.levelTimer));
}

}  // namespace scenes
