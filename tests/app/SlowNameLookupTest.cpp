// SlowNameLookupTest.cpp: the game run with a resolver that holds its servers' names until the
// test lets go (a preloaded getaddrinfo): no frame waits on a lookup, and neither does quitting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Fixtures.h"
#include "support/Patience.h"

extern char** environ;

namespace {

#if defined(TINTORIX_EXE) && defined(TINTORIX_HELD_RESOLVER)

using SteadyClock = std::chrono::steady_clock;

// The game under automation on standard input, its answers in a file.
class GameProcess {
 public:
  GameProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
              const std::filesystem::path& answers, const std::filesystem::path& log)
      : _answers(answers) {
    int in[2];
    if (pipe(in) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addopen(&actions, 1, answers.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool overridden = false;
      for (auto& x : extraEnv) overridden |= entry.substr(0, entry.find('=')) == x.substr(0, x.find('='));
      if (!overridden) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int rc = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    _stdin = in[1];
    if (rc != 0) throw std::runtime_error(std::string("cannot start the game: ") + std::strerror(rc));
  }
  ~GameProcess() {
    if (_stdin >= 0) close(_stdin);
    if (_pid > 0) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
    }
  }
  void Send(const std::string& line) {
    const std::string l = line + "\n";
    ASSERT_EQ(write(_stdin, l.data(), l.size()), static_cast<ssize_t>(l.size()));
  }
  // The answer lines so far, waiting up to `budget` until there are `count`. Only whole lines:
  // the game may be half way through writing a long one (a dump) as the file is read.
  std::vector<std::string> Answers(size_t count, std::chrono::seconds budget) {
    const auto end = SteadyClock::now() + budget;
    std::vector<std::string> lines;
    do {
      lines.clear();
      std::ifstream in(_answers);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(text.substr(at, nl - at));
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (SteadyClock::now() < end);
    return lines;
  }
  // Closes standard input and waits for the end; the exit status, or -1 after `budget`.
  int Wait(std::chrono::seconds budget) {
    close(_stdin);
    _stdin = -1;
    const auto end = SteadyClock::now() + budget;
    int status = 0;
    while (SteadyClock::now() < end) {
      if (waitpid(_pid, &status, WNOHANG) == _pid) {
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
  }

 private:
  std::filesystem::path _answers;
  pid_t _pid = -1;
  int _stdin = -1;
};

// The names the held resolver was asked so far.
std::vector<std::string> Asked(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::ifstream in(dir / "asked");
  for (std::string l; std::getline(in, l);) names.push_back(l);
  return names;
}

// Both servers' names are held by the resolver for as long as the test runs: a frame that
// waited on a lookup would never end, nor would a quit. So the frames go on meanwhile, the
// consent lookup's 2 s time-out fires while its lookup still hangs, and quitting ends the game
// while the telemetry lookup hangs. No bound of the wall clock: a slow machine only takes longer.
TEST(SlowNameLookupTest, NoFrameWaitsOnANameLookupAndNeitherDoesQuitting) {
  testing_support::TempDir dir;
  const std::filesystem::path gate = dir / "gate";
  std::filesystem::create_directories(gate);
  std::string asan = "verify_asan_link_order=0";  // the resolver comes before the sanitizers' runtime
  if (const char* given = std::getenv("ASAN_OPTIONS")) asan = std::string(given) + ":" + asan;
  GameProcess game({TINTORIX_EXE, "--headless", "--realtime", "--now", "2026-12-20T10:00:00", "--data-dir",
                    (dir / "data").string(), "--control", "-", "--consent-url", "http://consent.held.invalid",
                    "--telemetry-url", "http://telemetry.held.invalid"},
                   {std::string("LD_PRELOAD=") + TINTORIX_HELD_RESOLVER, "ASAN_OPTIONS=" + asan,
                    "TINTORIX_HELD_LOOKUPS=" + gate.string()},
                   dir / "answers.txt", dir / "log.txt");
  auto log = [&] {
    std::ostringstream s;
    s << "log:\n" << std::ifstream(dir / "log.txt").rdbuf();
    return s.str();
  };
  // Frames while the lookups hang: each "frames" answer comes only after its frames ran.
  size_t answered = 0;
  long lastFrame = -1;
  double longestStepMs = 0;
  auto wasAsked = [&](const std::string& name) {
    const auto names = Asked(gate);
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  // Runs frames until `done` holds for a dump, or fails after the patience.
  auto runFramesUntil = [&](const std::function<bool(const nlohmann::json&)>& done) {
    const auto end = SteadyClock::now() + testing_support::Patience();
    while (SteadyClock::now() < end) {
      game.Send("frames 10");
      game.Send("dump");
      answered += 2;
      const auto answers = game.Answers(answered, testing_support::Patience());
      if (answers.size() != answered) return false;
      const auto doc = nlohmann::json::parse(answers[answered - 1]);
      const long frame = doc["frame"].get<long>();
      EXPECT_GE(frame, lastFrame + 10) << "the frames went on";
      lastFrame = frame;
      longestStepMs = std::max(longestStepMs, doc["timing"]["longestStepMs"].get<double>());
      if (done(doc)) return true;
    }
    return false;
  };
  bool consentLookupHung = false;
  ASSERT_TRUE(runFramesUntil([&](const nlohmann::json& doc) {
    consentLookupHung |= wasAsked("consent.held.invalid");
    for (auto& o : doc["objects"])
      if (o.value("path", "") == "Canvas/AdConsentDialog") return true;
    return false;
  })) << "no consent dialog came, or a frame waited on the held lookup\n"
      << log();
  EXPECT_TRUE(consentLookupHung) << "the dialog came by the lookup's time-out while the lookup still hung";
  const long framesAtDialog = lastFrame;
  EXPECT_GE(framesAtDialog, 100) << "by a time-out of 2 s: that many frames at 60 a second at the least";

  ASSERT_TRUE(runFramesUntil([&](const nlohmann::json&) { return wasAsked("telemetry.held.invalid"); }))
      << "the telemetry lookup never began, or a frame waited on it\n"
      << log();
  const auto quitAt = SteadyClock::now();
  game.Send("quit");
  const int status = game.Wait(testing_support::Patience());
  const double quitSeconds = std::chrono::duration<double>(SteadyClock::now() - quitAt).count();
  EXPECT_EQ(status, 0) << "the game ends, and cleanly, while the telemetry lookup still hangs\n" << log();
  // Figures only, for the record: speed is proven by make bench.
  std::printf("consent asked at frame %ld, %ld frames while the lookups hung, the longest step %.1f ms; "
              "quit took %.3f s\n", framesAtDialog, lastFrame, longestStepMs, quitSeconds);
}

#endif

}  // namespace
