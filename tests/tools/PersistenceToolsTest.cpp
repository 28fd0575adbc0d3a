// PersistenceToolsTest.cpp: tintorix-tools results/savegame run as a support engineer would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Game/GameSaver/SavedGameSerializer.h"
#include "Game/Level/LevelLoader.h"
#include "platform/Resources.h"
#include "platform/AtomicFile.h"
#include "support/Fixtures.h"

#ifdef TINTORIX_TOOLS_EXE
namespace {

// Runs the built tool as a child process through the shell and judges it by its exit code, its
// printed text and the files it leaves behind. The fixture writes each input into a temporary
// directory of its own, Tools() runs one command line on it, and the test compares the result with
// literal text or parsed JSON. Several tests read the input again afterwards, because these
// commands must leave it unchanged. The tests are built only when the path of the executable is
// defined.
struct ToolRun {
  int exitCode;
  std::string out;  // standard output and standard error
};

// The arguments go to the shell as they are, so they must not need quoting. The redirection puts
// error messages into the same pipe as normal output, which lets one string be checked for both.
ToolRun Tools(const std::string& args) {
  std::string command = std::string(TINTORIX_TOOLS_EXE) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // The pipe is read to its end first, so the child cannot block on a full pipe while pclose()
  // waits for it. A child ended by a signal has no exit code and is reported as -1.
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class PersistenceTools : public ::testing::Test {
 protected:
  // Binary mode keeps the bytes exact for the later comparisons. The stream is a temporary, so the
  // file is flushed and closed before the path is returned and the tool opens it.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  testing_support::TempDir dir;
};

TEST_F(PersistenceTools, StatsPrintsEveryFigureAsJson) {
  // Three n12 records count and the t15 one does not. Two wins in three games give 66.7, rounded
  // to 67 percent. The loss on level 3 ends the streak, so the current one is 0 and the longest is
  // 2.
  const std::string text = "n12,1,f,20000,1,12;n12,2,f,45000,2,5,12;n12,3,l,0,4,1,2,3,4;t15,2,f,1,1,15";
  auto file = Write("results.txt", text);
  ToolRun r = Tools("results stats --file " + file + " --type n12 --level 2");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["Played"], 3);
  EXPECT_EQ(j["Win"], 2);
  EXPECT_EQ(j["WinPercent"], 67);
  EXPECT_EQ(j["CurrentStreak"], 0);
  EXPECT_EQ(j["MaxStreak"], 2);
  ASSERT_EQ(j["AttemptsDistribution"].size(), 4u);
  // One of the two wins took two attempts, hence 50 percent. Level 2, the level asked for, is that
  // win, so its row is marked as the last.
  EXPECT_EQ(j["AttemptsDistribution"][1], nlohmann::json::parse(R"({"Label":"2","Games":1,"Percent":50,"Last":true})"));
  ASSERT_EQ(j["TimeDistribution"].size(), 6u);
  // Level 2 took 45000 ms, which puts it in the row below one minute.
  EXPECT_EQ(j["TimeDistribution"][1]["Label"], "< 01:00");
  EXPECT_EQ(j["TimeDistribution"][1]["Last"], true);
  EXPECT_EQ(platform::ReadWholeFile(file), text) << "the tool must not touch the file";
}

TEST_F(PersistenceTools, ShareTextOfAWonPuzzle) {
  // The n12 text shows the values of the three attempts and no time. The t15 text shows only the
  // time: 83456 ms is 1 min 23.456 s, and the expected 01:23.4 shows that the tenths are cut off,
  // not rounded.
  auto file = Write("results.txt", "n12,123,f,83456,3,5,9,12;t15,40,f,83456,2,7,15");
  ToolRun normal = Tools("results share --file " + file + " --type n12 --level 123 --url https://example.test/play");
  EXPECT_EQ(normal.exitCode, 0);
  EXPECT_EQ(normal.out, "#tintorix - day 123 - 12 colors - 3/4:\n\n5  |  9  |  12\n\nhttps://example.test/play\n");
  ToolRun timed = Tools("results share --file " + file + " --type t15 --level 40 --url https://example.test/play");
  EXPECT_EQ(timed.out, "#tintorix - day 40 - 15 colors time:\n\n01:23.4\n\nhttps://example.test/play\n");
}

TEST_F(PersistenceTools, BadFilesAndArgumentsGiveOneLineAndFail) {
  auto good = Write("results.txt", "n12,1,f,20000,1,12;n12,2,s,0,0,0");
  // The result letter w is not one the reader accepts, so the whole file is refused.
  auto bad = Write("bad.txt", "n12,1,w,0,1,12");
  const std::string cases[] = {
      "results stats --file " + (dir / "none.txt").string() + " --type n12 --level 1",
      "results stats --file " + bad + " --type n12 --level 1",
      "results stats --file " + good + " --type N12 --level 1",
      "results stats --file " + good + " --type n12 --level one",
      "results stats --file " + good + " --type n12",
      "results share --file " + good + " --type n12 --level 2 --url u",  // not won
      "results share --file " + good + " --type n12 --level 9 --url u",  // no result
      "savegame check " + bad + " --type n12",
      "results",
  };
  for (const std::string& args : cases) {
    ToolRun r = Tools(args);
    EXPECT_NE(r.exitCode, 0) << args;
    // Both output streams are counted together, so a usage text or a second message after the
    // error would fail here.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << "\n" << r.out;
    EXPECT_TRUE(r.out.starts_with("error: ")) << args << "\n" << r.out;
  }
  EXPECT_EQ(platform::ReadWholeFile(bad), "n12,1,w,0,1,12");
}

TEST_F(PersistenceTools, SavegameCheckSaysWhyNot) {
  using Game::Board::TileSide;
  // The first offer of level 46 as the game saves it: every colour on the left, the locked
  // ones placed and on the right.
  const platform::Resources resources(TINTORIX_ASSETS_DIR);
  const auto level = Game::Level::LevelLoader::Load(resources, Game::Level::LevelType::Tutorial8, 46);
  Game::GameSaver::SavedGame g;
  g.Level = 46;
  // Each of the eight colours gets one left tile in its starting row. A locked colour also gets a
  // right tile in the row of its own index, added by the next loop.
  for (int c = 0; c < 8; ++c) {
    const bool locked = std::count(level.LockedColors.begin(), level.LockedColors.end(), c) > 0;
    g.Tiles.push_back({c, TileSide::Left, level.InitialColorOrder[c], locked});
  }
  for (int c : level.LockedColors) g.Tiles.push_back({c, TileSide::Right, c, false});
  auto file = Write("gamesave-tutorial8.json", Game::GameSaver::SavedGameSerializer::Serialize(g));
  Game::GameSaver::SavedGame ahead = g;
  // Claims two placements although only locked colours are on the right. With two of the eight
  // colours locked, six are left to place and none has been, which is the mismatch the message
  // must name.
  ahead.PlacementIdx = 2;

  ToolRun ok = Tools("savegame check " + file + " --type tut8 --level 46");
  EXPECT_EQ(ok.exitCode, 0) << ok.out;
  EXPECT_TRUE(ok.out.starts_with("restored: level 46")) << ok.out;

  // Each case pairs a command with a part of the reason it must print. For instance, n12 needs
  // twelve rows but the save fills rows 0 to 7, so row 8 is the first one missing.
  struct Case {
    std::string args, why;
  } cases[] = {
      {"savegame check " + file + " --type n12", "row 8 has no left tile"},
      {"savegame check " + Write("ahead.json", Game::GameSaver::SavedGameSerializer::Serialize(ahead)) + " --type tut8 --assets " +
           TINTORIX_ASSETS_DIR,
       "placementIdx 2 with 0 of 6 tiles placed"},
      {"savegame check " + file + " --type tut8 --level 47", "holds level 46"},
      {"savegame check " + (dir / "none.json").string() + " --type tut8", "does not exist"},
      {"savegame check " + Write("s.json", R"({"level":1})") + " --type tut8", "attemptIdx"},
  };
  for (const Case& c : cases) {
    ToolRun r = Tools(c.args);
    EXPECT_NE(r.exitCode, 0) << c.args;
    EXPECT_NE(r.out.find("not restored"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.why), std::string::npos) << r.out;
  }
}

// Every readable record of a damaged history goes into a new file the game can read; the
// damaged file itself is left as it is.
TEST_F(PersistenceTools, RepairKeepsEveryReadableRecordInANewFile) {
  // Five records, of which the first and third are readable. The second has an unknown result
  // letter, the fourth is garbage with a terminal escape, and the fifth lists five values after a
  // count of 4.
  const std::string damaged = "n12,1,f,40000,2,5,12;n12,2,w,0,0,0;t15,3,s,0,0,0;\x1b[31mgarbage;n12,4,l,9,4,3,4,5,6,7";
  auto file = Write("results.txt.unreadable-20261220T100000Z", damaged);
  ToolRun r = Tools("results repair " + file);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(platform::ReadWholeFile(file), damaged) << "the damaged file is left alone";
  EXPECT_EQ(platform::ReadWholeFile(file + ".repaired"), "n12,1,f,40000,2,5,12;t15,3,s,0,0,0");
  EXPECT_NE(r.out.find("2 of 5"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "damaged text is shown escaped";
  // The new file is never written over.
  ToolRun again = Tools("results repair " + file);
  // The first run has already created the .repaired file, so the same command must now refuse.
  EXPECT_NE(again.exitCode, 0);
  EXPECT_NE(again.out.find("exists"), std::string::npos) << again.out;
  // An explicit output path avoids that clash, since this test's directory holds no results.txt
  // yet.
  ToolRun chosen = Tools("results repair " + file + " --out " + (dir / "results.txt").string());
  ASSERT_EQ(chosen.exitCode, 0) << chosen.out;
  EXPECT_EQ(platform::ReadWholeFile(dir / "results.txt"), "n12,1,f,40000,2,5,12;t15,3,s,0,0,0");
}

}  // namespace
#endif
