// LevelPacksTest.cpp: the committed level packs are valid and are what the generator makes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sys/wait.h>
#include <fstream>
#include <set>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "Game/Level/ColorVision.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Level/PackGenerator.h"
#include "Game/Level/PackRules.h"
#include "Game/Level/PackValidator.h"
#include "platform/AtomicFile.h"
#include "platform/Resources.h"
#include "support/Fixtures.h"

namespace {
using namespace Game::Level;

// Checks the level packs on two paths: in process, by passing pack bytes to the validator, the
// generator and the loader, and from outside, by running the command line tool in a shell and
// reading its exit code and output. The tool tests are compiled only when TINTORIX_TOOLS_EXE is
// defined. Tests that write packs do so in temporary folders, where a pack has to exist before the
// tool reads it, so the committed packs stay as they are.
const platform::Resources& Assets() {
  static const platform::Resources resources(TINTORIX_ASSETS_DIR);
  return resources;
}

TEST(LevelPacks, EveryCommittedPackIsValidForTenYears) {
  for (LevelType t : kAllLevelTypes) {
    SCOPED_TRACE(LevelTypeMethods::FileName(t));
    const auto pack = LevelLoader::LoadAsset(Assets(), t);
    const PackReport report = PackValidator::Validate(t, pack, PackGenerator::kDefaultLevelCount);
    EXPECT_TRUE(report.Ok()) << "level " << report.FirstFaultLevel << ": " << report.FirstFault;
    // With level 1 on 1 December 2026 and a change at 6 each morning, level 3660 is due on 6
    // December 2036, so a shorter pack would run out within about ten years.
    EXPECT_GE(report.LevelCount, 3660);
    // Every level stays readable with each simulated deficiency, half of them comfortably.
    for (double share : report.CvdReadableShare) EXPECT_EQ(share, 1.0);
    for (double share : report.CvdGoodShare) EXPECT_GE(share, 0.5);
    EXPECT_GE(report.MeanChromaP10, 30);
    EXPECT_LE(report.MostGreyTiles, 2);
  }
}

TEST(LevelPacks, RegeneratingGivesTheSameBytes) {
  // A pack's first levels depend only on the seed, so a prefix of every pack is checked and
  // the smallest pack whole.
  for (LevelType t : kAllLevelTypes) {
    SCOPED_TRACE(LevelTypeMethods::FileName(t));
    const auto committed = LevelLoader::LoadAsset(Assets(), t);
    const int32_t levels = t == LevelType::Tutorial8 ? PackGenerator::kDefaultLevelCount : 60;
    const auto generated = PackGenerator::Generate(t, levels);
    // std::equal reads as many committed bytes as there are generated ones, so a shorter committed
    // pack has to stop the test here.
    ASSERT_LE(generated.size(), committed.size());
    EXPECT_TRUE(std::equal(generated.begin(), generated.end(), committed.begin()));
  }
  // Without this, a generator that ignored its seed would still pass the comparison above.
  EXPECT_NE(PackGenerator::Generate(LevelType::Normal12, 2, 1), PackGenerator::Generate(LevelType::Normal12, 2, 2));
}

TEST(LevelPacks, FirstLevelOfEveryPackLoads) {
  for (LevelType t : kAllLevelTypes) {
    const LevelData d = LevelLoader::Load(Assets(), t, 1);
    EXPECT_EQ(d.Colors.size(), static_cast<size_t>(LevelTypeMethods::ColorCount(t)));
  }
}

#ifdef TINTORIX_TOOLS_EXE
struct RunResult {
  int exitCode;
  std::string output;
};

// Runs the tool through the shell, with its error output merged into the text returned. The
// arguments go in unescaped, so callers put quotes round paths themselves. The exit code is -1 if
// the pipe could not be opened or the process did not exit normally.
RunResult RunTools(const std::string& arguments) {
  const std::string command = std::string("'") + TINTORIX_TOOLS_EXE + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, "popen failed"};
  std::string output;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  // The output is read to its end first, since closing earlier could break the pipe while the tool
  // is still writing. pclose returns a wait status, not an exit code, so the code has to be
  // unpacked.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(PacksTool, ValidatePassesOnTheCommittedPacks) {
  const auto r = RunTools(std::string("packs validate --assets '") + TINTORIX_ASSETS_DIR + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Time18"), std::string::npos) << r.output;
}

TEST(PacksTool, ValidateNamesTheFirstFaultyLevelOfEachPack) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir / "Levels");
  // A Normal15 record is 63 bytes: 45 for 15 colours of three bytes, 3 locked colours, then 15
  // start rows. Level 7 therefore begins at 63 * 6 = 378 and its locked bytes at 423.
  auto pack = PackGenerator::Generate(LevelType::Normal15, 8);
  pack[63 * 6 + 45] = pack[63 * 6 + 46];  // level 7: a locked colour listed twice
  pack[63 * 7 + 45] = pack[63 * 7 + 46];  // and level 8
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the tool opens the file.
  std::ofstream(dir / "Levels/Normal15.bin", std::ios::binary).write(reinterpret_cast<const char*>(pack.data()), pack.size());

  const auto r = RunTools("packs validate --type n15 --min-levels 8 --assets '" + dir.path().string() + "'");
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("first faulty level 7"), std::string::npos) << r.output;

  const auto missing = RunTools("packs validate --type n12 --assets '" + dir.path().string() + "'");
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.output.find("missing"), std::string::npos) << missing.output;
}

TEST(PacksTool, GenerateThenShow) {
  testing_support::TempDir dir;
  const auto gen = RunTools("packs generate --type tut8 --levels 5 --seed 7 --assets '" + dir.path().string() + "'");
  ASSERT_EQ(gen.exitCode, 0) << gen.output;
  // Each record holds 8 colours of three bytes, 2 locked colours and 8 start rows: 24 + 2 + 8 =
  // 34.
  EXPECT_EQ(std::filesystem::file_size(dir / "Levels/Tutorial8.bin"), 5u * 34);
  EXPECT_EQ(*platform::ReadWholeFile(dir / "Levels/Tutorial8.bin"),
            [] {
              const auto p = PackGenerator::Generate(LevelType::Tutorial8, 5, 7);
              return std::string(p.begin(), p.end());
            }());

  const auto show = RunTools("packs show Tutorial8 5 --plain --assets '" + dir.path().string() + "'");
  ASSERT_EQ(show.exitCode, 0) << show.output;
  const LevelData d = LevelLoader::Load(platform::Resources(dir.path()), LevelType::Tutorial8, 5);
  char hex[8];
  // Rounded, not cut: a channel stored as a float may come out just under its whole number when
  // multiplied by 255.
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<int>(std::lround(d.Colors[7].r * 255)),
                static_cast<int>(std::lround(d.Colors[7].g * 255)), static_cast<int>(std::lround(d.Colors[7].b * 255)));
  EXPECT_NE(show.output.find(hex), std::string::npos) << show.output;
  EXPECT_NE(show.output.find("locked rows 0 7"), std::string::npos) << show.output;

  EXPECT_NE(RunTools("packs show tut8 6 --assets '" + dir.path().string() + "'").exitCode, 0);
  EXPECT_NE(RunTools("packs show x12 1").exitCode, 0);
}

TEST(PacksTool, SheetShowsEachDaysColoursAsSeenByEveryEye) {
  testing_support::TempDir dir;
  ASSERT_EQ(RunTools("packs generate --type n12 --levels 6 --assets '" + dir.path().string() + "'").exitCode, 0);
  const std::string assets = " --assets '" + dir.path().string() + "'";
  const auto sheet = RunTools("packs sheet --type n12 --from 2 --days 3 -o '" + (dir / "a.png").string() + "'" + assets);
  ASSERT_EQ(sheet.exitCode, 0) << sheet.output;

  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load((dir / "a.png").c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  std::set<uint32_t> shown;
  for (int i = 0; i < w * h; ++i) shown.insert((pixels[3 * i] << 16) | (pixels[3 * i + 1] << 8) | pixels[3 * i + 2]);
  stbi_image_free(pixels);
  // Every colour of days 2 to 4 appears as it is and under each simulated deficiency; day 5's
  // do not.
  const platform::Resources resources(dir.path());
  // Counts the level's colours found in the sheet. Each is brought to 8 bits before the simulation
  // and matched exactly, so the sheet has to be drawn with the same rounding.
  auto appears = [&](int32_t level, ColorVision vision) {
    int found = 0;
    for (const auto& c : LevelLoader::Load(resources, LevelType::Normal12, level).Colors) {
      const auto rgb = SimulateColorVision(PackRules::ToRgb8(c), vision);
      found += shown.count((uint32_t{rgb.r} << 16) | (uint32_t{rgb.g} << 8) | rgb.b) > 0;
    }
    return found;
  };
  for (int32_t level : {2, 3, 4})
    for (ColorVision v : {ColorVision::Normal, ColorVision::Protanopia, ColorVision::Deuteranopia, ColorVision::Tritanopia})
      EXPECT_EQ(appears(level, v), 12) << "day " << level << " " << ColorVisionName(v);
  // The bound is not zero because a colour of day 5 may happen to match one that is shown.
  EXPECT_LT(appears(5, ColorVision::Normal), 12);

  // A date names its level (level 1 is 1 December 2026); days past the pack are refused.
  ASSERT_EQ(RunTools("packs sheet --type n12 --from 2026-12-02 --days 3 -o '" + (dir / "b.png").string() + "'" + assets).exitCode, 0);
  // 2 December is one day after level 1, so this is --from 2 again and the images must agree byte
  // for byte.
  EXPECT_EQ(*platform::ReadWholeFile(dir / "a.png"), *platform::ReadWholeFile(dir / "b.png"));
  // Three days from 5 would need levels 5, 6 and 7, one more than the pack has.
  const auto tooFar = RunTools("packs sheet --type n12 --from 5 --days 3 -o '" + (dir / "c.png").string() + "'" + assets);
  EXPECT_NE(tooFar.exitCode, 0);
  EXPECT_NE(tooFar.output.find("holds levels 1 to 6"), std::string::npos) << tooFar.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "c.png"));
  EXPECT_NE(RunTools("packs sheet --type n12 --from 2026-02-30" + assets).exitCode, 0);
  EXPECT_NE(RunTools("packs sheet --type n12 --from 0" + assets).exitCode, 0);
}
#endif

}  // namespace
