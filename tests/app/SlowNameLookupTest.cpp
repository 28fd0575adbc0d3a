// SlowNameLookupTest.cpp: the game run with a resolver that takes seconds over its servers'
// names (a preloaded getaddrinfo): no frame waits on a lookup, and neither does quitting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Fixtures.h"

extern char** environ;

namespace {

#if defined(TINTORIX_EXE) && defined(TINTORIX_SLOW_RESOLVER)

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
  // The answer lines so far, waiting up to `budget` until there are `count`.
  std::vector<std::string> Answers(size_t count, std::chrono::seconds budget) {
    const auto end = SteadyClock::now() + budget;
    std::vector<std::string> lines;
    do {
      lines.clear();
      std::ifstream in(_answers);
      for (std::string l; std::getline(in, l);) lines.push_back(l);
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

// The consent service's name takes 6 s and the telemetry server's 10 s to resolve. The 2 s
// time-out of the consent lookup fires while its lookup still runs, and the player quits while
// the telemetry lookup does.
TEST(SlowNameLookupTest, NoFrameWaitsOnANameLookupAndQuittingIsPrompt) {
  testing_support::TempDir dir;
  std::string asan = "verify_asan_link_order=0";  // the resolver comes before the sanitizers' runtime
  if (const char* given = std::getenv("ASAN_OPTIONS")) asan = std::string(given) + ":" + asan;
  GameProcess game({TINTORIX_EXE, "--headless", "--realtime", "--now", "2026-12-20T10:00:00", "--data-dir",
                    (dir / "data").string(), "--control", "-", "--consent-url", "http://slow6.invalid",
                    "--telemetry-url", "http://slow10.invalid"},
                   {std::string("LD_PRELOAD=") + TINTORIX_SLOW_RESOLVER, "ASAN_OPTIONS=" + asan}, dir / "answers.txt",
                   dir / "log.txt");
  game.Send("wait 3");
  game.Send("dump");
  const auto answers = game.Answers(2, std::chrono::seconds(30));
  ASSERT_EQ(answers.size(), 2u) << "log:\n" << std::ifstream(dir / "log.txt").rdbuf();
  EXPECT_EQ(answers[0], "ok");
  const auto doc = nlohmann::json::parse(answers[1]);
  const double longestStepMs = doc["timing"]["longestStepMs"].get<double>();
  EXPECT_LT(longestStepMs, 50) << "frame " << doc["timing"]["longestStepFrame"];
  bool consentAsked = false;
  for (auto& o : doc["objects"]) consentAsked |= o.value("path", "") == "Canvas/AdConsentDialog";
  EXPECT_TRUE(consentAsked) << "the lookup timed out after 2 s: consent is asked";

  const auto quitAt = SteadyClock::now();
  game.Send("quit");
  const int status = game.Wait(std::chrono::seconds(30));
  const double quitSeconds = std::chrono::duration<double>(SteadyClock::now() - quitAt).count();
  EXPECT_EQ(status, 0);
  EXPECT_LT(quitSeconds, 0.5);
  std::printf("longest frame step %.1f ms; quit took %.3f s\n", longestStepMs, quitSeconds);
  ::testing::Test::RecordProperty("longestStepMs", std::to_string(longestStepMs));
  ::testing::Test::RecordProperty("quitSeconds", std::to_string(quitSeconds));
}

#endif

}  // namespace
