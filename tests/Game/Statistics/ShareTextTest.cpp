// ShareTextTest.cpp: the time format and the share text.
#include <gtest/gtest.h>

#include "Game/Statistics/ShareText.h"
#include "Game/Utils/TimeMsecFormat.h"

using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultState;
using Game::Statistics::ShareText;
using Game::Utils::TimeMsecFormat;

namespace {

// Two tables of cases fix what a player reads: milliseconds as minutes, seconds and tenths, and a
// stored result as a message to share. The clock text cuts instead of rounding, so 9999 ms stays
// 00:09.9, and a negative time reads as zero. For a time level the message carries that clock text
// where other levels show attempts used and the row of figures.
TEST(TimeMsecFormat, MinutesSecondsTenths) {
  // Minutes never roll over into hours: 7380000 ms is 123:00.0, and INT32_MAX leaves 23647 ms
  // after 35791 minutes, hence 23.6.
  struct Case {
    int32_t msec;
    const char* text;
  } cases[] = {{0, "00:00.0"},         {99, "00:00.0"},         {100, "00:00.1"},   {9999, "00:09.9"},
               {59999, "00:59.9"},     {60000, "01:00.0"},      {83456, "01:23.4"}, {600000, "10:00.0"},
               {7380000, "123:00.0"},  {INT32_MAX, "35791:23.6"}, {-1, "00:00.0"}};
  for (const Case& c : cases) EXPECT_EQ(TimeMsecFormat::Format(c.msec), c.text) << c.msec;
}

TEST(ShareText, NormalAndTimeLevels) {
  struct Case {
    LevelType type;
    int level;
    Result result;
    const char* text;
  } cases[] = {
      {LevelType::Normal12, 123, Result(LevelType::Normal12, 123, ResultState::Finished, 83456, 3, {5, 9, 12}),
       "#tintorix - day 123 - 12 colors - 3/4:\n\n5  |  9  |  12\n\nhttps://example.test/play"},
      {LevelType::Time15, 40, Result(LevelType::Time15, 40, ResultState::Finished, 83456, 2, {7, 15}),
       "#tintorix - day 40 - 15 colors time:\n\n01:23.4\n\nhttps://example.test/play"},
      {LevelType::Tutorial8, 1, Result(LevelType::Tutorial8, 1, ResultState::Finished, 5000, 1, {8}),
       "#tintorix - day 1 - Tutorial - 1/4:\n\n8\n\nhttps://example.test/play"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShareText::GetShareText(c.type, c.level, c.result, "https://example.test/play"), c.text);
}

}  // namespace
