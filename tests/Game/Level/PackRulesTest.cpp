// PackRulesTest.cpp: the validator finds each kind of faulty level and names the first.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Level/PackGenerator.h"
#include "Game/Level/PackRules.h"
#include "Game/Level/PackValidator.h"

namespace {
using namespace Game::Level;
using ColorMath::Lab;

constexpr LevelType kType = LevelType::Normal12;
constexpr int kRecord = 51;
constexpr int kLocked = 36;  // offset of the locked bytes in a record
constexpr int kOrder = 39;   // offset of the start order

class PackRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pack = PackGenerator::Generate(kType, 4);
    ASSERT_TRUE(PackValidator::Validate(kType, pack, 4).Ok());
  }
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
         for (int x = 0; x < 12; ++x)
           if (r[kOrder + x] == u) std::swap(r[kOrder + x], r[kOrder + u]);
         r[kLocked] = static_cast<uint8_t>(u);
       },
       "first row is not locked"},
      {"unlocked colour in place",
       [](uint8_t* r) {
         const int m = r[kLocked + 2];
         const int u = m == 5 ? 6 : 5;
         for (int x = 0; x < 12; ++x)
           if (r[kOrder + x] == u) std::swap(r[kOrder + x], r[kOrder + u]);
       },
       "starts in its correct row"},
      {"colours too close", [](uint8_t* r) { r[5 * 3] = r[4 * 3], r[5 * 3 + 1] = r[4 * 3 + 1], r[5 * 3 + 2] = r[4 * 3 + 2]; }, "below 5"},
      {"same gradient as the day before", [](uint8_t* r) { std::copy(r - kRecord, r - kRecord + 36, r); }, "day before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.spoil(Record(3));
    const PackReport report = Check();
    EXPECT_EQ(report.FirstFaultLevel, 3);
    EXPECT_NE(report.FirstFault.find(c.message), std::string::npos) << report.FirstFault;
  }
}

TEST_F(PackRulesTest, FirstOfSeveralFaultsIsReported) {
  Record(4)[kLocked] = Record(4)[kLocked + 1];
  Record(2)[kOrder + 1] = Record(2)[kOrder + 2];
  const PackReport report = Check();
  EXPECT_EQ(report.FaultCount, 2);
  EXPECT_EQ(report.FirstFaultLevel, 2);
}

TEST_F(PackRulesTest, ShortOrCutPacksAreFaults) {
  EXPECT_EQ(PackValidator::Validate(kType, pack, 5).FirstFaultLevel, 5);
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
    const double h = (340.0 / 11 * i) * 3.14159265358979 / 180;
    loop.push_back({60, 30 * std::cos(h), 30 * std::sin(h)});
  }
  const auto nearest = PackRules::CheckGradient(loop);
  ASSERT_TRUE(nearest);
  EXPECT_NE(nearest->find("nearest"), std::string::npos) << *nearest;
}

TEST(PackRulesVariety, EndsAreMatchedTheCheaperWayRound) {
  const std::vector<Lab> a{{30, 10, 10}, {50, 0, 0}, {80, -10, 20}};
  const std::vector<Lab> reversed{a.rbegin(), a.rend()};
  EXPECT_NEAR(PackRules::EndsChange(a, reversed), 0.0, 1e-12);
  const std::vector<Lab> b{{40, 10, 10}, {50, 0, 0}, {80, -10, 20}};
  EXPECT_NEAR(PackRules::EndsChange(a, b), ColorMath::DeltaE2000(a[0], b[0]), 1e-12);
}

}  // namespace
