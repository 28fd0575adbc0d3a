// HistoryCodeTest.cpp: the history code read back whole, refused when it is not, and the merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Results/HistoryCode.h"
#include "Game/Results/ResultsSerializer.h"

using Game::GameSaver::SavedGame;
using Game::Level::LevelType;
using Game::Results::History;
using Game::Results::HistoryCode;
using Game::Results::Merge;
using Game::Results::Result;
using Game::Results::ResultsSerializer;

namespace {

// A record reads type, level, state, time in milliseconds, attempts, then the counts:
// "n12,5,f,9000,1,12" is Normal12, level 5, finished in 9000 ms on the first attempt with 12
// right. Empty text stands for a history without results and does not reach Deserialize.
std::vector<Result> Results(const std::string& text) { return text.empty() ? std::vector<Result>{} : ResultsSerializer::Deserialize(text); }
History Of(const std::string& text) {
  History h;
  h.results = Results(text);
  return h;
}

// Equal arguments give equal boards, since the twelve tiles do not depend on them. Two boards
// therefore differ only by level and attempt, which is how the merge test tells whose board was
// kept.
SavedGame Board(int level, int attempt) {
  SavedGame g;
  g.Level = level;
  g.AttemptIdx = attempt;
  for (int k = 0; k < 12; ++k) g.Tiles.push_back({k, Game::Board::TileSide::Left, k, false});
  return g;
}

// A year of one player: seven puzzles a day, most won in two to four attempts.
History Year(int days) {
  History h;
  // A fixed seed makes every call build the same history, so the size measured below changes only
  // when the encoder does.
  uint32_t seed = 7;
  // The comma steps the seed first and then yields its bits 16 to 30, a number from 0 to 32767.
  // The arithmetic is unsigned, so overflow wraps and is well defined.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int day = 1; day <= days; ++day)
    for (int t = 0; t < 7; ++t) {
      // Types 0 to 6 get 8, 12, 15, 18, 12, 15 and 18 colours.
      const int colours = t == 0 ? 8 : (t % 3 == 1 ? 12 : t % 3 == 2 ? 15 : 18);
      const int attempts = 1 + static_cast<int>(next() % 4);
      std::vector<int32_t> counts;
      // A miss has at least 3 right and at most colours - 1 (3 to 7 for 8 colours), so only the
      // last count, pushed after the loop, equals the full number.
      for (int a = 1; a < attempts; ++a) counts.push_back(3 + static_cast<int>(next() % (colours - 3)));
      counts.push_back(colours);
      h.results.emplace_back(static_cast<LevelType>(t), day, Game::Results::ResultState::Finished,
                             20000 + static_cast<int>(next() % 90000), attempts, counts);
    }
  return h;
}

TEST(HistoryCode, ReadsBackEverythingItCarries) {
  History h = Year(30);
  // Level 31 lies just past the thirty days of Year(30), so this started result shares its key
  // with none of the others.
  h.results.emplace_back(LevelType::Time15, 31, Game::Results::ResultState::Started, 0, 0, std::vector<int32_t>{0});
  h.games[LevelType::Normal12] = Board(31, 2);
  h.ints["theme"] = 2;
  h.floats["volume_sound"] = 0.4f;
  const std::string code = HistoryCode::Encode(h);
  ASSERT_EQ(code.rfind("tintorix-1-", 0), 0u) << code;
  // Wrapped over lines by a mail, it reads the same.
  std::string wrapped;
  // The break goes in front of characters 59, 119 and so on: the first line has 59 characters, the
  // later full ones 60.
  for (size_t i = 0; i < code.size(); ++i) wrapped += (i % 60 == 59 ? "\n" : "") + std::string(1, code[i]);
  auto decoded = HistoryCode::Decode("  " + wrapped + "\n");
  ASSERT_TRUE(decoded.history) << decoded.message;
  // The code groups the results by type and level; as a set they are the same.
  auto sorted = [](std::vector<Result> v) {
    // Type and level together are unique in this history, so the sorted order does not depend on
    // the order before it.
    std::sort(v.begin(), v.end(), [](const Result& a, const Result& b) {
      return std::pair(static_cast<int>(a.LevelType), a.Level) < std::pair(static_cast<int>(b.LevelType), b.Level);
    });
    return v;
  };
  EXPECT_EQ(sorted(decoded.history->results), sorted(h.results));
  EXPECT_EQ(decoded.history->games, h.games);
  EXPECT_EQ(decoded.history->ints, h.ints);
  // Floats are compared exactly: 0.4f has to come back as the same value, not a rounded one.
  EXPECT_EQ(decoded.history->floats, h.floats);
}

// A code made by an earlier build (compressed at another level) reads as it did: codes a player
// saved stay good whatever the encoder does now.
TEST(HistoryCode, ACodeOfAnEarlierBuildStillReads) {
  // The code is spelled out instead of made with Encode, because a round trip through today's
  // encoder would still pass if both sides of the format changed together.
  const auto decoded = HistoryCode::Decode(
      "tintorix-1-AAAAha7BYJF42l2MQQrDIBBF7zJrF2orpbmKuJAyBkFN0Ek3wbtXbSBpV_PeZ3g7zDZigWmvDNaMriO4sFj6bj4dUCj7NHdukrFsgcZvErIfS4"
      "Rx7ZMWhsFr2dIQLaRpHvCNoakyvWQJYQIHDMjHhvrJOTetS0L9xeRP7MbUtfa41MpZu49arR9la0aD");
  ASSERT_TRUE(decoded.history);
  EXPECT_EQ(ResultsSerializer::Serialize(decoded.history->results), "n12,5,f,9000,1,12;t15,7,s,4000,2,3,5");
}

// Each play time (to the millisecond) alone carries about two bytes that no packing removes.
TEST(HistoryCode, AYearOfPlayStaysSmall) {
  const std::string code = HistoryCode::Encode(Year(365));
  RecordProperty("bytes", static_cast<int>(code.size()));
  // 365 days of seven puzzles make the 2555 results, so the limit leaves just under eight
  // characters for each.
  EXPECT_LT(code.size(), 20000u) << "2555 results";
}

// One table: what each pair of histories merges to, and what a refused code leaves.
TEST(HistoryMerge, Cases) {
  const std::string good = HistoryCode::Encode(Of("n12,5,f,9000,1,12"));
  // The merged text is compared as it stands, so the order of the results counts too. The three
  // counters are checked only in rows whose code decodes; refused rows name their problem.
  struct Case {
    const char* name;
    std::string local;
    std::string code;  // the other device's history as a code
    std::string merged;
    int added, ended, conflicts;
    HistoryCode::Problem problem = HistoryCode::Problem::None;
  };
  // An ended result beats a started one, and of two started ones the one with more attempts stays,
  // uncounted. If both ended differently, the local one stays and counts as a conflict. New
  // results follow the local ones in the code's grouping, so n12,4 comes before n15,5. The damaged
  // row swaps one character for a different one, keeping the length. "tintorix-1-" has 11
  // characters, so substr(11) keeps the body and only the version changes.
  const std::vector<Case> cases = {
      {"both sides empty", "", HistoryCode::Encode(Of("")), "", 0, 0, 0},
      {"this side empty", "", HistoryCode::Encode(Of("n12,5,f,9000,1,12;t15,2,l,5,4,1,2,3,4")),
       "n12,5,f,9000,1,12;t15,2,l,5,4,1,2,3,4", 2, 0, 0},
      {"the code empty", "n12,5,f,9000,1,12", HistoryCode::Encode(Of("")), "n12,5,f,9000,1,12", 0, 0, 0},
      {"disjoint", "n12,5,f,9000,1,12", HistoryCode::Encode(Of("n15,5,f,7000,1,15;n12,4,s,0,0,0")),
       "n12,5,f,9000,1,12;n12,4,s,0,0,0;n15,5,f,7000,1,15", 2, 0, 0},
      {"started here, ended there", "n12,5,s,3000,2,4,6", HistoryCode::Encode(Of("n12,5,f,9000,3,4,6,12")),
       "n12,5,f,9000,3,4,6,12", 0, 1, 0},
      {"ended here, started there", "n12,5,l,9000,4,1,2,3,4", HistoryCode::Encode(Of("n12,5,s,100,1,4")),
       "n12,5,l,9000,4,1,2,3,4", 0, 0, 0},
      {"started on both, further there", "n12,5,s,100,1,4", HistoryCode::Encode(Of("n12,5,s,900,2,4,7")),
       "n12,5,s,900,2,4,7", 0, 0, 0},
      {"the same ended result", "n12,5,f,9000,1,12", good, "n12,5,f,9000,1,12", 0, 0, 0},
      {"two different ended results", "n12,5,f,9000,1,12;n15,1,l,1,4,1,1,1,1",
       HistoryCode::Encode(Of("n12,5,l,8000,4,1,2,3,4;n15,1,f,2,1,15;n18,1,f,3,1,18")),
       "n12,5,f,9000,1,12;n15,1,l,1,4,1,1,1,1;n18,1,f,3,1,18", 1, 0, 2},
      {"damaged", "n12,5,s,0,0,0", good.substr(0, good.size() - 3) + (good[good.size() - 3] == 'A' ? "B" : "A") +
                                       good.substr(good.size() - 2),
       "n12,5,s,0,0,0", 0, 0, 0, HistoryCode::Problem::Damaged},
      {"cut", "n12,5,s,0,0,0", good.substr(0, good.size() - 6), "n12,5,s,0,0,0", 0, 0, 0, HistoryCode::Problem::Cut},
      {"cut to the prefix", "", "tintorix-", "", 0, 0, 0, HistoryCode::Problem::Cut},
      {"foreign", "n12,5,s,0,0,0", "https://example.com/?q=1", "n12,5,s,0,0,0", 0, 0, 0,
       HistoryCode::Problem::Foreign},
      {"future version", "n12,5,s,0,0,0", "tintorix-2-" + good.substr(11), "n12,5,s,0,0,0", 0, 0, 0,
       HistoryCode::Problem::Future},
      {"a character no code has", "n12,5,s,0,0,0", good + "*", "n12,5,s,0,0,0", 0, 0, 0,
       HistoryCode::Problem::Damaged},
      {"nothing pasted", "n12,5,s,0,0,0", " \n", "n12,5,s,0,0,0", 0, 0, 0, HistoryCode::Problem::Empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Merge changes its first argument in place, so each row starts from a fresh local history.
    History local = Of(c.local);
    auto decoded = HistoryCode::Decode(c.code);
    EXPECT_EQ(decoded.problem, c.problem) << decoded.message;
    // A refused code gives no history to merge, only a problem and a message, so the row ends here
    // with the local results as they were.
    if (c.problem != HistoryCode::Problem::None) {
      EXPECT_FALSE(decoded.history);
      EXPECT_FALSE(decoded.message.empty());
      EXPECT_EQ(ResultsSerializer::Serialize(local.results), c.merged);
      continue;
    }
    ASSERT_TRUE(decoded.history);
    const auto report = Merge(local, *decoded.history);
    EXPECT_EQ(ResultsSerializer::Serialize(local.results), c.merged);
    EXPECT_EQ(report.added, c.added);
    EXPECT_EQ(report.ended, c.ended);
    EXPECT_EQ(report.conflicts, c.conflicts);
  }
}

TEST(HistoryMerge, SavedGamesAndSettingsFollowTheMergedResults) {
  History local = Of("n12,31,s,100,1,4");
  local.games[LevelType::Normal12] = Board(31, 1);
  local.games[LevelType::Normal15] = Board(31, 0);
  local.ints["theme"] = 1;
  History theirs = Of("n12,31,s,900,2,4,7;n15,30,f,1,1,15");
  theirs.games[LevelType::Normal12] = Board(31, 2);  // the same puzzle, further on there
  theirs.games[LevelType::Normal15] = Board(30, 0);  // an older puzzle than this device's
  theirs.games[LevelType::Time12] = Board(31, 0);    // none here
  theirs.ints["theme"] = 2;
  const auto report = Merge(local, theirs);
  // Two boards are taken: Normal12, where attempt 2 is further than attempt 1 of the same level,
  // and Time12, which had none here. Normal15 stays, as level 31 is newer than 30.
  EXPECT_EQ(report.games, 2);
  EXPECT_EQ(local.games[LevelType::Normal12], Board(31, 2));
  EXPECT_EQ(local.games[LevelType::Normal15], Board(31, 0));
  EXPECT_EQ(local.games[LevelType::Time12], Board(31, 0));
  EXPECT_EQ(local.ints["theme"], 1) << "a device with a history keeps its own settings";

  // With no results of its own, this history counts as a new device, so the theme is taken over,
  // unlike above.
  History fresh;
  Merge(fresh, theirs);
  EXPECT_EQ(fresh.ints["theme"], 2) << "a new device takes the settings along";
}

}  // namespace
