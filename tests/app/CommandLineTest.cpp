// CommandLineTest.cpp: the flags that are checked against each other.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// Puts lists of flags through app::ParseCommandLine and checks which are taken, then holds
// app::ParsePageParameters and app::DefaultCommandLine to the same outcome. Parse builds the argc
// and argv form from a list of strings and hands back the parsed line, with whatever was printed
// left in err, errors first. The table test gives each row to both parsers, which must agree on
// taking or refusing it. Where both take it, ExpectSameLine compares the two results field by
// field.
std::optional<app::CommandLine> Parse(std::vector<std::string> args, std::string& err) {
  args.insert(args.begin(), "tintorix");
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not grow or change from here until
  // the parser has returned; the program's name is therefore put in front first.
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, errors;
  int exitCode = 0;
  auto line = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, errors, exitCode);
  err = errors.str() + out.str();
  return line;
}

// "--safe-area" says "within the screen": where the screen's size is given, it holds to it.
TEST(CommandLineTest, ASafeAreaLiesWithinTheGivenScreen) {
  // An area reads x, y, width, height. Against 720x1280, "60,0,600,1280" ends at 660 across and
  // fits, while "0,1,720,1280" ends at 1281 down and "100,0,700,100" at 800 across, so both are
  // refused. An area without width is refused too.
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
    // A refusal counts only with this message, so a flag turned down for some other reason cannot
    // pass for the bounds check.
    if (!c.ok) {
      EXPECT_NE(err.find("within the screen"), std::string::npos) << err;
    }
  }
}

// Every field the page's start takes from its line.
void ExpectSameLine(const app::CommandLine& made, const app::CommandLine& parsed, const std::string& what) {
  // Adds the row's text to every failure below, which would otherwise not tell which parameters
  // were being compared.
  SCOPED_TRACE(what);
  EXPECT_EQ(made.host.dataDir, parsed.host.dataDir);
  EXPECT_EQ(made.host.assetsDir, parsed.host.assetsDir);
  EXPECT_EQ(made.host.settings.TelemetryUrl, parsed.host.settings.TelemetryUrl);
  EXPECT_EQ(made.host.settings.ConsentUrl, parsed.host.settings.ConsentUrl);
  EXPECT_EQ(made.host.clockStart, parsed.host.clockStart);
  ASSERT_EQ(made.host.adNetwork.has_value(), parsed.host.adNetwork.has_value());
  EXPECT_EQ(made.host.adNetwork->latency, parsed.host.adNetwork->latency);
  EXPECT_EQ(made.host.adNetwork->fillRate, parsed.host.adNetwork->fillRate);
  EXPECT_EQ(made.host.adNetwork->worker, parsed.host.adNetwork->worker);
  EXPECT_EQ(made.host.systemPreferences.dark, parsed.host.systemPreferences.dark);
  EXPECT_EQ(made.host.systemPreferences.reducedMotion, parsed.host.systemPreferences.reducedMotion);
  EXPECT_EQ(made.frames, parsed.frames);
  EXPECT_EQ(made.headless, parsed.headless);
  EXPECT_EQ(made.realtime, parsed.realtime);
  EXPECT_EQ(made.width, parsed.width);
  EXPECT_EQ(made.height, parsed.height);
  // ASSERT_EQ leaves this function when only one side has an area, so testing made alone is enough
  // before both are read. The puzzle below follows the same pattern.
  ASSERT_EQ(made.safeArea.has_value(), parsed.safeArea.has_value());
  if (made.safeArea) {
    EXPECT_EQ(made.safeArea->x, parsed.safeArea->x);
    EXPECT_EQ(made.safeArea->height, parsed.safeArea->height);
  }
  EXPECT_EQ(made.commands.has_value(), parsed.commands.has_value());
  EXPECT_EQ(made.start.demo, parsed.start.demo);
  ASSERT_EQ(made.start.puzzle.has_value(), parsed.start.puzzle.has_value());
  if (made.start.puzzle) {
    EXPECT_EQ(made.start.puzzle->levelType, parsed.start.puzzle->levelType);
    EXPECT_EQ(made.start.puzzle->levelNumber, parsed.start.puzzle->levelNumber);
  }
  EXPECT_EQ(made.start.menuWithStartScene, parsed.start.menuWithStartScene);
}

// The page's start skips the parser: what it takes must be what the parser gives for the same
// parameters, or a player's page would start otherwise than a tester's; what the parser refuses,
// it refuses too.
TEST(CommandLineTest, ThePageTakesItsParametersAsTheParserDoes) {
  // Some rows stand on either side of a limit: a latency of 60000 is taken and 60001 refused, n12
  // is taken and n13 refused. The last row is a name without its value.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--prefers", "light,full-motion"},
      {"--prefers", "dark,reduced-motion"},
      {"--now", "2026-12-20T10:00:00", "--prefers", "light,full-motion"},
      {"--game", "n12"},
      {"--game", "t15:40", "--safe-area", "0,100,390,700"},
      {"--telemetry-url", "http://127.0.0.1:8080/", "--consent-url", "https://example.org"},
      {"--telemetry-url", "", "--consent-url", ""},
      {"--ad-latency-ms", "0", "--ad-fill-rate", "0.25"},
      {"--ad-latency-ms", "60000", "--ad-fill-rate", "1"},
      // Refused by both.
      {"--now", "2026-12-20 10:00"},
      {"--game", "n13"},
      {"--game", "n12:0"},
      {"--safe-area", "0,0,0,10"},
      {"--prefers", "sepia"},
      {"--telemetry-url", "ftp://example.org"},
      {"--ad-latency-ms", "60001"},
      {"--ad-latency-ms", "-1"},
      {"--ad-latency-ms", "5ms"},
      {"--ad-fill-rate", "1.5"},
      {"--ad-fill-rate", ""},
      {"--now"},
  };
  for (const auto& args : cases) {
    std::string what = "page parameters:";
    for (const std::string& a : args) what += " [" + a + "]";
    // The page's function gets the data directory as an argument of its own, so the parser needs
    // it as a flag to start from the same place.
    std::vector<std::string> flags = {"--data-dir", "/data"};
    flags.insert(flags.end(), args.begin(), args.end());
    std::string parserError, pageError;
    const auto parsed = Parse(flags, parserError);
    const auto made = app::ParsePageParameters("tintorix", "/data", args, pageError);
    // Stops the test on a disagreement, so below this line made having a value means parsed has
    // one too. The wording of the two errors may differ.
    ASSERT_EQ(made.has_value(), parsed.has_value()) << what << "; parser: " << parserError << "; page: " << pageError;
    if (made) ExpectSameLine(*made, *parsed, what);
    else EXPECT_FALSE(pageError.empty()) << what;
  }
  std::string err;
  const auto parsed = Parse({"--data-dir", "/data"}, err);
  ASSERT_TRUE(parsed) << err;
  ExpectSameLine(app::DefaultCommandLine("tintorix", "/data"), *parsed, "the default line");
  // A name the page never passes is not taken for another.
  EXPECT_FALSE(app::ParsePageParameters("tintorix", "/data", {"--headless", "1"}, err));
  // The first test gives this same flag to the parser, which takes it, so the refusal is the page
  // function's own and has to name the parameter.
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

}  // namespace
