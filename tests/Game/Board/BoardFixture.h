// BoardFixture.h: a board on a portrait screen with its layout and click input, a recorder
// in place of the game controller and the header, and taps at slot centres.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/GameEngine.h"
#include "Engine/Ui/ScreenSafeArea.h"
#include "Engine/ViewSettings.h"
#include "Game/Board/Board.h"
#include "Game/Board/BoardHeader.h"
#include "Game/Board/BoardReports.h"
#include "Game/Board/Slot.h"
#include "Game/Board/Tile.h"
#include "Game/ClickController.h"
#include "Game/Level/LevelData.h"
#include "Game/ScreenPositioner.h"
#include "StatsClient/StatsSender.h"
#include "platform/Camera.h"
#include "platform/Prefs.h"
#include "scenes/BoardTemplates.h"
#include "support/Fixtures.h"

namespace board_test {

using Game::Board::Board;
using Game::Board::Tile;
using Game::Board::TileSide;
using Game::Results::ResultState;

// What the board told the game flow, in order, with the frame it happened in.
struct Report {
  std::string what;  // "save", "result", "gameover", "labels", "disable"
  uint64_t frame = 0;
  ResultState state = ResultState::Started;
  int32_t timeMsec = 0, attempts = 0;
  std::vector<int32_t> correctColors;
};

class Recorder : public Game::Board::BoardReports, public Game::Board::BoardHeader {
 public:
  explicit Recorder(platform::Runtime& runtime) : _runtime(runtime) {}
  void SaveGame(const Game::GameSaver::SavedGame& game) override {
    Add("save");
    lastSaved = game;
    if (onSave) onSave(game);
  }
  void UpdateResult(ResultState state, int32_t timeMsec, int32_t attempts, const std::vector<int32_t>& cc) override {
    Report r{"result", _runtime.time().frameCount, state, timeMsec, attempts, cc};
    reports.push_back(r);
  }
  void GameOver() override { Add("gameover"); }
  void UpdateTopHeaderLabels() override {
    Add("labels");
    if (onLabels) onLabels();
  }
  void DisableButtons() override { Add("disable"); }

  int Count(const std::string& what) const {
    int n = 0;
    for (auto& r : reports) n += r.what == what;
    return n;
  }
  std::vector<Report> Results() const {
    std::vector<Report> out;
    for (auto& r : reports)
      if (r.what == "result") out.push_back(r);
    return out;
  }
  std::string Sequence() const {  // "save,result,disable,..." without repeats of save
    std::string s;
    for (auto& r : reports) s += (s.empty() ? "" : ",") + r.what;
    return s;
  }

  std::vector<Report> reports;
  Game::GameSaver::SavedGame lastSaved;
  std::function<void(const Game::GameSaver::SavedGame&)> onSave;
  std::function<void()> onLabels;

 private:
  void Add(const std::string& what) {
    Report r;
    r.what = what;
    r.frame = _runtime.time().frameCount;
    reports.push_back(r);
  }
  platform::Runtime& _runtime;
};

// 12 colours, locked 0, 6 and 11; the others start mostly upside down (colour 5 in its row).
inline Game::Level::LevelData TestLevel12() {
  std::vector<platform::Color> colors;
  for (int i = 0; i < 12; ++i) colors.push_back({i / 11.0f, 0.3f, 1 - i / 11.0f, 1});
  return {Game::Level::LevelType::Normal12, colors, {0, 6, 11}, {0, 10, 9, 8, 7, 5, 6, 4, 3, 2, 1, 11}};
}

class BoardFixture : public testing_support::RuntimeFixture {
 protected:
  static constexpr float kDt = 1.0f / 64;  // exact in binary: waits and tweens end on known frames

  BoardFixture() {
    runtime.screen().width = 500;
    runtime.screen().height = 1000;
    Create("Main Camera").AddComponent<platform::Camera>().orthographicSize = 5;
    // What the start scene gives the board's pieces: a root that switches no scenes, telemetry
    // that sends nothing, the platform's safe area and the stored view settings.
    runtime.SetService(&prefs);
    stats = &Create("StatsSender").AddComponent<StatsClient::StatsSender>();
    engine = &Create("GameEngine").AddComponent<Engine::GameEngine>(*stats);
    engine->SetEnabled(false);
    viewSettings = &Create("ViewSettings").AddComponent<Engine::ViewSettings>();
    auto& safeArea = Create("ScreenSafeArea").AddComponent<Engine::Ui::ScreenSafeArea>();
    positioner = &Create(Game::ScreenPositioner::kObjectName).AddComponent<Game::ScreenPositioner>(safeArea);
    positioner->StartGame(12, false);
    board = &NewBoard();
    auto& click = Create("ClickController").AddComponent<Game::ClickController>(*engine, *stats);
    click.board = board;
    clickController = &click;
  }

  Board& NewBoard() {
    auto& b = Create("Board").AddComponent<Board>(*viewSettings);
    b.gameController = &recorder;
    b.topHeader = &recorder;
    b.screenPositioner = positioner;
    b.tileTemplate = [p = positioner](platform::GameObject& o) { scenes::BuildTile(o, *p); };
    b.slotTemplate = [p = positioner](platform::GameObject& o) { scenes::BuildSlot(o, *p); };
    return b;
  }

  void Frame(int n = 1) { Step(n, kDt); }
  // Steps until `done`, at most `limit` frames; returns the frames stepped.
  int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
    int n = 0;
    while (!done()) {
      if (n == limit) {
        ADD_FAILURE() << "gave up after " << limit << " frames";
        return n;
      }
      Frame();
      ++n;
    }
    return n;
  }
  void WaitForOffer() { FramesUntil([&] { return !board->blocked; }); }

  platform::Vec2 SlotScreenPoint(int row, platform::Vec2 offsetWorld = {0, 0}) const {
    platform::Vec3 w = board->slots()[static_cast<size_t>(row)]->transform().position();
    return platform::Camera::Main()->WorldToScreenPoint({w.x + offsetWorld.x, w.y + offsetWorld.y, 0});
  }
  // A press and release at the slot's centre, handled in the next frame.
  void QueueTap(int row) {
    platform::Vec2 p = SlotScreenPoint(row);
    runtime.input().QueuePress(p);
    runtime.input().QueueRelease(p);
  }
  void TapAndStep(int row) {
    QueueTap(row);
    Frame();
  }

  int Offered() const { return board->offeredTile()->color->colorNumber; }
  std::vector<int> FreeRows() const {
    std::vector<int> rows;
    for (auto* s : board->slots())
      if (s->slotEnabled) rows.push_back(s->row);
    return rows;
  }
  std::vector<Tile*> Side(TileSide side) const {
    std::vector<Tile*> out;
    for (Tile* t : board->GetTiles())
      if (t->side == side) out.push_back(t);
    return out;
  }
  int CorrectNow() const {
    int n = 0;
    for (Tile* t : Side(TileSide::Right)) n += t->row == t->color->colorNumber;
    return n;
  }

  // Plays one attempt: `choose(colour, freeRows)` picks the row for each offered tile. Returns
  // the correct count the attempt must be judged with (locked colours included).
  int PlayAttempt(const std::function<int(int, const std::vector<int>&)>& choose) {
    for (int i = 0; i < 9; ++i) {
      WaitForOffer();
      int row = choose(Offered(), FreeRows());
      TapAndStep(row);
      EXPECT_TRUE(board->blocked) << "a chosen slot blocks the board until the next offer";
    }
    return CorrectNow();
  }
  static int Correct(int color, const std::vector<int>&) { return color; }
  static int FirstFree(int, const std::vector<int>& free) { return free.front(); }

  Recorder recorder{runtime};
  platform::Prefs prefs;
  StatsClient::StatsSender* stats = nullptr;
  Engine::GameEngine* engine = nullptr;
  Engine::ViewSettings* viewSettings = nullptr;
  Game::ScreenPositioner* positioner = nullptr;
  Board* board = nullptr;
  Game::ClickController* clickController = nullptr;
};

}  // namespace board_test
