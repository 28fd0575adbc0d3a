// ScreenPositionerTest.cpp: the board layout for portrait, landscape and tutorial screens,
// read through the real camera, canvas and header rectangles.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "Engine/Ui/ScreenSafeArea.h"
#include "Game/ScreenPositioner.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "platform/Runtime.h"

namespace {

using Game::ScreenPositioner;
using platform::Rect;

struct LayoutCase {
  const char* name;
  int screenWidth, screenHeight;  // pixels; the camera shows 10 world units of height
  float headerWorld;              // header height in world units
  int colors;
  bool tutorial;
  float tileWidth, tileHeight, gap, columnWidth;
  Rect board;
  float fullWidth, fullHeight;
};

// One screen with its camera, a canvas with the header and the safe-area rectangle, and the
// positioner laid out for the case's level.
ScreenPositioner& Build(platform::Runtime& runtime, platform::Scene& scene, const LayoutCase& c) {
    auto Create = [&](const char* name) -> platform::GameObject& { return scene.CreateRoot(name); };
    runtime.screen().width = c.screenWidth;
    runtime.screen().height = c.screenHeight;
    runtime.screen().safeArea = {0, 0, static_cast<float>(c.screenWidth), static_cast<float>(c.screenHeight)};
    Create("Main Camera").AddComponent<platform::Camera>().orthographicSize = 5;

    auto& canvasObject = Create("Canvas");
    canvasObject.AddComponent<platform::RectTransform>();
    auto& canvas = canvasObject.AddComponent<platform::Canvas>();
    canvas.referenceResolution = {static_cast<float>(c.screenWidth), static_cast<float>(c.screenHeight)};
    auto& header = canvasObject.CreateChild("TopHeader").AddComponent<platform::RectTransform>();
    header.anchorMin = {0, 1};
    header.anchorMax = {1, 1};
    header.pivot = {0.5f, 1};
    header.sizeDelta = {0, c.headerWorld / 10.0f * static_cast<float>(c.screenHeight)};
    auto& safe = canvasObject.CreateChild("SafeArea").AddComponent<platform::RectTransform>();

    auto& area = Create(Engine::Ui::ScreenSafeArea::kObjectName).AddComponent<Engine::Ui::ScreenSafeArea>();
    auto& p = Create(ScreenPositioner::kObjectName).AddComponent<ScreenPositioner>(area);
    p.canvas = &canvas;
    p.topHeader = &header;
    p.saveAreaImage = &safe;
    p.StartGame(c.colors, c.tutorial);
    return p;
}

TEST(ScreenPositionerTest, LaysOutPortraitLandscapeAndTutorialBoards) {
  const LayoutCase cases[] = {
      {"portrait 12", 500, 1000, 1.0f, 12, false, 1.58333f, 0.52778f, 0.02f, 1.58333f, {-2.375f, -3.77667f, 4.75f, 6.55333f},
       5.25f, 0.55778f},
      // The width is lowered 21 times until 18 rows fit under the taller header.
      {"portrait 18", 500, 1000, 1.2f, 18, false, 1.37333f, 0.45778f, 0.02f, 1.68833f, {-2.375f, -4.89f, 4.75f, 8.58f},
       5.25f, 0.48778f},
      // Landscape: the board is limited by the height; the pitch by 1.5 tile widths.
      {"landscape 15", 2000, 1000, 1.0f, 15, false, 1.705f, 0.568333f, 0.02f, 2.5575f, {-3.41f, -4.9025f, 6.82f, 8.805f},
       20.25f, 0.598333f},
      // Tutorial: at most half the safe height, centred in the band below the header.
      {"tutorial", 500, 1000, 1.0f, 8, true, 1.58333f, 0.52778f, 0.02f, 1.58333f, {-2.375f, -2.68111f, 4.75f, 4.36222f},
       5.25f, 0.55778f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Runtime runtime;  // each case on its own screen
    platform::CurrentRuntime current{runtime};
    runtime.RegisterScene("Layout", [](platform::Scene&) {});
    ScreenPositioner& p = Build(runtime, runtime.LoadStartScene("Layout"), c);
    EXPECT_NEAR(p.tileWidth, c.tileWidth, 1e-4);
    EXPECT_NEAR(p.tileHeight, c.tileHeight, 1e-4);
    EXPECT_NEAR(p.tileVerticalGap, c.gap, 1e-4);
    EXPECT_NEAR(p.tileColumnWidth, c.columnWidth, 1e-4);
    EXPECT_NEAR(p.boardRect.x, c.board.x, 1e-4);
    EXPECT_NEAR(p.boardRect.y, c.board.y, 1e-4);
    EXPECT_NEAR(p.boardRect.width, c.board.width, 1e-4);
    EXPECT_NEAR(p.boardRect.height, c.board.height, 1e-4);
    EXPECT_NEAR(p.tileFullWidth, c.fullWidth, 1e-4);
    EXPECT_NEAR(p.tileFullHeight, c.fullHeight, 1e-4);
    // Columns 0 and 2 sit half a tile inside the board's edges; row 0 half a tile below its top.
    EXPECT_NEAR(p.GetTilePosition(0, 0).x, c.board.x + c.tileWidth / 2, 1e-4);
    EXPECT_NEAR(p.GetTilePosition(2, 0).x, c.board.x + c.board.width - c.tileWidth / 2, 1e-4);
    EXPECT_NEAR(p.GetTilePosition(2, c.colors - 1).y, c.board.y + c.tileHeight / 2, 1e-4);
    // The safe-area image covers the whole screen here.
    EXPECT_NEAR(p.saveAreaImage->anchorMin.x, 0, 1e-6);
    EXPECT_NEAR(p.saveAreaImage->anchorMax.y, 1, 1e-6);
  }
}

// A safe area of absurd size must not stall the layout: the search ends (one that did not would
// hang here until ctest's time-out; no bound of the wall clock, which a busy machine can miss).
TEST(ScreenPositionerTest, HugeInfiniteOrNanSafeAreasStillEnd) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float v : {3e5f, 1e30f, std::numeric_limits<float>::max(), inf, std::nanf("")}) {
    SCOPED_TRACE(v);
    platform::Runtime runtime;
    platform::CurrentRuntime current{runtime};
    runtime.RegisterScene("Test", [](platform::Scene&) {});
    platform::Scene& scene = runtime.LoadStartScene("Test");
    auto& area = scene.CreateRoot(Engine::Ui::ScreenSafeArea::kObjectName).AddComponent<Engine::Ui::ScreenSafeArea>();
    auto& p = scene.CreateRoot(ScreenPositioner::kObjectName).AddComponent<ScreenPositioner>(area);
    p.StartGame(18, false);
    ScreenPositioner::ScreenFacts facts;
    facts.safeMin = {0, 0};
    facts.safeMax = {v, v};
    p.Position(facts);
  }
}

}  // namespace
