// HelpPanelBuild.cpp: the help panel's steps, pictures and legend, drawn with plain rectangles.
//
// Body 940 × 850 canvas units, standing 90 below the centre: it fits a portrait canvas (1080
// wide) and, below the puzzle's header, a landscape one (1080 high). Each step is a picture on
// the left and two lines of text on the right; buttons are 44 pt (132 units) at the least.
#include "scenes/HelpPanelBuild.h"

#include <string>

#include "Engine/Dialog/DialogBackdrop.h"
#include "Game/HelpPanel.h"
#include "platform/Ui.h"
#include "scenes/Palette.h"
#include "scenes/UiBuild.h"

namespace scenes {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::Text;
using platform::Vec2;
using ui::Element;
using ui::Fill;
using ui::Label;

// The height is spent almost to the unit, measured from the body's top: steps take 100 to 512, the
// legend 526 to 682, and the done button 694 to 826, leaving 24 below it. A taller step or another
// row needs a taller body.
constexpr float kBodyWidth = 940, kBodyHeight = 850, kBodyDrop = 90;
// Offsets from the body's top edge, where down is negative; heights and gaps are positive and get
// subtracted.
constexpr float kStepTop = -100, kStepHeight = 100, kStepGap = 4;
constexpr float kLegendRow = 52;
constexpr float kTapSize = 132;  // 44 pt on a 360-pixel-wide phone
constexpr float kPictureWidth = 250;

// A few colours of one gradient for the pictures.
constexpr Color kShades[] = {Color::Hex(0x2F5D62), Color::Hex(0x5E8B7E), Color::Hex(0xA7C4BC), Color::Hex(0xDFEEEA)};

// The anchor is the middle of the parent's left edge, so a centre's x counts from that edge and
// its y from the middle, upwards. Pictures ignore raycasts, so they never take a tap themselves.
Image& Box(GameObject& parent, const char* name, Vec2 center, Vec2 size, Color color, float corner = 0) {
  GameObject& o = Element(parent, name, {0, 0.5f}, {0, 0.5f}, center, size);
  Image& image = Fill(o, color, corner);
  image.raycastTarget = false;
  return image;
}

// Fills the row to the right of the picture. In a row 880 wide the text is 880 - 290 = 590 wide
// and its centre moves 145 to the right, so it runs from 290 to the row's right edge, 40 clear of
// the picture.
Text& StepText(GameObject& step, const char* text) {
  Text& t = Label(step, "Text", text, {0, 0}, {1, 1}, 34, palette::kText);
  auto* rt = t.rectTransform();
  rt->anchoredPosition = {kPictureWidth / 2 + 20, 0};
  rt->sizeDelta = {-kPictureWidth - 40, 0};
  t.lineSpacing = 1.1f;
  t.align = Text::Align::Left;
  t.wrap = true;
  return t;
}

// The index counts from 0 but the name from 1: index 1 is "Step2", with its top at -204 and its
// centre at -254. The row stretches with the body, less 30 on each side.
GameObject& Step(GameObject& body, int index) {
  const float top = kStepTop - index * (kStepHeight + kStepGap);
  GameObject& o = Element(body, ("Step" + std::to_string(index + 1)).c_str(), {0, 1}, {1, 1},
                          {0, top - kStepHeight / 2}, {-60, kStepHeight});
  return o;
}

// The padlock of a locked colour, as the board draws it: a dark lock on a ringed light disc.
void LockGlyph(GameObject& parent, Vec2 center, float size) {
  Image& ring = Box(parent, "Lock", center, {size, size}, palette::kText);
  ring.icon = Image::Icon::Circle;
  GameObject& lock = ring.gameObject();
  // Parts are placed from the ring's centre, unlike Box, which measures from the left edge.
  auto part = [&](const char* name, Vec2 at, Vec2 sz, Color c, Image::Icon icon, float corner) {
    GameObject& o = Element(lock, name, {0.5f, 0.5f}, {0.5f, 0.5f}, at, sz);
    Image& i = Fill(o, c, corner);
    i.icon = icon;
    i.raycastTarget = false;
  };
  part("Disc", {0, 0}, {size * 0.82f, size * 0.82f}, palette::kSurface, Image::Icon::Circle, 0);
  // The order of these parts matters, as later ones cover earlier ones. The hole turns the
  // shackle's disc into a ring, and the body then hides its lower part. At size 50 the shackle
  // spans -5 to 15 and the body -13 to 3.
  part("Shackle", {0, size * 0.1f}, {size * 0.4f, size * 0.4f}, palette::kText, Image::Icon::Circle, 0);
  part("Hole", {0, size * 0.1f}, {size * 0.22f, size * 0.22f}, palette::kSurface, Image::Icon::Circle, 0);
  part("Body", {0, -size * 0.1f}, {size * 0.46f, size * 0.32f}, palette::kText, Image::Icon::None, 3);
}

// The placed marker: a dark dot on a tile's left edge.
void PlacedGlyph(GameObject& parent, Vec2 center, float size) {
  // The tile is shifted by half its own width, which puts its left edge exactly at center.x, under
  // the middle of the dot.
  Box(parent, "Tile", {center.x + size, center.y}, {size * 2, size * 0.9f}, kShades[2]);
  Box(parent, "Dot", center, {size * 0.6f, size * 0.6f}, palette::kText).icon = Image::Icon::Circle;
}

void BuildSteps(GameObject& body) {
  // 1: the column on offer, its top tile moved out.
  GameObject& s1 = Step(body, 0);
  for (int i = 0; i < 4; ++i) {
    const float x = i == 0 ? 110 : 80;
    // The index runs 1, 0, 3, 2, so each shade appears once and the column looks unsorted. Tiles
    // 21 high at a pitch of 24 leave gaps of 3.
    Box(s1, ("Tile" + std::to_string(i)).c_str(), {x, 36 - i * 24.0f}, {110, 21}, kShades[(i * 3 + 1) % 4]);
  }
  StepText(s1, "Colors are offered one at a time, the top one first.");

  // 2: the offered tile, an arrow, the outlined place it belongs in.
  GameObject& s2 = Step(body, 1);
  Box(s2, "Tile", {55, 0}, {80, 34}, kShades[1]);
  Box(s2, "Arrow", {120, 0}, {40, 8}, palette::kAccent);
  Image& head = Box(s2, "ArrowHead", {146, 0}, {26, 26}, palette::kAccent);
  head.icon = Image::Icon::Play;
  Box(s2, "Above", {200, 31}, {70, 26}, kShades[0]);
  // The outline is two nested boxes: the smaller one in the surface colour must follow the accent
  // one and leaves a border 4 wide.
  Box(s2, "Slot", {200, 0}, {70, 30}, palette::kAccent, 4);
  Box(s2, "SlotInside", {200, 0}, {62, 22}, palette::kSurface, 3);
  Box(s2, "Below", {200, -31}, {70, 26}, kShades[2]);
  StepText(s2, "Tap the place in the right column where it belongs.");

  // 3: a full column and its count.
  GameObject& s3 = Step(body, 2);
  // As wide as the picture area, with corners of half its height, which makes it a pill.
  GameObject& badge = Box(s3, "Badge", {125, 0}, {250, 64}, palette::kText, 32).gameObject();
  Label(badge, "Text", "5 of 8 right", {0, 0}, {1, 1}, 34, palette::kBackground, true).wrap = false;
  StepText(s3, "A full column shows how many of its colors are right.");

  // 4: four attempts.
  GameObject& s4 = Step(body, 3);
  for (int i = 0; i < 4; ++i) {
    // Two of the four dots are in the accent colour, as if two attempts were used; they span 20 to
    // 210 of the picture's 250.
    Image& dot = Box(s4, ("Attempt" + std::to_string(i + 1)).c_str(), {40 + i * 50.0f, 0}, {40, 40},
                     i < 2 ? palette::kAccent : palette::kEmptyCell);
    dot.icon = Image::Icon::Circle;
  }
  StepText(s4, "Four attempts to put every color in its place.");
}

void LegendRow(GameObject& body, int index, const char* name, const char* text) {
  // The 4 is the number of steps built above and must change with it. Index 0 starts at -100 - 416
  // - 10 = -526.
  const float top = kStepTop - 4 * (kStepHeight + kStepGap) - 10 - index * kLegendRow;
  GameObject& row = Element(body, name, {0, 1}, {1, 1}, {0, top - kLegendRow / 2}, {-60, kLegendRow});
  Text& t = Label(row, "Text", text, {0, 0}, {1, 1}, 34, palette::kTextMuted);
  t.rectTransform()->anchoredPosition = {kPictureWidth / 2 + 20, 0};
  t.rectTransform()->sizeDelta = {-kPictureWidth - 40, 0};
  t.align = Text::Align::Left;
  t.wrap = false;
}

void BuildLegend(GameObject& body) {
  LegendRow(body, 0, "Locked", "Given: a locked color in its place");
  // Find's result is dereferenced unchecked, so the name must match the one just given to
  // LegendRow; the same holds for the rows below.
  LockGlyph(*body.Find("Locked"), {115, 0}, 50);
  LegendRow(body, 1, "Placed", "Placed in this attempt");
  PlacedGlyph(*body.Find("Placed"), {95, 0}, 40);
  LegendRow(body, 2, "Won", "On the menu: won in 2 attempts");
  GameObject& won = *body.Find("Won");
  Image& check = Box(won, "Check", {85, 0}, {44, 44}, palette::kFinished);
  check.icon = Image::Icon::Check;
  // Both anchors lie on the left edge, so the label has no width until the next statement gives it
  // 40. It then spans 110 to 150, just right of the check, which ends at 107.
  Label(won, "Figure", "2", {0, 0}, {0, 1}, 34, palette::kFinished, true).rectTransform()->anchoredPosition = {130, 0};
  won.Find("Figure")->GetComponent<platform::RectTransform>()->sizeDelta = {40, 0};
}

}  // namespace

Game::HelpPanel& BuildHelpPanel(GameObject& canvas, Engine::Dialog::DialogBackdrop& backdrop,
                                const Game::StartObjects& start) {
  GameObject& o = ui::Stretched(canvas, "HelpPanel");
  auto& panel = o.AddComponent<Game::HelpPanel>(start);
  panel.dialogBackdrop = &backdrop;
  panel.showDuration = 0.3f;
  panel.slideY = 1;
  panel.closeableOnBackdrop = true;

  // Lowered by 90, the body reaches 515 below the centre, which leaves 25 in a canvas 1080 high.
  GameObject& body = Element(o, "Content", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -kBodyDrop}, {kBodyWidth, kBodyHeight});
  Fill(body, palette::kSurface, 32);
  Text& title = Label(body, "Title", "How to play", {0, 1}, {1, 1}, 46, palette::kText, true);
  title.rectTransform()->anchoredPosition = {0, -50};
  // Keeps one tap square free on both sides, so the title stays centred and clear of the close
  // button.
  title.rectTransform()->sizeDelta = {-2 * kTapSize, 70};
  title.wrap = false;

  // Raised by 16 so that the cross's centre, 50 below the top edge, is level with the title's.
  GameObject& close = Element(body, "CloseButton", {1, 1}, {1, 1}, {-kTapSize / 2, -kTapSize / 2 + 16},
                              {kTapSize, kTapSize});
  Fill(close, {0, 0, 0, 0});  // the whole square takes the tap
  GameObject& crossObject = Element(close, "Cross", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {70, 70});
  Image& cross = Fill(crossObject, palette::kTextMuted);
  cross.icon = Image::Icon::Cross;
  cross.raycastTarget = false;
  // The handlers run long after this function returns, so they copy a pointer to the panel, which
  // must still exist when a button is tapped.
  Game::HelpPanel* help = &panel;
  close.AddComponent<platform::Button>().onClick = [help] { help->OnClose(); };

  BuildSteps(body);
  BuildLegend(body);

  GameObject& done = Element(body, "DoneButton", {0.5f, 0}, {0.5f, 0}, {0, kTapSize / 2 + 24}, {420, kTapSize});
  Fill(done, palette::kAccent, 24);
  Label(done, "Label", "Got it", {0, 0}, {1, 1}, 40, palette::kOnAccent, true).wrap = false;
  done.AddComponent<platform::Button>().onClick = [help] { help->OnClose(); };

  o.SetActive(false);
  return panel;
}

// The button does nothing until BindHelpButton gives it a handler. That function finds the
// children by the names "Disc" and "Label", so renaming them here would silently skip the
// colouring.
platform::Button& BuildHelpButton(GameObject& parent, const char* name, Vec2 anchor, Vec2 position, float size,
                                  Color ground, Color ink) {
  GameObject& o = Element(parent, name, anchor, anchor, position, {size, size});
  Fill(o, {0, 0, 0, 0});  // the whole square takes the tap; the disc inside is what shows
  GameObject& discObject = Element(o, "Disc", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {size * 0.6f, size * 0.6f});
  Image& disc = Fill(discObject, ground);
  disc.icon = Image::Icon::Circle;
  disc.raycastTarget = false;
  Text& mark = Label(discObject, "Label", "?", {0, 0}, {1, 1}, size * 0.42f, ink, true);  // 0.7 of the disc
  mark.wrap = false;
  return o.AddComponent<platform::Button>();
}

void BindHelpButton(platform::Button& button, Game::HelpPanel& panel) {
  Game::HelpPanel* help = &panel;
  button.onClick = [help] { help->OnHelpClick(); };
  // Until the steps have been read the "?" stands out in the accent colour, its mark white.
  if (auto* disc = button.gameObject().Find("Disc")) {
    if (auto* image = disc->GetComponent<Image>()) {
      // The colours the button was built with become the read ones. In the main menu it is built
      // in the accent colours already, so both states look the same there. With several buttons
      // bound to one panel, the last one's colours count for all.
      panel.readColor = image->color;
      panel.unreadColor = palette::kAccent;
      // The panel keeps plain pointers to the disc and the mark, so they must live as long as it
      // uses them.
      panel.buttonDiscs.push_back(image);
    }
    if (auto* label = disc->Find("Label"); label && label->GetComponent<Text>()) {
      panel.readInk = label->GetComponent<Text>()->color;
      panel.unreadInk = palette::kOnAccent;
      panel.buttonMarks.push_back(label->GetComponent<Text>());
    }
  }
}

}  // namespace scenes
