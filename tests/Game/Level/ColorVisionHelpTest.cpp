// ColorVisionHelpTest.cpp: the colour-vision help never shows a level worse, keeps the order, and
// lifts many more levels of the shipped packs to the normal-vision minimum.
#include <gtest/gtest.h>

#include <set>

#include "Game/Level/ColorVisionHelp.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Level/PackRules.h"
#include "Game/Level/PackValidator.h"
#include "platform/Resources.h"

namespace {
using namespace Game::Level;
using ColorVisionHelp::Help;

std::vector<ColorMath::Rgb8> Colors(LevelType t, int32_t level) {
  static const platform::Resources resources(TINTORIX_ASSETS_DIR);
  const auto pack = LevelLoader::LoadAsset(resources, t);
  std::vector<ColorMath::Rgb8> out;
  for (const auto& c : LevelLoader::Decode(t, pack, level).Colors) out.push_back(PackRules::ToRgb8(c));
  return out;
}

double WorstServed(std::span<const ColorMath::Rgb8> colors, Help help) {
  double worst = 1e9;
  for (ColorVision vision : ColorVisionHelp::Served(help)) worst = std::min(worst, ColorVisionHelp::SmallestStepSeen(colors, vision));
  return worst;
}

TEST(ColorVisionHelp, NoHelpAndTheZeroShearLeaveColoursAlone) {
  const auto colors = Colors(LevelType::Normal12, 1);
  EXPECT_EQ(ColorVisionHelp::Show(colors, Help::None), colors);
  for (const auto& c : colors) EXPECT_EQ(ColorVisionHelp::Transform(c, Help::RedGreen, {}), c);
  EXPECT_EQ(ColorVisionHelp::Candidates().front(), ColorVisionHelp::Shear{}) << "no shear comes first and wins ties";
  EXPECT_EQ(ColorVisionHelp::Candidates().size(), 49u);
}

TEST(ColorVisionHelp, TheHelpNeverShowsALevelWorseAndKeepsItsColoursApart) {
  for (LevelType t : kAllLevelTypes)
    for (int32_t level : {1, 2, 21, 100, 365}) {
      SCOPED_TRACE(std::string(LevelTypeMethods::FileName(t)) + " level " + std::to_string(level));
      const auto colors = Colors(t, level);
      for (Help help : {Help::RedGreen, Help::BlueYellow}) {
        const auto shown = ColorVisionHelp::Show(colors, help);
        ASSERT_EQ(shown.size(), colors.size());
        EXPECT_GE(WorstServed(shown, help), WorstServed(colors, help) - 1e-9);
        // A shear of determinant 1: the colours stay as many as they were.
        std::set<std::tuple<int, int, int>> distinct;
        for (const auto& c : shown) distinct.insert({c.r, c.g, c.b});
        EXPECT_EQ(distinct.size(), colors.size());
      }
    }
}

TEST(ColorVisionHelp, TheHelpAtLeastDoublesTheTutorialLevelsThatMeetTheNormalVisionMinimum) {
  // The tutorial pack is the quickest to measure whole; the table over every pack comes from
  // `tintorix-tools packs color-vision`.
  static const platform::Resources resources(TINTORIX_ASSETS_DIR);
  const auto pack = LevelLoader::LoadAsset(resources, LevelType::Tutorial8);
  const std::span<const uint8_t> first(pack.data(), static_cast<size_t>(LevelTypeMethods::RecordSize(LevelType::Tutorial8)) * 365);
  const ColorVisionReport r = PackValidator::MeasureColorVision(LevelType::Tutorial8, first);
  ASSERT_EQ(r.LevelCount, 365);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_GE(r.SmallestWith[k], r.SmallestWithout[k]);
    EXPECT_GT(r.ApartWith[k], 2 * r.ApartWithout[k]) << "vision " << k;
  }
}

}  // namespace
