// board_bench.cpp: CPU per frame while an 18-colour board plays its win animation (the slide
// to the centre column and the growth to full-width bands).
#include <benchmark/benchmark.h>

#include <memory>

#include "Engine/Ui/ScreenSafeArea.h"
#include "Engine/ViewSettings.h"
#include "Game/Board/Board.h"
#include "Game/Board/BoardHeader.h"
#include "Game/Board/BoardReports.h"
#include "Game/Board/Slot.h"
#include "Game/Board/Tile.h"
#include "Game/Level/LevelData.h"
#include "Game/ScreenPositioner.h"
#include "platform/Camera.h"
#include "platform/Runtime.h"
#include "scenes/BoardTemplates.h"

namespace {

// Takes both roles the board reports to and keeps two flags from the calls; the benchmark's loops
// end on `judged` and then on `over`.
struct Quiet : Game::Board::BoardReports, Game::Board::BoardHeader {
  bool over = false;
  bool judged = false;
  void SaveGame(const Game::GameSaver::SavedGame&) override {}
  void UpdateResult(Game::Results::ResultState, int32_t, int32_t, const std::vector<int32_t>&) override { judged = true; }
  void GameOver() override { over = true; }
  void UpdateTopHeaderLabels() override {}
  void DisableButtons() override {}
};

// Rows 0, 9 and 17 keep their own colour and the others are mirrored, so row 1 gets 16 and row 16
// gets 1.
Game::Level::LevelData Level18() {
  std::vector<platform::Color> colors;
  std::vector<int32_t> order(18);
  for (int i = 0; i < 18; ++i) {
    colors.push_back({i / 17.0f, 0.5f, 1 - i / 17.0f, 1});
    order[static_cast<size_t>(i)] = (i == 0 || i == 9 || i == 17) ? i : 17 - i;
  }
  // Left mirrored, this row would repeat 9 and colour 8 would be missing from the order.
  order[8] = 8;  // 17 - 8 is the locked row 9
  return {Game::Level::LevelType::Normal18, colors, {0, 9, 17}, order};
}

// A fixed step, so the number of frames in an animation does not depend on the machine's speed.
constexpr float kDt = 1.0f / 60;

void BM_WinAnimationFrame(benchmark::State& state) {
  int64_t frames = 0;
  while (state.KeepRunningBatch(1)) {
    // Building the scene and playing the puzzle stay out of the measured time.
    state.PauseTiming();
    auto runtime = std::make_unique<platform::Runtime>();
    auto current = std::make_unique<platform::CurrentRuntime>(*runtime);
    runtime->screen() = {720, 1280, 0, {0, 0, 720, 1280}};
    runtime->RegisterScene("Bench", [](platform::Scene&) {});
    platform::Scene& scene = runtime->LoadStartScene("Bench");
    scene.CreateRoot("Main Camera").AddComponent<platform::Camera>();
    auto& safeArea = scene.CreateRoot("ScreenSafeArea").AddComponent<Engine::Ui::ScreenSafeArea>();
    auto& viewSettings = scene.CreateRoot("ViewSettings").AddComponent<Engine::ViewSettings>();
    auto& positioner = scene.CreateRoot(Game::ScreenPositioner::kObjectName).AddComponent<Game::ScreenPositioner>(safeArea);
    positioner.StartGame(18, false);
    Quiet reports;
    auto& board = scene.CreateRoot("Board").AddComponent<Game::Board::Board>(viewSettings);
    board.gameController = &reports;
    board.topHeader = &reports;
    board.screenPositioner = &positioner;
    board.tileTemplate = [&positioner](platform::GameObject& o) { scenes::BuildTile(o, positioner); };
    board.slotTemplate = [&positioner](platform::GameObject& o) { scenes::BuildSlot(o, positioner); };
    board.LoadLevel(Level18());
    board.StartFirstAttempt();
    // Puts each offered tile in the slot whose index is its colour number, and just steps while
    // the board is blocked, until the result is reported.
    while (!reports.judged) {
      runtime->Step(kDt);
      if (!board.blocked) board.PlaceAtSlot(*board.slots()[static_cast<size_t>(board.offeredTile()->color->colorNumber)]);
    }
    state.ResumeTiming();
    // The measured part: the frames from the reported result to GameOver.
    while (!reports.over) {
      runtime->Step(kDt);
      ++frames;
    }
    state.PauseTiming();
    // Torn down by hand while the clock is stopped and while `reports`, which the board points to,
    // still exists; `current` goes before the runtime it was made from.
    current.reset();
    runtime.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames));
  // Rate and invert together give seconds per frame: 120 frames in 0.06 s show as 0.0005.
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WinAnimationFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
