// PackRulesTest.cpp: the validator finds each kind of faulty level and names the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Level/PackGenerator.h"
#include "Game/Level/PackRules.h"
#include "Game/Level/PackValidator.h"

namespace {
using namespace Game::Level;
using ColorMath::Lab;

// Mostly starts from levels that pass, breaks one thing and expects the matching fault. It does so
// at three depths: raw bytes of a whole pack through the validator, colours through the gradient
// and look rules, and hand-made day summaries through the rules on variety between days. Generated
// levels are first asserted to be faultless, since otherwise a fault could turn up that the test
// did not cause. Checks that return an optional leave it empty when the rule is kept and otherwise
// hold a message, which the tests search for a few telling words.
constexpr LevelType kType = LevelType::Normal12;
// 12 colours of three bytes, 3 locked colours and 12 start rows: 36 + 3 + 12.
constexpr int kRecord = 51;
constexpr int kLocked = 36;  // offset of the locked bytes in a record
constexpr int kOrder = 39;   // offset of the start order

class PackRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pack = PackGenerator::Generate(kType, 4);
    ASSERT_TRUE(PackValidator::Validate(kType, pack, 4).Ok());
  }
  // Levels count from 1, so level 3 starts at byte 102. The pointer goes into the pack's storage
  // and must not be kept across SetUp, which replaces the pack.
  uint8_t* Record(int level) { return pack.data() + kRecord * (level - 1); }
  PackReport Check() { return PackValidator::Validate(kType, pack, 4); }
  std::vector<uint8_t> pack;
};

TEST_F(PackRulesTest, StructuralFaultsAreNamedAtTheirLevel) {
  struct Case {
    const char* what;
    void (*spoil)(uint8_t* record);
    const char* message;
  } cases[] = {
      {"duplicate locked", [](uint8_t* r) { r[kLocked + 1] = r[kLocked]; }, "listed twice"},
      {"locked not below C", [](uint8_t* r) { r[kLocked + 2] = 12; }, "not below 12"},
      {"start order repeats a row", [](uint8_t* r) { r[kOrder + 1] = r[kOrder + 2]; }, "not a permutation"},
      {"start row beyond the board", [](uint8_t* r) { r[kOrder + 1] = 200; }, "not a permutation"},
      {"locked colour elsewhere",
       [](uint8_t* r) {
         // The third locked colour trades start rows with colour 5, or with 6 if it is 5 itself.
         // Exchanging two entries keeps the order a permutation, so that rule stays satisfied.
         const int m = r[kLocked + 2];
         const int other = m == 5 ? 6 : 5;
         std::swap(r[kOrder + m], r[kOrder + other]);
       },
       "not its own"},
      {"first row unlocked",
       [](uint8_t* r) {
         // Lock some unlocked colour u in its own row instead of colour 0.
         const int m = r[kLocked + 2];
         const int u = m == 5 ? 6 : 5;
         // Entry x is the row where colour x starts. The colour that starts in row u changes
         // places with colour u: if colour 2 starts in row 6 and colour 6 in row 9, colour 6 ends
         // in row 6 and colour 2 in row 9.
         for (int x = 0; x < 12; ++x)
           if (r[kOrder + x] == u) std::swap(r[kOrder + x], r[kOrder + u]);
         r[kLocked] = static_cast<uint8_t>(u);
       },
       "first row is not locked"},
      {"unlocked colour in place",
       [](uint8_t* r) {
         const int m = r[kLocked + 2];
         const int u = m == 5 ? 6 : 5;
         // The same exchange as above, but the locked list stays as it was, so u sits in its own
         // row without being locked.
         for (int x = 0; x < 12; ++x)
           if (r[kOrder + x] == u) std::swap(r[kOrder + x], r[kOrder + u]);
       },
       "starts in its correct row"},
      {"colours too close", [](uint8_t* r) { r[5 * 3] = r[4 * 3], r[5 * 3 + 1] = r[4 * 3 + 1], r[5 * 3 + 2] = r[4 * 3 + 2]; }, "below 6"},
      {"same gradient as the day before", [](uint8_t* r) { std::copy(r - kRecord, r - kRecord + 36, r); }, "day before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh pack, or the damage of the one before would add to it.
    SetUp();
    c.spoil(Record(3));
    const PackReport report = Check();
    EXPECT_EQ(report.FirstFaultLevel, 3);
    EXPECT_NE(report.FirstFault.find(c.message), std::string::npos) << report.FirstFault;
  }
}

TEST_F(PackRulesTest, FirstOfSeveralFaultsIsReported) {
  // The later level is spoiled first, so the report has to go by level number.
  Record(4)[kLocked] = Record(4)[kLocked + 1];
  Record(2)[kOrder + 1] = Record(2)[kOrder + 2];
  const PackReport report = Check();
  EXPECT_EQ(report.FaultCount, 2);
  EXPECT_EQ(report.FirstFaultLevel, 2);
}

TEST_F(PackRulesTest, ShortOrCutPacksAreFaults) {
  EXPECT_EQ(PackValidator::Validate(kType, pack, 5).FirstFaultLevel, 5);
  // 204 - 10 = 194 bytes are three whole records and 41 bytes of a fourth. Only 3 levels are asked
  // for, so the cut record is the fault, not the length.
  std::vector<uint8_t> cut(pack.begin(), pack.end() - 10);
  const PackReport report = PackValidator::Validate(kType, cut, 3);
  EXPECT_EQ(report.LevelCount, 3);
  EXPECT_EQ(report.FirstFaultLevel, 4);
  EXPECT_NE(report.FirstFault.find("partial record"), std::string::npos);
  EXPECT_FALSE(PackValidator::Validate(kType, std::vector<uint8_t>{}, 1).Ok());
}

TEST(PackRulesGradient, UnevenStepsAndLoopsAreRejected) {
  const auto pack = PackGenerator::Generate(LevelType::Normal12, 1);
  std::vector<Lab> labs;
  for (const auto& c : LevelLoader::Decode(LevelType::Normal12, pack, 1).Colors) labs.push_back(ColorMath::ToLab(PackRules::ToRgb8(c)));
  ASSERT_FALSE(PackRules::CheckGradient(labs));

  // The last step four times as long as the one before.
  auto uneven = labs;
  const Lab& p = labs[9];
  const Lab& q = labs[10];
  uneven[11] = {q.L + 4 * (q.L - p.L), q.a + 4 * (q.a - p.a), q.b + 4 * (q.b - p.b)};
  const auto ratio = PackRules::CheckGradient(uneven);
  ASSERT_TRUE(ratio);
  EXPECT_NE(ratio->find("exceeds"), std::string::npos) << *ratio;

  // A hue circle that almost closes: colour 0 is nearer to colour 11 than to colour 1.
  std::vector<Lab> loop;
  for (int i = 0; i < 12; ++i) {
    // Eleven equal steps of about 30.9 degrees cover 340, which leaves only 20 degrees between
    // colour 11 and colour 0.
    const double h = (340.0 / 11 * i) * 3.14159265358979 / 180;
    loop.push_back({60, 30 * std::cos(h), 30 * std::sin(h)});
  }
  const auto nearest = PackRules::CheckGradient(loop);
  ASSERT_TRUE(nearest);
  EXPECT_NE(nearest->find("nearest"), std::string::npos) << *nearest;
}

// The colours of level 1 of a generated pack: a gradient that keeps every rule.
std::vector<ColorMath::Rgb8> GoodColours(LevelType type) {
  const auto pack = PackGenerator::Generate(type, 1);
  std::vector<ColorMath::Rgb8> colors;
  for (const auto& c : LevelLoader::Decode(type, pack, 1).Colors) colors.push_back(PackRules::ToRgb8(c));
  return colors;
}

ColorMath::Rgb8 Grey(uint8_t v) { return {v, v, v}; }

TEST(PackRulesLook, EachSpoiledLookNamesItsRule) {
  using Rule = PackRules::Rule;
  using Colours = std::vector<ColorMath::Rgb8>;
  const Colours good = GoodColours(LevelType::Normal12);
  ASSERT_TRUE(PackRules::LookFaults(PackRules::Measure(good)).empty()) << *PackRules::CheckLook(PackRules::Measure(good));
  struct Case {
    const char* what;
    Colours (*spoil)(Colours);
    Rule rule;
  } cases[] = {
      {"three greys in the middle", [](Colours c) { c[5] = Grey(120), c[6] = Grey(130), c[7] = Grey(140); return c; }, Rule::Grey},
      {"washed out",
       [](Colours c) {
         for (auto& x : c) {
           // Each channel goes three quarters of the way to the mean: 200, 100, 0 with mean 100
           // becomes 125, 100, 75.
           const int m = (x.r + x.g + x.b) / 3;
           x = {static_cast<uint8_t>((x.r + 3 * m) / 4), static_cast<uint8_t>((x.g + 3 * m) / 4),
                static_cast<uint8_t>((x.b + 3 * m) / 4)};
         }
         return c;
       },
       Rule::Chroma},
      {"three near-black tiles", [](Colours c) { c[0] = {40, 10, 60}, c[1] = {10, 40, 60}, c[2] = {60, 20, 10}; return c; },
       Rule::Lightness},
      {"lightness zig-zag",
       [](Colours c) {
         for (size_t i = 0; i < c.size(); i += 4) c[i] = {230, 200, 250};
         return c;
       },
       Rule::LightnessPath},
      {"red to green at one lightness",
       [](Colours c) {
         for (size_t i = 0; i < c.size(); ++i) {
           // t runs from 0 to 1, taking the colour from 190, 95, 60 to 110, 135, 60: red falls
           // while green rises.
           const double t = static_cast<double>(i) / (c.size() - 1);
           c[i] = {static_cast<uint8_t>(190 - 80 * t), static_cast<uint8_t>(95 + 40 * t), 60};
         }
         return c;
       },
       Rule::ColorBlind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto faults = PackRules::LookFaults(PackRules::Measure(c.spoil(good)));
    ASSERT_FALSE(faults.empty());
    // One change can break several rules, so the expected one may stand anywhere in the list.
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const auto& f) { return f.rule == c.rule; }))
        << faults.front().message;
  }
}

TEST(PackRulesLook, LightnessTurnsIgnoreRoundingWobble) {
  struct Case {
    std::vector<double> lightness;
    int32_t turns;
  } cases[] = {
      {{30, 40, 50, 60, 70}, 0},
      {{70, 60, 50, 40}, 0},
      {{30, 50, 70, 50, 30}, 1},
      {{30, 50, 40, 60, 40}, 3},
      {{50, 50.6, 50.2, 50.9, 60, 70}, 0},  // flat start wobbling below the noise
      {{40, 60, 59.5, 70}, 0},
  };
  for (const auto& c : cases) {
    std::vector<Lab> labs;
    for (double l : c.lightness) labs.push_back({l, 20, 20});
    EXPECT_EQ(PackRules::LightnessTurns(labs), c.turns) << c.lightness.size() << " values from " << c.lightness[0];
  }
}

TEST(PackRulesVariety, EndFamiliesMayRepeatOnlyAfterAWeek) {
  auto day = [](int32_t top, int32_t bottom, double l) {
    LevelLook look;
    look.Labs = {{l, 40, 0}, {60, 0, 0}, {100 - l, -40, 0}};
    look.EndFamilies = {top, bottom};
    return look;
  };
  for (int gap : {1, 3, 6, 7}) {
    SCOPED_TRACE(gap);
    std::vector<LevelLook> days;
    days.push_back(day(0, 5, 20));  // red over blue
    // The days in between never use the pair 0 and 5, and their lightness alternates so that
    // neighbours differ.
    for (int i = 1; i < gap; ++i) days.push_back(day(i, 8, i % 2 ? 60 : 30));
    days.push_back(day(5, 0, gap % 2 ? 60 : 30));  // blue over red: the same pair, turned round
    // The window ends with the new day and holds at most kVarietyDays days, so the first day is
    // still in it just when gap is below kVarietyDays.
    const auto fault = PackRules::CheckVariety(std::span(days).last(std::min<size_t>(days.size(), PackRules::kVarietyDays)));
    EXPECT_EQ(fault.has_value(), gap < PackRules::kVarietyDays) << fault.value_or("");
  }
}

TEST(PackRulesVariety, EveryHuePartShowsWithinAMonth) {
  std::array<int32_t, LevelLook::kHueSectors> lastSeen{};
  lastSeen.fill(10);
  LevelLook look;
  look.Sectors.fill(true);
  look.Sectors[4] = false;
  // Hue part 4 was last seen on day 10. It may be absent until kMonthDays - 1 days later; one day
  // more is a fault. Parts are 30 degrees wide, so number 4 is 120-150.
  EXPECT_FALSE(PackRules::CheckMonth(lastSeen, look, 10 + PackRules::kMonthDays - 1));
  const auto fault = PackRules::CheckMonth(lastSeen, look, 10 + PackRules::kMonthDays);
  ASSERT_TRUE(fault);
  EXPECT_NE(fault->find("120-150"), std::string::npos) << *fault;
  look.Sectors[4] = true;
  EXPECT_FALSE(PackRules::CheckMonth(lastSeen, look, 10 + PackRules::kMonthDays));
}

TEST(PackRulesVariety, HueFamiliesFollowTheNamedColours) {
  struct Case {
    ColorMath::Rgb8 c;
    const char* family;
  } cases[] = {
      {{230, 30, 40}, "red"}, {{255, 140, 0}, "orange"}, {{250, 220, 40}, "yellow"}, {{40, 200, 60}, "green"},
      {{0, 200, 200}, "teal"}, {{40, 90, 230}, "blue"}, {{140, 60, 220}, "violet"}, {{240, 80, 180}, "pink"},
      {{128, 126, 130}, "grey"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(PackRules::HueFamilyName(PackRules::HueFamily(c.c)), c.family)
        << int(c.c.r) << "," << int(c.c.g) << "," << int(c.c.b);
}

// Ends are compared both as they stand and turned round, and the smaller change counts, so a
// reversed gradient scores 0. b differs from a only in the lightness of its first colour, so its
// change is that one difference.
TEST(PackRulesVariety, EndsAreMatchedTheCheaperWayRound) {
  const std::vector<Lab> a{{30, 10, 10}, {50, 0, 0}, {80, -10, 20}};
  const std::vector<Lab> reversed{a.rbegin(), a.rend()};
  EXPECT_NEAR(PackRules::EndsChange(a, reversed), 0.0, 1e-12);
  const std::vector<Lab> b{{40, 10, 10}, {50, 0, 0}, {80, -10, 20}};
  EXPECT_NEAR(PackRules::EndsChange(a, b), ColorMath::DeltaE2000(a[0], b[0]), 1e-12);
}

}  // namespace
