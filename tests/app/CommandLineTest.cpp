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

}  // namespace
