// DrawListTest.cpp: what the draw list holds and in which order, text layout and the link hit test.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Camera.h"
#include "platform/DrawList.h"
#include "platform/RichText.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLayout.h"
#include "platform/Ui.h"
#include "platform/headless/RecordingPainter.h"
#include "support/Fixtures.h"

using namespace platform;
using testing_support::RuntimeFixture;

namespace {

// A 400x600 screen with a camera (10 world units high) and a canvas at one pixel per unit.
class DrawListTest : public RuntimeFixture {
 protected:
  // The orthographic size is half the view's height, so 5 gives 10 world units over 600 px, or 60
  // px per unit. The canvas reference equals the screen, which makes its scale 1. The metrics
  // registered as a service are the same object the tests pass to BuildDrawList, so both routes
  // measure text alike.
  DrawListTest() {
    runtime.screen().width = 400;
    runtime.screen().height = 600;
    runtime.SetService<FontMetrics>(&metrics);
    auto& cam = Create("Camera").AddComponent<Camera>();
    cam.orthographicSize = 5;
    auto& root = Create("Canvas");
    root.AddComponent<RectTransform>();
    canvas = &root.AddComponent<Canvas>();
    canvas->referenceResolution = {400, 600};
  }
  SpriteRenderer& Sprite(const std::string& name, Vec3 at, Color c, int order = 0) {
    auto& o = Create(name);
    o.transform().localPosition = at;
    auto& s = o.AddComponent<SpriteRenderer>();
    s.color = c;
    s.sortingOrder = order;
    return s;
  }
  // With anchors and pivot at the lower left corner, the rectangle's x and y are the element's
  // offset from the canvas's lower left corner, y upwards. The two anchors coincide, so sizeDelta
  // is the full size rather than a difference from the parent's.
  GameObject& Element(const std::string& name, Rect canvasRect) {
    auto& o = canvas->gameObject().CreateChild(name);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.anchoredPosition = {canvasRect.x, canvasRect.y};
    rt.sizeDelta = {canvasRect.width, canvasRect.height};
    return o;
  }
  // Lists one entry per command, not per object: an element that draws several shapes appears
  // several times.
  std::vector<std::string> Sources() {
    std::vector<std::string> out;
    for (auto& d : BuildDrawList(runtime, metrics).commands) out.push_back(d.source);
    return out;
  }
  ApproxFontMetrics metrics;
  Canvas* canvas = nullptr;
};

TEST_F(DrawListTest, WorldDrawsBackToFrontBetweenTheGroundAndTheOtherCanvases) {
  // Depth decides before sorting order: FarLate at z 2 draws first despite its order of 5, and
  // Near at z -1 draws last of the sprites with order 0. At equal depth the order counts, so the
  // two sprites with 1 come before MidHigh with 3.
  Sprite("Near", {0, 0, -1}, {1, 0, 0, 1});
  Sprite("FarLate", {0, 0, 2}, {0, 1, 0, 1}, 5);
  Sprite("MidHigh", {0, 0, 0}, {0, 0, 1, 1}, 3);
  Sprite("MidLow", {0, 0, 0}, {0, 0, 1, 1}, 1);
  // Same depth and order as MidLow, so the tie must fall to the one created first.
  Sprite("MidLowSecond", {0, 0, 0}, {0, 0, 1, 1}, 1);
  Element("Panel", {0, 0, 10, 10}).AddComponent<Image>();
  // Canvases draw by sort order; a negative one is a ground and draws below the world.
  auto canvasWith = [&](const char* name, int sortOrder) {
    auto& root = Create(name);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortOrder = sortOrder;
    auto& img = root.CreateChild("Back");
    img.AddComponent<RectTransform>();
    img.AddComponent<Image>();
  };
  // Created out of drawing order on purpose, so that creation order alone cannot give the expected
  // list. The fixture's canvas keeps its default sort order and lands between -1 and 2.
  canvasWith("OverCanvas", 2);
  canvasWith("GroundCanvas", -1);
  canvasWith("UnderCanvas", -2);
  EXPECT_EQ(Sources(), (std::vector<std::string>{"UnderCanvas/Back", "GroundCanvas/Back", "FarLate", "MidLow",
                                                 "MidLowSecond", "MidHigh", "Near", "Canvas/Panel", "OverCanvas/Back"}));
}

TEST_F(DrawListTest, InactiveObjectsDisabledComponentsAndClearColoursAreLeftOut) {
  Sprite("Shown", {0, 0, 0}, {1, 1, 1, 1});
  Sprite("Hidden", {0, 0, 0}, {1, 1, 1, 1}).gameObject().SetActive(false);
  Sprite("Disabled", {0, 0, 0}, {1, 1, 1, 1}).SetEnabled(false);
  auto& parent = Element("Parent", {0, 0, 50, 50});
  parent.AddComponent<Image>();
  parent.CreateChild("Child").AddComponent<RectTransform>();
  parent.SetActive(false);
  // Active and enabled, but with an alpha of 0 there is nothing to see, so no command is made.
  Element("Invisible", {0, 0, 50, 50}).AddComponent<Image>().color = {1, 1, 1, 0};
  EXPECT_EQ(Sources(), (std::vector<std::string>{"Shown"}));
}

TEST_F(DrawListTest, SpritesAndImagesLandInScreenPixels) {
  auto& s = Sprite("Box", {1, 2, 0}, {1, 0, 0, 1});
  s.size = {2, 1};
  s.gameObject().transform().localScale = {0.5f, 2, 1};  // 1 x 2 world units
  auto& img = Element("Rounded", {10, 20, 100, 50}).AddComponent<Image>();
  img.cornerRadius = 8;
  img.tint = {0.5f, 0.5f, 0.5f, 1};
  DrawList list = BuildDrawList(runtime, metrics);
  ASSERT_EQ(list.commands.size(), 2u);
  const DrawCommand& box = list.commands[0];
  // 60 px per world unit; the camera centre is the screen centre (200, 300).
  EXPECT_EQ(box.kind, DrawCommand::Kind::Rect);
  // The centre is at x = 200 + 1 * 60 = 260; less half the 60 px width, the left edge is 230.
  EXPECT_FLOAT_EQ(box.rect.x, 200 + 60 - 30);
  // Screen y grows downwards while world y grows upwards: the centre is at 300 - 2 * 60 = 180, and
  // less half the 120 px height the top edge is 120.
  EXPECT_FLOAT_EQ(box.rect.y, 300 - 120 - 60);
  EXPECT_FLOAT_EQ(box.rect.width, 60);
  EXPECT_FLOAT_EQ(box.rect.height, 120);
  const DrawCommand& r = list.commands[1];
  EXPECT_EQ(r.kind, DrawCommand::Kind::RoundedRect);
  // The element spans 20 to 70 above the canvas's bottom, so its top edge lies 600 - 70 = 530 px
  // below the top of the screen.
  EXPECT_EQ(r.rect, (Rect{10, 600 - 70, 100, 50}));
  EXPECT_FLOAT_EQ(r.radius, 8);
  // Only tint was set on the image, so the command's colour shows that tint reaches the drawing.
  EXPECT_EQ(r.color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(DrawListTest, TheRecordingPainterSeesTheTextAPlayerWouldRead) {
  auto& t = Element("Label", {0, 0, 400, 100}).AddComponent<Text>();
  t.text = "Hello there";
  t.color = {0, 0, 1, 1};
  headless::RecordingPainter painter(metrics);
  Execute(BuildDrawList(runtime, metrics), painter);
  EXPECT_EQ(painter.AllText(), "Hello there");
  ASSERT_EQ(painter.recorded().Texts().size(), 1u);
  EXPECT_EQ(painter.recorded().Texts()[0]->color, (Color{0, 0, 1, 1}));
  // The label sets no size, so this is the default font size at a canvas scale of 1.
  EXPECT_FLOAT_EQ(painter.recorded().Texts()[0]->fontSize, 40);
}

TEST(RichTextParse, TagsBecomeSpans) {
  // Each span is its text, whether it is bold, and its link id. A link id may come with or without
  // quotes, and nested tags combine into one span. Tags without a partner, or cut off before their
  // end, stay in the text as written, and empty markup gives no spans.
  struct Case {
    const char* markup;
    std::vector<TextSpan> spans;
  } cases[] = {
      {"plain", {{"plain", false, ""}}},
      {"a <b>bold</b> word", {{"a ", false, ""}, {"bold", true, ""}, {" word", false, ""}}},
      {"<link=\"x\">go</link> and <link=y>come</link>",
       {{"go", false, "x"}, {" and ", false, ""}, {"come", false, "y"}}},
      {"<link=\"u\"><b>both</b></link>", {{"both", true, "u"}}},
      {"stray </b> and <i>", {{"stray </b> and <i>", false, ""}}},
      {"<link=\"open", {{"<link=\"open", false, ""}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.markup), c.spans) << c.markup;
}

TEST(TextLayoutTest, WordsWrapAndALongWordStandsAlone) {
  ApproxFontMetrics m;  // 0.56 x size per character: 10 px at size 17.857
  TextLayoutOptions o;
  o.PixelSize = 10 / 0.56f;
  o.Align = TextAlign::Left;
  o.VAlign = TextVAlign::Top;
  o.LineSpacing = 1;
  // At 10 px a character, 75 px holds seven: "aaa bbb" takes 70 and fits. The run of c's is wider
  // than the box, yet it is neither split nor dropped but gets a line of its own. The spaces at
  // the breaks belong to no run.
  auto runs = LayoutText({{"aaa bbb ccccccccccccc d", false, ""}}, {0, 0, 75, 100}, o, m);
  std::vector<std::string> lines;
  for (auto& r : runs) lines.push_back(r.Text);
  EXPECT_EQ(lines, (std::vector<std::string>{"aaa bbb", "ccccccccccccc", "d"}));
  // With top alignment and a line spacing of 1, the second line starts one font size below the
  // box's top.
  EXPECT_NEAR(runs[1].Box.y, o.PixelSize, 1e-3);
  o.Wrap = false;
  // Without wrapping, 70 px of text stays one run even in a 20 px box.
  EXPECT_EQ(LayoutText({{"aaa bbb", false, ""}}, {0, 0, 20, 100}, o, m).size(), 1u);
  o.Align = TextAlign::Right;
  auto right = LayoutText({{"ab", false, ""}}, {0, 0, 100, 100}, o, m);
  // Two characters take 20 px, so a run ending at the right edge of 100 starts at 80.
  EXPECT_NEAR(right[0].Box.x, 80, 1e-3);
}

TEST_F(DrawListTest, LinkHitTestFindsTheLinkUnderThePointAndNoneBetween) {
  auto& rich = Element("Links", {0, 0, 400, 100}).AddComponent<RichText>();
  rich.text = "<link=\"a\">Alpha</link>   <link=\"b\">Beta</link>";
  rich.align = Text::Align::Left;
  auto runs = LayoutLabel(rich, metrics);
  // The spaces between the links form a run of their own, as they carry no link: runs[0] is Alpha,
  // runs[1] the gap and runs[2] Beta.
  ASSERT_EQ(runs.size(), 3u);
  float y = runs[0].Box.center().y;
  EXPECT_EQ(rich.LinkAt(runs[0].Box.center()), "a");
  EXPECT_EQ(rich.LinkAt(runs[2].Box.center()), "b");
  // The point is halfway between the end of Alpha and the start of Beta, on the same line, so only
  // the horizontal position rules it out.
  EXPECT_EQ(rich.LinkAt({(runs[0].Box.xMax() + runs[2].Box.x) / 2, y}), std::nullopt);
  EXPECT_EQ(rich.LinkAt({runs[2].Box.xMax() + 5, y}), std::nullopt);
  // Horizontally inside Alpha but far off its line, so the vertical position must count too.
  EXPECT_EQ(rich.LinkAt({runs[0].Box.x + 1, y - 200}), std::nullopt);
  // The drawn link runs carry their id and the link colour, with an underline each.
  DrawList list = BuildDrawList(runtime, metrics);
  std::vector<std::string> drawnLinks;
  for (auto* d : list.Texts())
    if (!d->link.empty()) {
      drawnLinks.push_back(d->link);
      EXPECT_EQ(d->color, rich.linkColor);
    }
  EXPECT_EQ(drawnLinks, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list.commands.size(), 5u);  // two links, their underlines, the gap
  rich.gameObject().SetActive(false);
  // The boxes were computed while the label was active, so this point did hit "a" before; only the
  // label's state has changed.
  EXPECT_EQ(rich.LinkAt(runs[0].Box.center()), std::nullopt);
}

// Every field a command carries, so that a list rebuilt in place can be compared with a new one.
std::string Describe(const DrawCommand& d) {
  // A field added to DrawCommand has to be added here as well, or the comparison will not see it
  // left over. Numbers are printed with six decimals, so smaller differences do not show; that
  // fixed length also keeps the colour parts apart without separators.
  std::string out = std::to_string(static_cast<int>(d.kind)) + " " + d.source + " [" + d.text + "] <" + d.link + "> " +
                    std::to_string(d.rect.x) + "," + std::to_string(d.rect.y) + "," + std::to_string(d.rect.width) + "," +
                    std::to_string(d.rect.height) + " r" + std::to_string(d.radius) + " w" + std::to_string(d.width) +
                    (d.closed ? " closed" : "") + (d.bold ? " bold" : "") + " px" + std::to_string(d.fontSize) + " c" +
                    std::to_string(d.color.r) + std::to_string(d.color.g) + std::to_string(d.color.b) +
                    std::to_string(d.color.a) + " pts";
  // Points are written for every kind of command, so those left from a polyline show up even in a
  // text or a rectangle.
  for (Vec2 p : d.points) out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  return out;
}

// One string per command, so comparing two results also compares the number of commands and their
// order.
std::vector<std::string> Describe(const DrawList& list) {
  std::vector<std::string> out;
  for (const DrawCommand& d : list.commands) out.push_back(Describe(d));
  return out;
}

// The window rebuilds one list every frame; what it leaves over from a frame must never show in
// the next: a rectangle where a link was, points where a text was, fewer commands than before.
TEST_F(DrawListTest, AListRebuiltInPlaceEqualsANewOne) {
  // The scene mixes text with links, icon shapes, a polyline and a rounded panel, so that a change
  // moves commands of one kind into places that held another.
  auto& rich = Element("Links", {0, 0, 300, 40}).AddComponent<RichText>();
  rich.text = "See <link=\"a\">terms</link> and <b>more</b>";
  auto& icon = Element("Icon", {0, 100, 40, 40}).AddComponent<Image>();
  icon.icon = Image::Icon::Gear;
  auto& line = Create("Line").AddComponent<LineRenderer>();
  line.points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  auto& panel = Element("Panel", {0, 200, 100, 50}).AddComponent<Image>();
  panel.cornerRadius = 8;

  // Kept for the whole test: each rebuild starts from what the previous one left, while the list
  // it is compared with is always built from nothing.
  DrawList reused;
  BuildDrawList(runtime, metrics, reused);
  ASSERT_EQ(Describe(reused), Describe(BuildDrawList(runtime, metrics)));

  // Each change alters what the commands at the same places in the list are.
  const std::vector<std::function<void()>> changes = {
      [&] { rich.text = "plain"; },                                // a link and an underline go
      [&] { icon.icon = Image::Icon::Info; },                      // other shapes in the same slots
      [&] { line.gameObject().SetActive(false); },                 // a polyline goes first in line
      [&] { rich.gameObject().SetActive(false); },                 // fewer commands than before
      [&] { rich.gameObject().SetActive(true); rich.text = "<link=\"b\">x</link> y z"; },  // more again
      [&] { panel.cornerRadius = 0; panel.color = {0, 0, 1, 0.5f}; },
  };
  // The changes add up and depend on their order: the one at index 3 hides the rich text that
  // index 4 shows again with new markup.
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    BuildDrawList(runtime, metrics, reused);
    EXPECT_EQ(Describe(reused), Describe(BuildDrawList(runtime, metrics))) << "after change " << i;
  }
}

// A label keeps its layout between frames; anything it is laid out from gives a new one.
TEST_F(DrawListTest, ALabelsLayoutFollowsEveryChangeOfItsInputs) {
  auto& o = Element("Label", {0, 0, 200, 40});
  auto& label = o.AddComponent<Text>();
  label.text = "one";
  auto& rt = *o.GetComponent<RectTransform>();
  // Asks for the layout anew at each call, so every check sees the label as it is at that moment,
  // right after a single input changed.
  auto runs = [&] { return LayoutLabel(label, metrics); };
  const std::vector<TextRun> first = runs();
  ASSERT_EQ(first.size(), 1u);
  // Nothing changed since the first call, so the layout must be the same.
  EXPECT_EQ(runs()[0].Box, first[0].Box);

  label.text = "one two";
  EXPECT_EQ(runs()[0].Text, "one two");
  // Read after the text change, so that the next check measures the move alone. At a canvas scale
  // of 1, 30 units are 30 px.
  const float x = runs()[0].Box.x;
  rt.anchoredPosition.x += 30;
  EXPECT_FLOAT_EQ(runs()[0].Box.x, x + 30);
  const float size = runs()[0].PixelSize;
  label.fontSize *= 2;
  EXPECT_FLOAT_EQ(runs()[0].PixelSize, 2 * size);
  label.bold = true;
  EXPECT_TRUE(runs()[0].Bold);
  label.align = Text::Align::Left;
  // The earlier move is included, since the left edge is taken from the element's current screen
  // rectangle.
  EXPECT_FLOAT_EQ(runs()[0].Box.x, rt.ScreenRect().x);
  // Both sides double against the 400x600 reference, so the scale becomes 2 whichever side it is
  // taken from. The label itself is untouched, so its layout has to notice the canvas.
  runtime.screen().width = 800;  // the canvas scale changes with the screen
  runtime.screen().height = 1200;
  EXPECT_FLOAT_EQ(runs()[0].PixelSize, label.fontSize * canvas->scaleFactor());
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
}

TEST_F(DrawListTest, HashChangesWithWhatIsShownOnly) {
  auto& img = Element("Panel", {0, 0, 10, 10}).AddComponent<Image>();
  uint64_t first = BuildDrawList(runtime, metrics).Hash();
  // Two separate builds of an unchanged scene must agree, so the hash may depend only on what the
  // commands hold.
  EXPECT_EQ(BuildDrawList(runtime, metrics).Hash(), first);
  img.color = {0.5f, 0, 0, 1};
  EXPECT_NE(BuildDrawList(runtime, metrics).Hash(), first);
}

}  // namespace
