// HeaderLineTest.cpp: the header's third line, a table of cases.
#include <gtest/gtest.h>

#include "Game/HeaderLine.h"

namespace {

TEST(HeaderLineTest, ClockForTimedPuzzlesAndTheLastCountOnceJudged) {
  const struct {
    bool timed;
    int32_t timeMsec;
    std::vector<int32_t> counts;
    const char* line;
  } cases[] = {
      {false, 0, {}, ""},                                  // a normal first attempt says nothing yet
      {false, 41260, {5}, "last: 5 right"},
      {false, 41260, {5, 9, 12}, "last: 12 right"},        // the latest count, locked colours included
      {true, 0, {}, "00:00.0"},
      {true, 83456, {}, "01:23.4"},                        // tenths rounded down, as the statistics show it
      {true, 83456, {4, 7}, "01:23.4 \u00b7 last: 7 right"},
      {true, 600000, {3}, "10:00.0 \u00b7 last: 3 right"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Game::HeaderLine::Format(c.timed, c.timeMsec, c.counts), c.line) << c.line;
}

}  // namespace
