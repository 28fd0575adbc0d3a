// LevelLoaderTest.cpp: record offsets, byte decoding and the bounds of a pack.
#include <gtest/gtest.h>

#include <fstream>

#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"
#include "platform/Resources.h"
#include "support/Fixtures.h"

namespace {
using namespace Game::Level;

// A pack whose record n holds the byte pattern n*7+k at position k, so every field tells
// which record and which offset it was read from.
std::vector<uint8_t> PatternPack(LevelType type, int levels) {
  const int size = LevelTypeMethods::RecordSize(type);
  std::vector<uint8_t> pack;
  // Records count from 1 like level numbers, so level n starts with the byte n * 7. The cast keeps
  // the low eight bits when a sum passes 255.
  for (int n = 1; n <= levels; ++n)
    for (int k = 0; k < size; ++k) pack.push_back(static_cast<uint8_t>(n * 7 + k));
  return pack;
}

TEST(LevelLoader, RecordOffsetsFollowTheRecordSize) {
  struct Case {
    LevelType type;
    int level;
    // The offset is (level - 1) times the record size: Tutorial8 level 10 starts at 9 * 34 = 306,
    // Time18 level 3 at 2 * 75 = 150.
    size_t offset;
  } cases[] = {
      {LevelType::Normal12, 1, 0}, {LevelType::Normal15, 2, 63}, {LevelType::Tutorial8, 10, 306},
      {LevelType::Time18, 3, 150},
  };
  for (const auto& c : cases) {
    // Twelve records cover the highest level in the table, 10.
    const auto pack = PatternPack(c.type, 12);
    const LevelData d = LevelLoader::Decode(c.type, pack, c.level);
    const int colors = LevelTypeMethods::ColorCount(c.type), locked = LevelTypeMethods::LockedColorCount(c.type);
    SCOPED_TRACE(LevelTypeMethods::GetId(c.type) + " level " + std::to_string(c.level));
    EXPECT_EQ(d.LevelType, c.type);
    // The sizes are asserted, not just expected, because the checks below index into these
    // vectors.
    ASSERT_EQ(d.Colors.size(), static_cast<size_t>(colors));
    ASSERT_EQ(d.LockedColors.size(), static_cast<size_t>(locked));
    ASSERT_EQ(d.InitialColorOrder.size(), static_cast<size_t>(colors));
    // A record holds three bytes per colour, then the locked bytes, then one start-order byte per
    // colour. For Normal15 level 2 that is bytes 63 to 107, 108 to 110 and 111 to 125. Checking
    // the first and last entries pins the borders between the blocks.
    EXPECT_EQ(d.Colors[0].r, pack[c.offset] / 255.0f);
    EXPECT_EQ(d.Colors[colors - 1].b, pack[c.offset + 3 * colors - 1] / 255.0f);
    EXPECT_EQ(d.LockedColors[0], pack[c.offset + 3 * colors]);
    EXPECT_EQ(d.InitialColorOrder[0], pack[c.offset + 3 * colors + locked]);
    EXPECT_EQ(d.InitialColorOrder.back(), pack[c.offset + 4 * colors + locked - 1]);
  }
}

TEST(LevelLoader, BytesAreUnsignedAndFullScaleIsExactlyOne) {
  std::vector<uint8_t> pack(LevelTypeMethods::RecordSize(LevelType::Tutorial8), 0);
  pack[0] = 255, pack[1] = 0, pack[2] = 128;
  // Eight colours take bytes 0 to 23, so the locked block starts at 24 and, being two bytes long,
  // ends before the start order at 26. Read as a signed byte, 200 would come out as -56.
  pack[24] = 200;  // a locked byte above 127
  pack[26] = 255;  // a start-order byte: read, not validated
  const LevelData d = LevelLoader::Decode(LevelType::Tutorial8, pack, 1);
  EXPECT_EQ(d.Colors[0].r, 1.0f);
  EXPECT_EQ(d.Colors[0].g, 0.0f);
  EXPECT_FLOAT_EQ(d.Colors[0].b, 128 / 255.0f);
  // The record stores no alpha; decoding has to fill in full opacity.
  for (const auto& c : d.Colors) EXPECT_EQ(c.a, 1.0f);
  EXPECT_EQ(d.LockedColors[0], 200);
  EXPECT_EQ(d.InitialColorOrder[0], 255);
}

TEST(LevelLoader, ShortPackHoldsOnlyWholeRecords) {
  const auto pack = PatternPack(LevelType::Normal18, 10);
  ASSERT_EQ(pack.size(), 750u);
  EXPECT_NO_THROW(LevelLoader::Decode(LevelType::Normal18, pack, 10));
  // Level 11 would start at byte 750, just past the end, and level 0 would start 75 bytes before
  // the pack. Both directions must throw.
  for (int level : {11, 0, -1, -100000, 2147483647}) {
    SCOPED_TRACE(level);
    EXPECT_THROW(LevelLoader::Decode(LevelType::Normal18, pack, level), std::out_of_range);
  }
  // One byte short of the last record.
  std::vector<uint8_t> cut(pack.begin(), pack.end() - 1);
  // Level 10 needs bytes 675 to 749, and the cut pack ends at 748. Its start is still inside, so
  // the check has to cover the record's end.
  EXPECT_THROW(LevelLoader::Decode(LevelType::Normal18, cut, 10), std::out_of_range);
  EXPECT_THROW(LevelLoader::Decode(LevelType::Normal18, std::vector<uint8_t>{}, 1), std::out_of_range);
}

TEST(LevelLoader, HugeShapesAndLevelNumbersAreOutsideThePackNotAWrappedOffset) {
  // The end offset of such a record does not fit 64 bits; it must not wrap back into the pack.
  const std::vector<uint8_t> pack(64, 7);
  // The last two arguments replace the type's colour and locked counts. Here a record is about 5 *
  // 2^31 bytes, and 2^31 of them pass 2^64.
  EXPECT_THROW(LevelLoader::Decode(LevelType::Normal12, pack, INT32_MAX, INT32_MAX, INT32_MAX), std::out_of_range);
  // This end offset lies just below 2^64. Held in a signed 64-bit number it would be negative and
  // seem to fit in the 64-byte pack.
  EXPECT_THROW(LevelLoader::Decode(LevelType::Normal12, pack, INT32_MAX - 1, INT32_MAX, 0), std::out_of_range);
  EXPECT_THROW(LevelLoader::Decode(LevelType::Normal18, pack, INT32_MAX), std::out_of_range);
  // Subtracting 1 from INT32_MIN overflows an int, so the level has to be widened or rejected
  // before the offset is computed.
  EXPECT_THROW(LevelLoader::Decode(LevelType::Normal18, pack, INT32_MIN), std::out_of_range);
  // An empty record shape fits anywhere and decodes to nothing.
  EXPECT_TRUE(LevelLoader::Decode(LevelType::Normal12, pack, INT32_MAX, 0, 0).Colors.empty());
}

TEST(LevelLoader, SameSizeTypesShareTheLayout) {
  const auto pack = PatternPack(LevelType::Normal12, 3);
  const LevelData normal = LevelLoader::Decode(LevelType::Normal12, pack, 2);
  const LevelData timed = LevelLoader::Decode(LevelType::Time12, pack, 2);
  EXPECT_EQ(normal.Colors, timed.Colors);
  EXPECT_EQ(normal.LockedColors, timed.LockedColors);
  EXPECT_EQ(normal.InitialColorOrder, timed.InitialColorOrder);
  // The bytes are the same for both types, so the type in the result can only come from the
  // argument.
  EXPECT_EQ(timed.LevelType, LevelType::Time12);
}

TEST(LevelLoader, UnknownTypeIsNotSupported) {
  const auto pack = PatternPack(LevelType::Normal12, 3);
  try {
    // The message is checked as well as the type, hence the try block. An out_of_range would not
    // match the handler, so the type must be rejected before the bounds matter.
    LevelLoader::Decode(static_cast<LevelType>(7), pack, 1);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Not supported");
  }
}

TEST(LevelLoader, LoadsThroughResourcesAndReportsMissingPacks) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir / "Levels");
  const auto pack = PatternPack(LevelType::Time15, 4);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load reads it. Binary mode keeps bytes equal to a newline unchanged on Windows.
  std::ofstream(dir / "Levels/Time15.bin", std::ios::binary).write(reinterpret_cast<const char*>(pack.data()), pack.size());
  const platform::Resources resources(dir.path());

  const LevelData d = LevelLoader::Load(resources, LevelType::Time15, 4);
  // Level 4 starts at 63 * 3 = 189 and its 15 colours take 45 bytes, so the first locked byte is
  // at 234 and holds 4 * 7 + 45 = 73.
  EXPECT_EQ(d.LockedColors[0], pack[63 * 3 + 45]);
  EXPECT_THROW(LevelLoader::Load(resources, LevelType::Time15, 5), std::out_of_range);
  // A missing file gives runtime_error and a level past the end gives out_of_range. Neither
  // derives from the other, so callers can tell them apart.
  EXPECT_THROW(LevelLoader::Load(resources, LevelType::Normal15, 1), std::runtime_error);
}

class LevelLoaderInRuntime : public testing_support::RuntimeFixture {};

TEST_F(LevelLoaderInRuntime, UsesTheRuntimesResources) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir / "Levels");
  const auto pack = PatternPack(LevelType::Tutorial8, 2);
  std::ofstream(dir / "Levels/Tutorial8.bin", std::ios::binary).write(reinterpret_cast<const char*>(pack.data()), pack.size());
  platform::Resources resources(dir.path());
  // The overloads below take no resources argument, so the service must be set before they are
  // called.
  runtime.SetService(&resources);
  EXPECT_EQ(LevelLoader::LoadAsset(LevelType::Tutorial8), pack);
  // The start order closes the record and level 2 is the last one, so its last entry is the last
  // byte of the file.
  EXPECT_EQ(LevelLoader::Load(LevelType::Tutorial8, 2).InitialColorOrder.back(), pack.back());
}

}  // namespace
