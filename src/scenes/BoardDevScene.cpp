// BoardDevScene.cpp: camera, canvas with a header band, layout, board and input for one puzzle;
// the board's reports go to the log.
#include "scenes/BoardDevScene.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Game/Board/Board.h"
#include "Game/Board/BoardHeader.h"
#include "Game/Board/BoardReports.h"
#include "Game/ClickController.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTimer.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/ScreenPositioner.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "scenes/BoardTemplates.h"

namespace scenes {

namespace {

using Game::Level::LevelType;

// Starts the puzzle once everything exists and logs what the board reports.
class BoardDevFlow : public platform::Component, public Game::Board::BoardReports, public Game::Board::BoardHeader {
 public:
  // Both pointers are borrowed and are filled in by BuildBoardDev after this component is added.
  // Start() and the reports use them without a null check.
  Game::Board::Board* board = nullptr;
  Game::ScreenPositioner* screenPositioner = nullptr;
  // Chooses the level to load, its label in the log and whether the positioner lays out a
  // tutorial.
  LevelType levelType = LevelType::Normal12;

  // Nothing is stored. attemptIdx counts from 0, so index 0 is logged as attempt 1.
  void SaveGame() override { platform::Log().info("board-dev: save at attempt {}", board->attemptIdx + 1); }
  void UpdateResult(Game::Results::ResultState state, int32_t timeMsec, int32_t attempts,
                    const std::vector<int32_t>& correctColors) override {
    // The state is logged as its number, and the colours are joined by commas: {3, 7} prints as
    // 3,7.
    platform::Log().info("board-dev: result {} time {} ms attempts {} correct {}", static_cast<int>(state), timeMsec,
                         attempts, fmt::join(correctColors, ","));
  }
  void GameOver() override { platform::Log().info("board-dev: game over"); }
  void UpdateTopHeaderLabels() override { platform::Log().info("board-dev: attempt {} / 4", board->attemptIdx + 1); }
  void DisableButtons() override {}

 protected:
  // This waits for Start() because the board and positioner are not yet linked when the component
  // is added. The order matters: the positioner learns the number of colours, the board then loads
  // the level, and the first attempt begins on the loaded board.
  void Start() override {
    const int32_t level = TodaysLevel();
    auto data = Game::Level::LevelLoader::Load(levelType, level);
    platform::Log().info("board-dev: {} level {}", Game::Level::LevelTypeMethods::GetLabel(levelType), level);
    screenPositioner->StartGame(static_cast<int32_t>(data.Colors.size()), Game::Level::LevelTypeMethods::IsTutorial(levelType));
    board->LoadLevel(data);
    board->StartFirstAttempt();
  }

 private:
  // Without a device clock there is no date to count from, so the scene falls back to level 1.
  int32_t TodaysLevel() const {
    auto* clock = runtime().TryService<platform::DeviceClock>();
    if (!clock) return 1;
    // A default timer, used only as the source of the first day and the hour at which the level
    // changes.
    Game::Level::LevelTimer defaults;
    auto first = Game::Level::LevelTimer::MakeFirstDay(defaults.firstDayYear, defaults.firstDayMonth, defaults.firstDayDay);
    // Uses local time, so the level follows the device's own day. Any result below 1 is raised to
    // 1.
    return std::max(1, Game::Level::LevelTimer::LevelAt(clock->NowLocal(), first, defaults.hourOfNextLevel));
  }
};

// Creates the objects first and links them as soon as both ends exist. The flow comes before the
// board because the board points to it, and the flow's own pointers are set once the board is
// there.
void BuildBoardDev(platform::Scene& scene) {
  scene.CreateRoot("Main Camera").AddComponent<platform::Camera>().orthographicSize = 5;

  auto& canvasObject = scene.CreateRoot("Canvas");
  canvasObject.AddComponent<platform::RectTransform>();
  auto& canvas = canvasObject.AddComponent<platform::Canvas>();
  auto& headerObject = canvasObject.CreateChild("TopHeader");
  auto& header = headerObject.AddComponent<platform::RectTransform>();
  // Anchored to both top corners with the pivot on the top edge, the band hangs 160 units down
  // from the top. The zero in sizeDelta adds nothing to the full width.
  header.anchorMin = {0, 1};
  header.anchorMax = {1, 1};
  header.pivot = {0.5f, 1};
  header.sizeDelta = {0, 160};
  auto& safeArea = canvasObject.CreateChild("SafeArea").AddComponent<platform::RectTransform>();

  auto& positioner = scene.CreateRoot(Game::ScreenPositioner::kObjectName).AddComponent<Game::ScreenPositioner>();
  positioner.canvas = &canvas;
  positioner.topHeader = &header;
  positioner.saveAreaImage = &safeArea;

  auto& controllers = scene.CreateRoot("Controllers");
  auto& flow = controllers.AddComponent<BoardDevFlow>();

  auto& board = scene.CreateRoot("Board").AddComponent<Game::Board::Board>();
  // One flow object plays both roles, as it implements BoardReports and BoardHeader; the board
  // reaches it through two interfaces.
  board.gameController = &flow;
  board.topHeader = &flow;
  board.screenPositioner = &positioner;
  // The board receives the building functions themselves, not finished objects, so a change to a
  // tile or slot belongs in BoardTemplates.cpp.
  board.tileTemplate = BuildTile;
  board.slotTemplate = BuildSlot;
  flow.board = &board;
  flow.screenPositioner = &positioner;

  auto& click = scene.CreateRoot("ClickController").AddComponent<Game::ClickController>();
  click.board = &board;
}

}  // namespace

// Only records the name and builder; no object is created until the runtime calls BuildBoardDev
// with a scene.
void RegisterBoardDev(platform::Runtime& runtime) { runtime.RegisterScene(kBoardDevScene, BuildBoardDev); }

}  // namespace scenes
