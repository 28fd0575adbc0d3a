// SdlDrawTest.cpp: the SDL painter on a software surface, read back pixel by pixel; audio
// that opens or runs silent.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/DrawList.h"
#include "platform/RichText.h"
#include "platform/SpriteRenderer.h"
#include "platform/Ui.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SoftwareSurface.h"
#include "support/Fixtures.h"

using namespace platform;
using platform::sdl::Rgba8;
using testing_support::RuntimeFixture;

namespace {

// The camera's background colour in bytes; a pixel that equals it counts as not drawn on.
constexpr Rgba8 kBackground{255, 255, 255, 255};

// A 300x400 screen: camera 10 world units high (40 px per unit), a canvas at 1 px per unit.
class SdlDrawTest : public RuntimeFixture {
 protected:
  SdlDrawTest() : fonts(TINTORIX_ASSETS_DIR) {
    runtime.screen().width = 300;
    runtime.screen().height = 400;
    // Layout measures text with the same fonts the painter draws with, so measured boxes and drawn
    // glyphs agree.
    runtime.SetService<FontMetrics>(&fonts);
    auto& cam = Create("Camera").AddComponent<Camera>();
    // This is half the visible height: 400 px / (2 x 5) units gives the 40 px per unit used in the
    // tests.
    cam.orthographicSize = 5;
    cam.backgroundColor = {1, 1, 1, 1};
    auto& root = Create("Canvas");
    root.AddComponent<RectTransform>();
    canvas = &root.AddComponent<Canvas>();
    canvas->referenceResolution = {300, 400};
  }
  // A canvas element by its screen rectangle (top-left origin).
  GameObject& Element(const std::string& name, Rect screen) {
    auto& o = canvas->gameObject().CreateChild(name);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    // Canvas y runs upwards from the bottom and the pivot is the lower left corner, so the y is
    // flipped. A rectangle {10, 10, 60, 40} gets its lower edge at 400 - 10 - 40 = 350.
    rt.anchoredPosition = {screen.x, 400 - screen.y - screen.height};
    rt.sizeDelta = {screen.width, screen.height};
    return o;
  }
  // Each call builds a new surface and destroys the previous one, so a reference from an earlier
  // call is dead after the next.
  sdl::SoftwareSurface& Render() {
    surface = std::make_unique<sdl::SoftwareSurface>(300, 400, fonts);
    EXPECT_TRUE(surface->ok()) << surface->error();
    surface->Render(BuildDrawList(runtime, fonts));
    return *surface;
  }
  // Counts the pixels in the rectangle that differ from the colour. The right and bottom limits
  // are excluded: {0, 165, 300, 235} covers rows 165 to 399. The rectangle must lie on the
  // surface, as nothing is clipped here.
  int CountNot(Rgba8 colour, Rect r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.yMax()); ++y)
      for (int x = int(r.x); x < int(r.xMax()); ++x) n += !(surface->Pixel(x, y) == colour);
    return n;
  }
  // Declared before the surface, which is built with it, so the surface is destroyed first.
  sdl::SdlFonts fonts;
  std::unique_ptr<sdl::SoftwareSurface> surface;
  Canvas* canvas = nullptr;
};

TEST_F(SdlDrawTest, ShapesAppearWhereExpectedInTheirColour) {
  Element("Rect", {10, 10, 60, 40}).AddComponent<Image>().color = {1, 0, 0, 1};
  auto& rounded = Element("Rounded", {100, 10, 80, 60}).AddComponent<Image>();
  rounded.color = {0, 0.5f, 0, 1};
  rounded.cornerRadius = 20;
  auto& disc = Create("Disc");
  disc.transform().localPosition = {0, -1, 0};  // screen (150, 240)
  auto& s = disc.AddComponent<SpriteRenderer>();
  s.shape = SpriteRenderer::Shape::Circle;
  s.size = {1.5f, 1.5f};  // 60 px across
  s.color = {0, 0, 1, 1};
  auto& line = Create("Line").AddComponent<LineRenderer>();
  line.points = {{-3, -3.5f}, {3, -3.5f}};  // screen y 340, x 30..270
  line.width = 0.1f;                        // 4 px
  line.color = {1, 0.5f, 0, 1};

  auto& px = Render();
  EXPECT_EQ(px.Pixel(40, 30), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(px.Pixel(9, 30), kBackground);
  EXPECT_EQ(px.Pixel(71, 30), kBackground);
  EXPECT_EQ(px.Pixel(140, 40), (Rgba8{0, 128, 0, 255}));
  // The corner's arc is centred on (120, 30) with radius 20. This pixel is 19 px away on both
  // axes, about 26.9 px in all, so it lies outside the arc though inside the rectangle.
  EXPECT_EQ(px.Pixel(101, 11), kBackground) << "a rounded corner leaves the background";
  EXPECT_EQ(px.Pixel(178, 68), kBackground);
  EXPECT_EQ(px.Pixel(140, 11), (Rgba8{0, 128, 0, 255})) << "the straight edge is filled";
  EXPECT_EQ(px.Pixel(150, 240), (Rgba8{0, 0, 255, 255}));
  // The disc's radius is 30 px: this pixel is 27 px above the centre and inside. The next one is
  // 27 px off on both axes, about 38 px away, and outside.
  EXPECT_EQ(px.Pixel(150, 213), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(px.Pixel(123, 213), kBackground) << "the bounding box's corner is not the circle";
  EXPECT_EQ(px.Pixel(150, 340), (Rgba8{255, 128, 0, 255}));
  // The 4 px line reaches 2 px to each side of y 340, so 345 is clear of it.
  EXPECT_EQ(px.Pixel(150, 345), kBackground);
  EXPECT_EQ(px.Pixel(20, 340), kBackground);
}

// Discs and rounded corners fade over their edge pixel instead of stepping; the disc still
// ends where its radius says.
TEST_F(SdlDrawTest, DiscsAndRoundedCornersHaveSmoothEdges) {
  auto& disc = Create("Disc");
  disc.transform().localPosition = {0, 0, 0};  // screen (150, 200)
  auto& s = disc.AddComponent<SpriteRenderer>();
  s.shape = SpriteRenderer::Shape::Circle;
  s.size = {2, 2};  // 80 px across
  s.color = {0, 0, 0, 1};
  auto& rounded = Element("Rounded", {20, 20, 120, 80}).AddComponent<Image>();
  rounded.color = {0, 0, 0, 1};
  rounded.cornerRadius = 30;
  auto& px = Render();
  // The shapes are black on white, so the red channel alone tells ink from ground. The margins of
  // 10 keep almost pure black or white from counting as a smoothed pixel.
  auto partial = [&](Rgba8 p) { return p.r > 10 && p.r < 245; };
  int edge = 0;
  // Scan rows across the disc's upper half: each row's edge has a pixel between ink and ground.
  for (int y = 165; y < 200; y += 5) {
    // Each of the seven rows from 165 to 195 adds at most one, however many blended pixels it has;
    // five rows are enough.
    bool found = false;
    for (int x = 100; x < 150 && !found; ++x) found = partial(px.Pixel(x, y));
    edge += found;
  }
  EXPECT_GE(edge, 5) << "the disc's edge is smoothed (a row may cross it between pixel centres)";
  EXPECT_EQ(px.Pixel(150, 200), (Rgba8{0, 0, 0, 255}));
  // The radius is 40 px, so the disc ends at y 160; two pixels further up there must be no trace
  // of it.
  EXPECT_EQ(px.Pixel(150, 158), kBackground) << "nothing beyond the radius and its fade";
  int corner = 0;
  // These pixels run along a diagonal from (20, 40) to (39, 21). The arc is centred on (50, 50)
  // with radius 30, and the diagonal crosses it at a shallow angle near both ends, about i = 3 and
  // i = 17, so several blended pixels are met.
  for (int i = 0; i < 20; ++i) corner += partial(px.Pixel(20 + i, 20 + 20 - i));
  EXPECT_GE(corner, 3) << "the rounded corner's arc is smoothed";
}

// A slot's outline keeps one width on every side and in every row, wherever it falls between
// pixels.
TEST_F(SdlDrawTest, RectangleOutlinesHaveOneWidthWhereverTheyStand) {
  // The fractions differ on purpose, so that each outline falls differently on the pixel grid.
  const float tops[] = {10.3f, 60.5f, 110.8f, 161.2f};
  for (int i = 0; i < 4; ++i) {
    auto& o = Create("Outline" + std::to_string(i));
    auto& line = o.AddComponent<LineRenderer>();
    line.loop = true;
    line.width = 0.065f;  // 2.6 px
    line.color = {0, 0, 0, 1};
    // Converts a screen row to world y: 10.3 px gives 5 - 10.3 / 40 = 4.7425. The height of 1.1
    // units is 44 px, a whole number, so top and bottom edges share the same fraction.
    const float top = 5 - tops[i] / 40, bottom = top - 1.1f;  // 44 px high, world y up
    line.points = {{-2, bottom, 0}, {2, bottom, 0}, {2, top, 0}, {-2, top, 0}};
  }
  auto& px = Render();
  // Walks eight pixels from the start in the given direction and counts the dark ones. The start
  // must lie just before an edge, and only that edge may fall within the eight.
  auto run = [&](int x0, int y0, int dx, int dy) {  // dark pixels in a run crossing an edge
    int n = 0;
    for (int k = 0; k < 8; ++k) n += px.Pixel(x0 + k * dx, y0 + k * dy).r < 128;
    return n;
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // For 10.3 this starts at row 7 and looks at rows 7 to 14, around the edge. The 2.6 px width
    // is expected to show as 3 whole pixels.
    const int top = static_cast<int>(tops[i]) - 3;
    EXPECT_EQ(run(150, top, 0, 1), 3) << "top edge";
    EXPECT_EQ(run(150, top + 44, 0, 1), 3) << "bottom edge";
    // World x -2 and 2 are screen x 70 and 230, so the runs start 4 px before them, about halfway
    // down and away from the corners.
    EXPECT_EQ(run(66, top + 20, 1, 0), 3) << "left edge";
    EXPECT_EQ(run(226, top + 20, 1, 0), 3) << "right edge";
  }
}

// A write that fails only as the file is closed (a full disk) is a failed screenshot, not "ok".
TEST_F(SdlDrawTest, AScreenshotThatCannotBeWrittenToTheEndFails) {
  Element("Rect", {10, 10, 60, 40}).AddComponent<Image>().color = {1, 0, 0, 1};
  std::string error;
  // On Linux, /dev/full opens normally but fails writes for lack of space. With buffered output
  // that may show only when the data is flushed.
  EXPECT_FALSE(sdl::SaveScreenshot(BuildDrawList(runtime, fonts), fonts, "/dev/full", error));
  EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
  testing_support::TempDir dir;
  // The same drawing goes to an ordinary file, which shows that the failure above came from the
  // target and not from the picture.
  EXPECT_TRUE(sdl::SaveScreenshot(BuildDrawList(runtime, fonts), fonts, dir / "shot.png", error)) << error;
}

TEST_F(SdlDrawTest, NearerSpritesCoverFartherOnes) {
  auto& back = Create("Back");
  back.transform().localPosition = {0, 0, 0};
  back.AddComponent<SpriteRenderer>().color = {1, 0, 0, 1};
  auto& front = Create("Front");  // created first would not matter: z decides
  // The smaller z is nearer to the camera.
  front.transform().localPosition = {0, 0, -1};
  auto& f = front.AddComponent<SpriteRenderer>();
  f.color = {0, 0, 1, 1};
  f.size = {0.5f, 0.5f};
  auto& px = Render();
  EXPECT_EQ(px.Pixel(150, 200), (Rgba8{0, 0, 255, 255}));
  // The front sprite is 0.5 units, or 20 px, across and covers rows 190 to 210 at most. Row 185
  // therefore shows the one behind.
  EXPECT_EQ(px.Pixel(150, 185), (Rgba8{255, 0, 0, 255}));
}

TEST_F(SdlDrawTest, TextLabelDrawsInsideItsRectangleInItsColour) {
  ASSERT_TRUE(fonts.ok()) << "DejaVu Sans is needed for this test";
  auto& t = Element("Label", {20, 100, 260, 60}).AddComponent<Text>();
  t.text = "Hello";
  t.fontSize = 40;
  t.color = {0, 0, 0, 1};
  auto& px = Render();
  int inside = CountNot(kBackground, {20, 100, 260, 60});
  EXPECT_GT(inside, 300) << "glyphs are drawn";
  // Above and below, a margin of 5 px next to the label is left unchecked; beyond it not one pixel
  // may change.
  EXPECT_EQ(CountNot(kBackground, {0, 0, 300, 95}), 0);
  EXPECT_EQ(CountNot(kBackground, {0, 165, 300, 235}), 0);
  int black = 0;
  // Only exact black counts here, since the blended edges of glyphs have other shades.
  for (int y = 100; y < 160; ++y)
    for (int x = 20; x < 280; ++x) black += px.Pixel(x, y) == Rgba8{0, 0, 0, 255};
  EXPECT_GT(black, 100) << "solid glyph pixels have the label's colour";
}

TEST_F(SdlDrawTest, LinksAreDrawnWhereTheHitTestFindsThem) {
  ASSERT_TRUE(fonts.ok());
  auto& rich = Element("Links", {0, 100, 300, 60}).AddComponent<RichText>();
  rich.text = "<link=\"left\">Left</link>    <link=\"right\">Right</link>";
  rich.color = {0, 0, 0, 1};
  rich.linkColor = {0, 0, 1, 1};
  rich.align = Text::Align::Left;
  auto& px = Render();
  // The boxes are in screen pixels, so they serve both to read the surface and to ask LinkAt. The
  // text gives three runs: the left link, the spaces and the right link.
  auto runs = LayoutLabel(rich, fonts);
  ASSERT_EQ(runs.size(), 3u);
  for (int i : {0, 2}) {
    int blue = 0;
    const Rect b = runs[i].Box;
    for (int y = int(b.y); y < int(b.yMax()); ++y)
      for (int x = int(b.x); x < int(b.xMax()); ++x) blue += px.Pixel(x, y) == Rgba8{0, 0, 255, 255};
    EXPECT_GT(blue, 40) << runs[i].Link;
    EXPECT_EQ(rich.LinkAt(b.center()), runs[i].Link);
  }
  // The spaces between the links have a box of their own but belong to no link.
  EXPECT_EQ(rich.LinkAt(runs[1].Box.center()), std::nullopt);
  sdl::SoftwareSurface& s = *surface;
  testing_support::TempDir dir;
  std::string error;
  EXPECT_TRUE(s.SavePng(dir / "links.png", error)) << error;
  EXPECT_GT(std::filesystem::file_size(dir / "links.png"), 100u);
  // Saving does not create missing directories; it reports failure.
  EXPECT_FALSE(s.SavePng(dir / "missing" / "x.png", error));
}

// A window presents a frame only when its draw list changed; a text that changes to another
// of the same length (the countdown ticking) is such a change. Drawn by the software renderer
// into the window's own pixels, each small change is drawn alone over the last picture, and
// what the window then holds is what drawing the frame whole gives.
TEST_F(SdlDrawTest, AWindowPresentsATextChangedToTheSameLength) {
  auto& label = Element("Countdown", {10, 10, 200, 40}).AddComponent<Text>();
  label.text = "00:00:01";
  label.fontSize = 24;
  // A translucent veil over the text's lower half: what overlaps a change is drawn again.
  Element("Veil", {0, 35, 300, 30}).AddComponent<Image>().color = {0.2f, 0.3f, 0.9f, 0.4f};
  // Batched as a renderer SDL chose itself is (one named by SDL_RENDER_DRIVER draws at once).
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  sdl::SdlWindow window(runtime, fonts);
  sdl::WindowOptions options;
  options.width = 300;
  options.height = 400;
  std::string error;
  const bool opened = window.Open(options, error);
  SDL_ResetHint(SDL_HINT_RENDER_BATCHING);
  ASSERT_TRUE(opened) << error;
  ASSERT_STREQ(window.rendererName(), "software") << "the tests choose SDL's software renderer";
  SDL_Surface* screen = SDL_GetWindowSurface(window.sdlWindow());
  ASSERT_NE(screen, nullptr) << SDL_GetError();
  ASSERT_EQ(screen->format->BytesPerPixel, 4);
  const auto pixels = [&] {
    std::vector<uint32_t> out;
    for (int y = 0; y < screen->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch);
      out.insert(out.end(), row, row + screen->w);
    }
    return out;
  };
  runtime.SetFrameSink(&window);
  Step();
  const uint64_t first = window.presented();
  const auto firstPicture = pixels();
  Step();
  EXPECT_EQ(window.presented(), first) << "an unchanged frame is not presented again";
  label.text = "00:00:02";
  Step();
  EXPECT_EQ(window.presented(), first + 1);
  label.text = "0:00:03";  // shorter: the old text's last digit must go
  Step();
  EXPECT_EQ(window.presented(), first + 2);
  EXPECT_EQ(window.drawnInPart(), 2u) << "each small change redraws only its part of the window's pixels";
  const auto inPart = pixels();
  EXPECT_TRUE(inPart != firstPicture) << "the changes reached the window";
  // A window whose size or insets change is drawn whole again.
  window.SetSafeArea(Rect{0, 0, 300, 400});
  Step();
  EXPECT_EQ(window.presented(), first + 3);
  EXPECT_EQ(window.drawnInPart(), 2u);
  const auto whole = pixels();
  ASSERT_EQ(whole.size(), inPart.size());
  size_t differing = 0;
  for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != inPart[i];
  EXPECT_EQ(differing, 0u) << "drawn in part, the window shows what a whole redraw shows";
  runtime.SetFrameSink(nullptr);
}

// Redrawing only the changed area over the last picture leaves every pixel as drawing the new
// frame whole would: the area reaches far enough (glyph overhang, smooth edges, a shorter text
// leaving the old one's pixels) and whatever overlaps it is drawn again in order.
TEST_F(SdlDrawTest, ARedrawOfTheChangedAreaMatchesAWholeRedraw) {
  ASSERT_TRUE(fonts.ok()) << "DejaVu Sans is needed for this test";
  const auto text = [&](std::string s, float x, float y, float px, Color c = {0, 0, 0, 1}) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    d.text = std::move(s);
    d.fontSize = px;
    d.rect = {x, y, fonts.MeasureText(d.text, px, false), px * 1.2f};
    d.color = c;
    return d;
  };
  const auto shape = [](DrawCommand::Kind kind, Rect r, Color c, float radius = 0) {
    DrawCommand d;
    d.kind = kind;
    d.rect = r;
    d.color = c;
    d.radius = radius;
    return d;
  };
  const auto base = [&] {
    DrawList l;
    l.width = 300;
    l.height = 400;
    l.clear = {0.95f, 0.94f, 0.9f, 1};
    l.commands = {shape(DrawCommand::Kind::Rect, {0, 0, 300, 400}, {1, 1, 1, 1}),
                  shape(DrawCommand::Kind::RoundedRect, {20, 20, 260, 80}, {0.2f, 0.4f, 0.8f, 1}, 16),
                  text("12:34:56", 40, 40, 28, {1, 1, 1, 1}),
                  shape(DrawCommand::Kind::Circle, {200, 200, 40, 40}, {0.8f, 0.1f, 0.1f, 1}, 20),
                  text("Tjgy", 30, 300, 36),
                  // A translucent veil over the countdown's lower half.
                  shape(DrawCommand::Kind::Rect, {0, 60, 300, 30}, {0, 0, 0, 0.3f})};
    return l;
  };
  struct Case {
    const char* name;
    std::function<void(DrawList&)> change;
  };
  const Case cases[] = {
      {"the countdown ticks", [&](DrawList& l) { l.commands[2] = text("12:34:55", 40, 40, 28, {1, 1, 1, 1}); }},
      {"a text gets shorter", [&](DrawList& l) { l.commands[2] = text("9:59", 40, 40, 28, {1, 1, 1, 1}); }},
      {"descenders change", [&](DrawList& l) { l.commands[4] = text("Tiii", 30, 300, 36); }},
      {"a disc moves", [&](DrawList& l) { l.commands[3].rect.x += 13.5f; }},
      {"a corner radius changes", [&](DrawList& l) { l.commands[1].radius = 4; }},
      {"the veil darkens", [&](DrawList& l) { l.commands[5].color.a = 0.6f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawList before = base();
    DrawList after = base();
    c.change(after);
    const std::optional<Rect> area = ChangedArea(before, after);
    ASSERT_TRUE(area.has_value());
    EXPECT_GT(area->width * area->height, 0);
    EXPECT_LT(area->width * area->height, 300 * 400 / 2) << "a small change redraws a small area";
    sdl::SoftwareSurface part(300, 400, fonts), whole(300, 400, fonts);
    part.Render(before);
    part.RenderPart(after, *area);
    whole.Render(after);
    int differing = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 300; ++x) differing += !(part.Pixel(x, y) == whole.Pixel(x, y));
    EXPECT_EQ(differing, 0);
  }
}

// What cannot be redrawn in part asks for the whole screen; a list that looks the same asks for
// nothing, whatever its commands are called.
TEST(ChangedAreaTest, WholeScreenNothingOrTheChangedPart) {
  DrawList base;
  base.width = 300;
  base.height = 400;
  base.commands.resize(3);
  base.commands[1].rect = {10, 10, 20, 20};
  struct Case {
    const char* name;
    std::function<void(DrawList&)> change;
    bool whole;
  };
  const Case cases[] = {
      {"another size", [](DrawList& l) { l.width = 320; }, true},
      {"another ground", [](DrawList& l) { l.clear = {1, 1, 1, 1}; }, true},
      {"a command added", [](DrawList& l) { l.commands.emplace_back(); }, true},
      {"a command taken away", [](DrawList& l) { l.commands.pop_back(); }, true},
      {"only a name differs", [](DrawList& l) { l.commands[1].source = "Elsewhere"; }, false},
      {"a rectangle moved", [](DrawList& l) { l.commands[1].rect.x = 50; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList after = base;
    c.change(after);
    const std::optional<Rect> area = ChangedArea(base, after);
    EXPECT_EQ(!area.has_value(), c.whole);
  }
  DrawList named = base;
  named.commands[1].source = "Elsewhere";
  EXPECT_EQ(ChangedArea(base, named), Rect{});
  DrawList moved = base;
  moved.commands[1].rect.x = 50;
  const Rect area = ChangedArea(base, moved).value();
  EXPECT_LE(area.x, 8);
  EXPECT_GE(area.xMax(), 72);
  EXPECT_LE(area.y, 8);
  EXPECT_GE(area.yMax(), 32);
  EXPECT_LT(area.yMax(), 40) << "no more than the two places and their edges";
}

// The game's choice for software OpenGL holds only where the player made none.
TEST(SdlWindowTest, SoftwareGlDrawsOnTheCallingThreadUnlessThePlayerChoseOtherwise) {
  const char* before = std::getenv("LP_NUM_THREADS");
  // A copy is needed because the pointer from getenv may go stale once the variable is changed.
  // The pointer itself is later tested only for null, to tell an unset variable from an empty one.
  const std::string saved = before ? before : "";
  unsetenv("LP_NUM_THREADS");
  sdl::UseCallingThreadForSoftwareGl();
  ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
  EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "0");
  setenv("LP_NUM_THREADS", "4", 1);
  sdl::UseCallingThreadForSoftwareGl();
  EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "4");
  // The environment is shared by the whole process, so the earlier state is put back for the tests
  // that follow.
  if (before)
    setenv("LP_NUM_THREADS", saved.c_str(), 1);
  else
    unsetenv("LP_NUM_THREADS");
}

TEST(SdlAudioTest, OpensOnTheDummyDriverAndRunsSilentWithoutOne) {
  auto click = MakeClickSamples(44100, 2);
  ASSERT_GT(click.size(), 200u);
  EXPECT_GT(std::abs(click[20]) + std::abs(click[22]) + std::abs(click[24]), 1000);
  EXPECT_LT(std::abs(click[click.size() - 2]), std::abs(click[40]) / 4 + 50) << "the click decays";
  {
    sdl::SdlAudio audio;  // SDL_AUDIODRIVER=dummy in the test environment
    EXPECT_TRUE(audio.open());
    audio.Play("click", 0.5f);
    audio.Play("click", 0.5f);
    audio.Play("no-such-sound", 1);
    // Silent long enough, the device closes; the next sound opens it again, and the clock
    // of silence starts over.
    Mix_HaltChannel(-1);  // the clicks are over
    const uint64_t now = SDL_GetTicks64();
    audio.Tick(now + 1000);
    EXPECT_TRUE(audio.deviceOpen()) << "a device is kept through a short silence";
    audio.Tick(now + sdl::SdlAudio::kCloseAfterSilentMs + 1000);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_TRUE(audio.open()) << "sound is still available";
    audio.Play("click", 0.5f);
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_GE(Mix_Playing(-1), 1) << "the sound that opened the device plays";
    audio.Tick(SDL_GetTicks64() + 1000);
    EXPECT_TRUE(audio.deviceOpen());
  }
  const char* saved = std::getenv("SDL_AUDIODRIVER");
  std::string keep = saved ? saved : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    testing_support::LogCapture log;
    sdl::SdlAudio audio;
    EXPECT_FALSE(audio.open());
    audio.Play("click", 1);  // silent, not a crash
    EXPECT_TRUE(log.Contains("running silent"));
  }
  if (saved) setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
