// CommandLineTest.cpp: the flags that are checked against each other.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

std::optional<app::CommandLine> Parse(std::vector<std::string> args, std::string& err) {
  args.insert(args.begin(), "tintorix");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, errors;
  int exitCode = 0;
  auto line = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, errors, exitCode);
  err = errors.str() + out.str();
  return line;
}

// "--safe-area" says "within the screen": where the screen's size is given, it holds to it.
TEST(CommandLineTest, ASafeAreaLiesWithinTheGivenScreen) {
  struct Case {
    const char* area;
    bool ok;
  } cases[] = {
      {"0,0,720,1280", true},  {"60,0,600,1280", true}, {"0,0,721,1280", false},
      {"0,1,720,1280", false}, {"100,0,700,100", false}, {"0,0,0,10", false},
  };
  for (const Case& c : cases) {
    std::string err;
    auto line = Parse({"--headless", "--window", "720x1280", "--safe-area", c.area}, err);
    EXPECT_EQ(line.has_value(), c.ok) << c.area << ": " << err;
    if (!c.ok) {
      EXPECT_NE(err.find("within the screen"), std::string::npos) << err;
    }
  }
}

// The page's start without parameters skips the parser: what it takes must be what the parser
// gives for the same (almost) empty command line, or a player's page would start otherwise than
// a tester's.
TEST(CommandLineTest, TheDefaultLineIsWhatTheParserGivesForNoFlags) {
  std::string err;
  const auto parsed = Parse({"--data-dir", "/data"}, err);
  ASSERT_TRUE(parsed) << err;
  const app::CommandLine made = app::DefaultCommandLine("tintorix", "/data");
  EXPECT_EQ(made.host.dataDir, parsed->host.dataDir);
  EXPECT_EQ(made.host.assetsDir, parsed->host.assetsDir);
  EXPECT_EQ(made.host.settings.TelemetryUrl, parsed->host.settings.TelemetryUrl);
  EXPECT_EQ(made.host.settings.ConsentUrl, parsed->host.settings.ConsentUrl);
  EXPECT_EQ(made.host.clockStart.has_value(), parsed->host.clockStart.has_value());
  ASSERT_EQ(made.host.adNetwork.has_value(), parsed->host.adNetwork.has_value());
  EXPECT_EQ(made.host.adNetwork->latency, parsed->host.adNetwork->latency);
  EXPECT_EQ(made.host.adNetwork->fillRate, parsed->host.adNetwork->fillRate);
  EXPECT_EQ(made.host.adNetwork->worker, parsed->host.adNetwork->worker);
  EXPECT_EQ(made.host.systemPreferences.dark, parsed->host.systemPreferences.dark);
  EXPECT_EQ(made.host.systemPreferences.reducedMotion, parsed->host.systemPreferences.reducedMotion);
  EXPECT_EQ(made.frames, parsed->frames);
  EXPECT_EQ(made.headless, parsed->headless);
  EXPECT_EQ(made.realtime, parsed->realtime);
  EXPECT_EQ(made.width, parsed->width);
  EXPECT_EQ(made.height, parsed->height);
  EXPECT_EQ(made.safeArea.has_value(), parsed->safeArea.has_value());
  EXPECT_EQ(made.commands.has_value(), parsed->commands.has_value());
  EXPECT_EQ(made.start.demo, parsed->start.demo);
  EXPECT_EQ(made.start.puzzle.has_value(), parsed->start.puzzle.has_value());
  EXPECT_EQ(made.start.menuWithStartScene, parsed->start.menuWithStartScene);
}

}  // namespace
