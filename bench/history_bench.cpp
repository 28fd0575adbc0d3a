// history_bench.cpp: one results save at 1, 25,550 and 250,000 results beside its floor (one
// synced append of the same bytes to a file), and a history code's export and import.
//
// Targets: a save under 2 ms at every size and not growing with it; export and import of ten
// years (25,550 results) under 200 ms each.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>

#include "Game/Results/HistoryCode.h"
#include "Game/Results/HistoryTransfer.h"
#include "Game/Results/ResultsManager.h"
#include "Game/Results/ResultsSerializer.h"
#include "platform/AtomicFile.h"

namespace {
using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultsManager;
using Game::Results::ResultState;
namespace fs = std::filesystem;

struct Folder {
  Folder() {
    path = fs::temp_directory_path() / ("tintorix-history-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  fs::path path;
};

// `count` results, all seven types day after day, as a player's file holds them.
std::vector<Result> History(int count) {
  std::mt19937 rng(7);
  std::vector<Result> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const bool won = rng() % 5 != 0;
    const int attempts = won ? 1 + static_cast<int>(rng() % 4) : 4;
    std::vector<int32_t> counts;
    for (int a = 0; a < attempts; ++a) counts.push_back(static_cast<int32_t>(3 + rng() % 10));
    out.emplace_back(static_cast<LevelType>(i % 7), i / 7 + 1, won ? ResultState::Finished : ResultState::Lost,
                     static_cast<int32_t>(20000 + rng() % 200000), attempts, counts);
  }
  return out;
}

// One save as the game makes it: a started puzzle's result updated at its next attempt.
void BM_ResultsSave(benchmark::State& state) {
  Folder folder;
  const auto file = folder.path / "results.txt";
  auto history = History(static_cast<int>(state.range(0)));
  const Result open(LevelType::Normal12, 1'000'000, ResultState::Started, 0, 0, {0});
  history.push_back(open);
  platform::WriteFileAtomically(file, Game::Results::ResultsSerializer::Serialize(history));
  ResultsManager store;
  store.Open(file);
  int32_t time = 0;
  for (auto _ : state) {
    ++time;
    store.UpdateResult(Result(LevelType::Normal12, 1'000'000, ResultState::Started, time, 1 + time % 3, {5}));
  }
  state.counters["results"] = static_cast<double>(history.size());
  state.counters["target_ms"] = 2;
}
BENCHMARK(BM_ResultsSave)->Arg(1)->Arg(25550)->Arg(250000)->Unit(benchmark::kMicrosecond);

// The floor of any save that survives a power loss: the same bytes appended and synced.
void BM_SyncedAppendFloor(benchmark::State& state) {
  Folder folder;
  const auto file = folder.path / "floor.txt";
  platform::WriteFileAtomically(file, "x");
  const std::string record = ";n12,1000000,s,12345,2,5";
  for (auto _ : state) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    benchmark::DoNotOptimize(::write(fd, record.data(), record.size()));
    ::fdatasync(fd);
    ::close(fd);
  }
}
BENCHMARK(BM_SyncedAppendFloor)->Unit(benchmark::kMicrosecond);

// Ten years: the code made from the files, and merged into a device that has none of it.
void BM_HistoryExport(benchmark::State& state) {
  Folder folder;
  platform::WriteFileAtomically(folder.path / "results.txt", Game::Results::ResultsSerializer::Serialize(History(25550)));
  ResultsManager store;
  store.Open(folder.path / "results.txt", true);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string code = Game::Results::HistoryCode::Encode(Game::Results::GatherHistory(store, folder.path, nullptr));
    bytes = code.size();
    benchmark::DoNotOptimize(code.data());
  }
  state.counters["code_bytes"] = static_cast<double>(bytes);
  state.counters["target_ms"] = 200;
}
BENCHMARK(BM_HistoryExport)->Unit(benchmark::kMillisecond);

void BM_HistoryImport(benchmark::State& state) {
  Game::Results::History h;
  h.results = History(25550);
  const std::string code = Game::Results::HistoryCode::Encode(h);
  std::unique_ptr<Folder> folder;
  std::unique_ptr<ResultsManager> store;
  for (auto _ : state) {
    state.PauseTiming();
    store.reset();
    folder = std::make_unique<Folder>();
    store = std::make_unique<ResultsManager>();
    store->Open(folder->path / "results.txt");
    state.ResumeTiming();
    auto outcome = Game::Results::ImportHistory(code, *store, folder->path, nullptr);
    benchmark::DoNotOptimize(outcome.report);
  }
  state.counters["target_ms"] = 200;
}
BENCHMARK(BM_HistoryImport)->Unit(benchmark::kMillisecond);

// The code's size for a month, a year and ten years of all seven types.
void BM_CodeSize(benchmark::State& state) {
  Game::Results::History h;
  h.results = History(static_cast<int>(state.range(0)) * 7);
  size_t bytes = 0;
  for (auto _ : state) bytes = Game::Results::HistoryCode::Encode(h).size();
  state.counters["days"] = static_cast<double>(state.range(0));
  state.counters["code_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CodeSize)->Arg(30)->Arg(365)->Arg(3650)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
