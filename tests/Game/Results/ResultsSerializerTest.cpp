// ResultsSerializerTest.cpp: the results line, written and read back, and what the reader refuses.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Game/Results/ResultsSerializer.h"

using Game::Level::LevelType;
using Game::Results::Result;
using Game::Results::ResultsSerializer;
using Game::Results::ResultState;

namespace {

// Checks the text form of the results in both directions: Serialize joins a list of records into
// one line, and Deserialize turns such a line back into an equal list or throws. Semicolons part
// the records and commas the fields: type id, level, state letter, time, one more number, then a
// list of counts of varying length. The refusal cases also fix the kind of exception:
// std::invalid_argument for an unknown type id or a bad integer, std::out_of_range for an unknown
// state, too few fields or too many counts.
TEST(ResultsSerializer, WritesTheExampleLine) {
  std::vector<Result> results = {
      Result(LevelType::Normal12, 45, ResultState::Finished, 83500, 3, {4, 8, 12}),
      Result(LevelType::Time15, 46, ResultState::Started, 0, 0, {0}),
  };
  EXPECT_EQ(ResultsSerializer::Serialize(results), "n12,45,f,83500,3,4,8,12;t15,46,s,0,0,0");
  EXPECT_EQ(ResultsSerializer::Deserialize("n12,45,f,83500,3,4,8,12;t15,46,s,0,0,0"), results);
}

TEST(ResultsSerializer, EveryTypeStateAndExtremeValueReadsBackEqual) {
  std::vector<Result> results;
  const ResultState states[] = {ResultState::Started, ResultState::Finished, ResultState::Lost};
  // Level, time and counts are derived from the loop values, so a swapped or misplaced record
  // would break the ordered comparison below.
  for (int t = 0; t < 7; ++t)
    for (ResultState s : states)
      results.emplace_back(static_cast<LevelType>(t), t * 3 + static_cast<int>(s) + 1, s, 1000 * t, t % 5,
                           std::vector<int32_t>{t, 2 * t, 18});
  // INT32_MIN has a magnitude one larger than INT32_MAX, so a reader that parsed the digits first
  // and negated afterwards in 32 bits would overflow.
  results.emplace_back(LevelType::Time18, INT32_MAX, ResultState::Finished, INT32_MAX, 4, std::vector<int32_t>{INT32_MIN});
  // Negative levels and times read back too: the reader asks whether a number fits, not whether it
  // is plausible.
  results.emplace_back(LevelType::Tutorial8, -5, ResultState::Lost, -1, 4, std::vector<int32_t>{0, 0, 0, 0});
  // Never produced by play, but what the store writes must read back.
  results.emplace_back(LevelType::Normal18, 9, ResultState::Started, 0, 0, std::vector<int32_t>{});

  std::string text = ResultsSerializer::Serialize(results);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(ResultsSerializer::Deserialize(text), results);
  EXPECT_EQ(ResultsSerializer::Serialize({}), "");
}

// Calls ParseInt32 directly, without a record around it. Leading zeros do not mean octal: 0042 is
// 42, not 34.
TEST(ResultsSerializer, IntegersAcceptSignAndSurroundingWhiteSpace) {
  struct Case {
    const char* field;
    int32_t value;
  } cases[] = {{"0", 0}, {"-0", 0}, {"+12", 12}, {" 7 ", 7}, {"\t-3", -3}, {"2147483647", 2147483647},
               {"-2147483648", INT32_MIN}, {"0042", 42}};
  for (const Case& c : cases) EXPECT_EQ(ResultsSerializer::ParseInt32(c.field), c.value) << c.field;
}

// The records the game writes are read by a quick path, anything else by the general reader:
// both give the same results, whichever side of the line a record falls on.
TEST(ResultsSerializer, PlainRecordsAndTheirNearVariantsReadAlike) {
  struct Case {
    const char* text;
    Result result;
  } cases[] = {
      {"n12,999999999,f,999999999,2,5", Result(LevelType::Normal12, 999999999, ResultState::Finished, 999999999, 2, {5})},
      {"n12,1000000000,f,2147483647,2,5", Result(LevelType::Normal12, 1000000000, ResultState::Finished, INT32_MAX, 2, {5})},
      {"t18,0042,l,61000,4,1,3,5,7", Result(LevelType::Time18, 42, ResultState::Lost, 61000, 4, {1, 3, 5, 7})},
      {"t18,7,l,0,4, 1,+2,3,-4", Result(LevelType::Time18, 7, ResultState::Lost, 0, 4, {1, 2, 3, -4})},
      {"tut8,-1,s,0,0", Result(LevelType::Tutorial8, -1, ResultState::Started, 0, 0, {})},
      {"n15,3,s,0,0", Result(LevelType::Normal15, 3, ResultState::Started, 0, 0, {})},
  };
  std::string all;
  std::vector<Result> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(ResultsSerializer::Deserialize(c.text), std::vector<Result>{c.result}) << c.text;
    all += (all.empty() ? "" : ";") + std::string(c.text);
    expected.push_back(c.result);
  }
  EXPECT_EQ(ResultsSerializer::Deserialize(all), expected) << "the two readers take turns within one file";
}

TEST(ResultsSerializer, RejectsBadRecordsAsAWhole) {
  // NotSupported and Format both arrive as std::invalid_argument and differ in the message, while
  // OutOfRange has its own exception type.
  enum Kind { NotSupported, OutOfRange, Format };
  struct Case {
    const char* text;
    Kind kind;
  } cases[] = {
      {"", NotSupported},                             // the empty text is one empty record
      {"x12,1,f,0,1,12", NotSupported},
      {"N12,1,f,0,1,12", NotSupported},               // ids are case-sensitive
      {"n12,1,f,0,1,12;tut8 ,1,f,0,1,8", NotSupported},
      {"n12,1,w,0,1,12", OutOfRange},                 // unknown state letter
      {"n12,1,F,0,1,12", OutOfRange},
      {"n12,1,f,0", OutOfRange},                      // fewer than five fields
      {"n12,1,f,0,1,12;", NotSupported},              // trailing separator: an empty record
      {"n12,,f,0,1,12", Format},
      {"n12,1,f,1.5,1,12", Format},
      {"n12,1,f,0,1,12,x", Format},
      {"n12,1,f,2147483648,1,12", Format},
      {"n12,1,f,-2147483649,1,12", Format},
      {"n12,1,f,99999999999999999999,1,12", Format},
      {"n12,1,f,0,- 1,12", Format},
      {"n12,1,f,0,+,12", Format},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ResultsSerializer::Deserialize(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::out_of_range&) {
      // Neither caught type derives from the other, so the order of the two handlers does not
      // matter.
      EXPECT_EQ(c.kind, OutOfRange);
    } catch (const std::invalid_argument& e) {
      // A case that expected OutOfRange but got std::invalid_argument falls into the else branch
      // and fails there, showing the message.
      if (c.kind == NotSupported)
        EXPECT_STREQ(e.what(), "Not supported");
      else
        EXPECT_EQ(c.kind, Format) << e.what();
    }
  }
}

TEST(ResultsSerializer, AStateOutsideTheThreeIsNotWritten) {
  // The cast makes a state that has no letter, so writing must throw instead of producing a record
  // that could not be read back.
  std::vector<Result> results = {Result(LevelType::Normal12, 1, static_cast<ResultState>(3), 0, 0, {0})};
  EXPECT_THROW(ResultsSerializer::Serialize(results), std::out_of_range);
}

// One count per attempt and four attempts: a record with more counts is damaged, however many
// (a hundred thousand of them once stalled the statistics for half a minute).
TEST(ResultsSerializerTest, ARecordHoldsAtMostFourCounts) {
  // Five fixed fields and four counts make nine fields, the longest record accepted.
  EXPECT_EQ(ResultsSerializer::Deserialize("n12,1,l,0,4,1,2,3,4")[0].CorrectColors.size(), 4u);
  // The first text is one count over the limit. The second puts a good record before the damaged
  // one, so the limit must hold beyond the first record too.
  for (const std::string& text : {std::string("n12,1,l,0,4,1,2,3,4,5"), "n12,2,s,0,0,0;n12,1,f,0,4" + [] {
                                    std::string counts;
                                    for (int i = 0; i < 100000; ++i) counts += ",3";
                                    return counts;
                                  }()}) {
    // Only the first 40 characters are shown, since the second text is over 200,000 characters
    // long.
    EXPECT_THROW(ResultsSerializer::Deserialize(text), std::out_of_range) << text.substr(0, 40);
  }
}

}  // namespace
