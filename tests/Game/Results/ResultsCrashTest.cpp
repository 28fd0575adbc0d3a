// ResultsCrashTest.cpp: a writer killed at random moments never leaves a broken results file,
// whether it was appending a record or rewriting the whole file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "Game/Results/ResultsManager.h"
#include "Game/Results/ResultsSerializer.h"
#include "platform/AtomicFile.h"
#include "support/Fixtures.h"

using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultsManager;
using Game::Results::ResultsSerializer;
using Game::Results::ResultState;

namespace {

constexpr int kResults = 200;  // about 4 KB: more than one write() call's worth of risk

Result Numbered(int k, int timeMsec) {
  return Result(static_cast<LevelType>(k % 7), k / 7 + 1, ResultState::Finished, timeMsec, 2, {5, 12});
}

// Step i of the writer sets result i % kResults to time i. The file after the newest step m
// must hold, for every k, the time of the last step <= m that touched k.
bool IsStateOfSomeStep(const std::vector<Result>& results, int& newestStep) {
  if (results.size() != static_cast<size_t>(kResults)) return false;
  int m = 0;
  for (const Result& r : results) m = std::max(m, r.TimeMsec);
  for (int k = 0; k < kResults; ++k) {
    int last = m - ((m - k) % kResults + kResults) % kResults;
    int expected = last >= 1 ? last : 0;
    if (!(results[static_cast<size_t>(k)] == Numbered(k, expected))) return false;
  }
  newestStep = m;
  return true;
}

[[noreturn]] void WriteForever(const std::filesystem::path& file) {
  ResultsManager store;
  store.Open(file);
  int step = 0;
  for (const Result& r : store.results()) step = std::max(step, r.TimeMsec);
  if (store.results().size() != static_cast<size_t>(kResults)) _exit(3);
  for (int i = step + 1;; ++i) store.UpdateResult(Numbered(i % kResults, i));
}

TEST(ResultsCrash, AWriterKilledAtRandomMomentsLeavesTheOldOrTheNewFile) {
  testing_support::TempDir dir;
  const auto file = dir / "results.txt";
  {
    std::vector<Result> initial;
    for (int k = 0; k < kResults; ++k) initial.push_back(Numbered(k, 0));
    ASSERT_FALSE(platform::WriteFileAtomically(file, ResultsSerializer::Serialize(initial)));
  }
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delayUs(0, 4000);
  int previousStep = 0;
  for (int round = 0; round < 200; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) WriteForever(file);
    // Every tenth round gives the writer long enough to finish saves even on a loaded machine.
    usleep(static_cast<useconds_t>(delayUs(rng) + (round % 10 == 9 ? 40000 : 0)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

    auto text = platform::ReadWholeFile(file);
    ASSERT_TRUE(text) << "round " << round;
    std::vector<Result> records;
    ASSERT_NO_THROW(records = ResultsSerializer::Deserialize(*text)) << "round " << round;
    // Updates are appended: a later record of a puzzle wins, at the first one's place.
    std::vector<Result> results;
    for (const Result& r : records) {
      auto same = std::find_if(results.begin(), results.end(), [&](const Result& o) {
        return o.LevelType == r.LevelType && o.Level == r.Level;
      });
      if (same == results.end()) results.push_back(r); else *same = r;
    }
    int step = -1;
    ASSERT_TRUE(IsStateOfSomeStep(results, step)) << "round " << round << ": a mix of two states";
    ASSERT_GE(step, previousStep) << "round " << round << ": went back in time";
    previousStep = step;
  }
  EXPECT_GT(previousStep, 0) << "the writer never completed a save";
  RecordProperty("steps", previousStep);
}

}  // namespace
