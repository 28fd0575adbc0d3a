// results_bench.cpp: the results store at ten years of daily play of all seven types.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "Game/Results/ResultsManager.h"
#include "Game/Results/ResultsSerializer.h"
#include "Game/Statistics/StatisticsCalculator.h"
#include "platform/AtomicFile.h"

namespace {
using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultsManager;
using Game::Results::ResultState;
namespace fs = std::filesystem;

constexpr int kDays = 3650;  // x 7 types = 25,550 results

// One results file of ten years, written the way the store writes it: day by day, all types.
struct TenYears {
  TenYears() {
    dir = fs::temp_directory_path() / ("tintorix-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    file = dir / "results.txt";
    std::mt19937 rng(42);
    std::vector<Result> results;
    results.reserve(kDays * 7);
    for (int day = 1; day <= kDays; ++day)
      for (int t = 0; t < 7; ++t) {
        int attempts = 1 + static_cast<int>(rng() % 4);
        bool won = rng() % 5 != 0;
        std::vector<int32_t> counts;
        for (int a = 0; a < (won ? attempts : 4); ++a) counts.push_back(static_cast<int32_t>(3 + rng() % 10));
        results.emplace_back(static_cast<LevelType>(t), day, won ? ResultState::Finished : ResultState::Lost,
                             static_cast<int32_t>(rng() % 240000), won ? attempts : 4, counts);
      }
    platform::WriteFileAtomically(file, Game::Results::ResultsSerializer::Serialize(results));
  }
  ~TenYears() { fs::remove_all(dir); }
  fs::path dir, file;
};

TenYears& Data() {
  static TenYears data;
  return data;
}

// What opening the statistics of one type costs after start-up: load, then one panel.
void BM_LoadGetAllResultsCalculate(benchmark::State& state) {
  auto& data = Data();
  for (auto _ : state) {
    ResultsManager store;
    store.Open(data.file, true);
    auto results = store.GetAllResults(LevelType::Normal15);
    auto stats = Game::Statistics::StatisticsCalculator::Calculate(results, kDays);
    benchmark::DoNotOptimize(stats);
  }
  state.counters["results"] = kDays * 7;
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(data.file));
}
BENCHMARK(BM_LoadGetAllResultsCalculate)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  auto& data = Data();
  for (auto _ : state) {
    ResultsManager store;
    store.Open(data.file, true);
    benchmark::DoNotOptimize(store.results().data());
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_GetAllResultsAndCalculate(benchmark::State& state) {
  ResultsManager store;
  store.Open(Data().file, true);
  for (auto _ : state) {
    auto results = store.GetAllResults(LevelType::Time18);
    auto stats = Game::Statistics::StatisticsCalculator::Calculate(results, kDays);
    benchmark::DoNotOptimize(stats);
  }
}
BENCHMARK(BM_GetAllResultsAndCalculate)->Unit(benchmark::kMillisecond);

// One save as the game does it after every result change: serialize, write, sync, rename.
void BM_Save(benchmark::State& state) {
  auto& data = Data();
  fs::path copy = data.dir / "save" / "results.txt";
  fs::create_directories(copy.parent_path());
  fs::copy_file(data.file, copy, fs::copy_options::overwrite_existing);
  ResultsManager store;
  store.Open(copy);
  Result today(LevelType::Normal12, kDays, ResultState::Finished, 1000, 1, {12});
  for (auto _ : state) {
    today.TimeMsec++;
    store.UpdateResult(today);
  }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_SerializeOnly(benchmark::State& state) {
  ResultsManager store;
  store.Open(Data().file, true);
  for (auto _ : state) benchmark::DoNotOptimize(Game::Results::ResultsSerializer::Serialize(store.results()));
}
BENCHMARK(BM_SerializeOnly)->Unit(benchmark::kMillisecond);

// The file replacement alone (write, fsync of file and directory, rename): what Save adds to
// serializing.
void BM_WriteFileAtomicallyOnly(benchmark::State& state) {
  auto text = platform::ReadWholeFile(Data().file).value();
  fs::path target = Data().dir / "write" / "results.txt";
  for (auto _ : state) platform::WriteFileAtomically(target, text);
}
BENCHMARK(BM_WriteFileAtomicallyOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
