// LevelTypeMethodsTest.cpp: ids, labels, pack names and their failures.
#include <gtest/gtest.h>

#include "Game/Level/LevelTypeMethods.h"

namespace {
using Game::Level::LevelType;
using Game::Level::LevelTypeMethods;

// Holds the expected properties of the seven level types in one table and runs each row through
// the lookups, including the way back from id to type. The record sizes follow from the other
// columns: three bytes per colour, one per locked colour and one start row per colour, so 12
// colours give 36 + 3 + 12 = 51. Further tests feed in ids and enum values outside the table and
// pin down what the lookups do then.
TEST(LevelTypeMethods, TableOfTheSevenTypes) {
  struct Row {
    LevelType type;
    const char *id, *label, *fileName;
    bool time;
    int colors, locked, recordSize;
  } rows[] = {
      {LevelType::Tutorial8, "tut8", "Tutorial", "Tutorial8", false, 8, 2, 34},
      {LevelType::Normal12, "n12", "12 colors", "Normal12", false, 12, 3, 51},
      {LevelType::Normal15, "n15", "15 colors", "Normal15", false, 15, 3, 63},
      {LevelType::Normal18, "n18", "18 colors", "Normal18", false, 18, 3, 75},
      {LevelType::Time12, "t12", "12 colors time", "Time12", true, 12, 3, 51},
      {LevelType::Time15, "t15", "15 colors time", "Time15", true, 15, 3, 63},
      {LevelType::Time18, "t18", "18 colors time", "Time18", true, 18, 3, 75},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(LevelTypeMethods::GetId(r.type), r.id);
    EXPECT_EQ(LevelTypeMethods::GetLabel(r.type), r.label);
    EXPECT_EQ(LevelTypeMethods::FileName(r.type), r.fileName);
    EXPECT_EQ(LevelTypeMethods::IsTime(r.type), r.time);
    EXPECT_EQ(LevelTypeMethods::IsTutorial(r.type), r.type == LevelType::Tutorial8);
    EXPECT_EQ(LevelTypeMethods::RecordSize(r.type), r.recordSize);
    EXPECT_EQ(LevelTypeMethods::ColorCount(r.type), r.colors);
    EXPECT_EQ(LevelTypeMethods::LockedColorCount(r.type), r.locked);
    EXPECT_EQ(LevelTypeMethods::FromId(r.id), r.type);
  }
  // The last type is number 6, which makes 7 the first value past the end, as tried below.
  EXPECT_EQ(static_cast<int>(LevelType::Time18), 6);
}

TEST(LevelTypeMethods, FromIdIsExact) {
  for (const char* bad : {"N12", "tut8 ", " n12", "", "n1", "Normal12", "tut8\n"}) {
    SCOPED_TRACE(bad);
    // Caught by hand because the message is checked as well as the exception's type.
    try {
      LevelTypeMethods::FromId(bad);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Not supported");
    }
  }
}

TEST(LevelTypeMethods, ValuesOutsideTheSevenAreNotSupported) {
  for (int v : {-1, 7, 100}) {
    const auto t = static_cast<LevelType>(v);
    SCOPED_TRACE(v);
    // IsTutorial answers false for a value that is no type, where the other lookups here throw.
    EXPECT_FALSE(LevelTypeMethods::IsTutorial(t));
    EXPECT_THROW(LevelTypeMethods::IsTime(t), std::invalid_argument);
    EXPECT_THROW(LevelTypeMethods::GetId(t), std::invalid_argument);
    EXPECT_THROW(LevelTypeMethods::GetLabel(t), std::invalid_argument);
    EXPECT_THROW(LevelTypeMethods::FileName(t), std::invalid_argument);
  }
}

}  // namespace
