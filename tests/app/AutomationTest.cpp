// AutomationTest.cpp: the command parser, the driver against a live runtime, and the game
// binary run through a script.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/Automation.h"
#include "app/CommandSource.h"
#include "platform/Ui.h"
#include "support/Fixtures.h"

using namespace platform;
using app::Command;
using app::ParseCommand;
using testing_support::RuntimeFixture;

namespace {

// Blanks around a command and a trailing carriage return are accepted, so scripts with Windows
// line ends work, while blanks inside a path are kept. "key escape" and "key back" give the same
// command.
TEST(ParseCommandTest, AcceptsEveryCommandAndRejectsBadArguments) {
  struct Ok {
    const char* line;
    Command::Kind kind;
  } good[] = {
      {"wait 0.5", Command::Kind::Wait},        {"frames 3", Command::Kind::Frames},
      {"  tap 10 20.5  ", Command::Kind::Tap},  {"tap-object Canvas/Button", Command::Kind::TapObject},
      {"key back", Command::Kind::KeyBack},     {"screenshot out dir/a b.png", Command::Kind::Screenshot},
      {"dump", Command::Kind::Dump},            {"quit\r", Command::Kind::Quit},
      {"key escape", Command::Kind::KeyBack},   {"key up", Command::Kind::Key},
      {"key shift-tab", Command::Kind::Key},    {"key 7", Command::Kind::Key},
      {"history-export", Command::Kind::HistoryExport}, {"history-import tintorix-1-AB CD", Command::Kind::HistoryImport},
  };
  for (auto& c : good) {
    auto p = ParseCommand(c.line);
    ASSERT_TRUE(p.command) << c.line << ": " << p.error;
    EXPECT_EQ(p.command->kind, c.kind) << c.line;
  }
  EXPECT_EQ(ParseCommand("screenshot out dir/a b.png").command->argument, "out dir/a b.png");
  EXPECT_DOUBLE_EQ(ParseCommand("wait 0.5").command->seconds, 0.5);
  EXPECT_EQ(ParseCommand("tap 10 20.5").command->point, (Vec2{10, 20.5f}));
  EXPECT_EQ(ParseCommand("key tab").command->key, Key::Tab);
  EXPECT_EQ(ParseCommand("key 3").command->key, Key::Digit3);
  // Words are case-sensitive, numbers must use up their whole argument ("2s" and "1.5" frames
  // fail), and surplus arguments are refused. The digit keys stop at 7, so 0 and 8 are both
  // rejected.
  for (const char* bad : {"wait", "wait -1", "wait nan", "wait 1e9", "wait 2s", "frames 1.5", "frames -2",
                          "frames 99999999999", "tap 1", "tap a b", "tap 1 2 3", "tap-object", "key", "key home", "key 8", "key 0", "key up down", "key UP",
                          "screenshot", "dump now", "hop", "TAP 1 2",
                          // beyond the float range: the point would be infinite
                          "tap 1e39 0", "tap 0 -3.5e38"}) {
    auto p = ParseCommand(bad);
    EXPECT_FALSE(p.command) << bad;
    EXPECT_FALSE(p.error.empty()) << bad;
  }
  EXPECT_TRUE(ParseCommand("").blank());
  EXPECT_TRUE(ParseCommand("   # a comment").blank());
}

// Compares the parsed commands, not the text, so the printed form may differ from the input but
// must lose nothing. The hard values are 0.1, which has no exact binary form, 1e-45, which rounds
// to the smallest float above zero, and a path that begins with a carriage return.
TEST(ParseCommandTest, EveryAcceptedCommandPrintsBackToItself) {
  for (const char* line : {"wait 0.1", "wait 86400", "frames 0", "frames 10000000", "tap 0.1 719.99",
                           "tap -3.4e38 1e-45", "tap-object Canvas/Button", "key back",
                           "key enter", "key shift-tab", "key 1", "screenshot out dir/a b.png", "screenshot \rodd", "dump", "quit", "history-export",
                           "history-import tintorix-1-AAAA"}) {
    auto p = ParseCommand(line);
    ASSERT_TRUE(p.command) << line << ": " << p.error;
    std::string printed = app::FormatCommand(*p.command);
    auto again = ParseCommand(printed);
    ASSERT_TRUE(again.command) << line << " printed as " << printed << ": " << again.error;
    EXPECT_EQ(*again.command, *p.command) << line << " printed as " << printed;
  }
  EXPECT_EQ(app::FormatCommand(*ParseCommand("  tap 10   20.5 ").command), "tap 10 20.5");
}

// One green button with a label that fills it, on a 720 by 1280 canvas. The tests send commands
// through Run(), which reads the answers back from `out`; `clicks` shows whether a tap arrived.
class AutomationTest : public RuntimeFixture {
 protected:
  AutomationTest() : automation(runtime, nullptr, nullptr, out) {
    auto& root = Create("Canvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().referenceResolution = {720, 1280};
    Create("EventSystem").AddComponent<EventSystem>();
    auto& b = root.CreateChild("Button");
    auto& rt = b.AddComponent<RectTransform>();
    rt.anchoredPosition = {100, 200};  // centre at (460, 440) on screen
    rt.sizeDelta = {200, 100};
    b.AddComponent<Image>().color = {0, 1, 0, 1};
    b.AddComponent<Button>().onClick = [this] { ++clicks; };
    auto& label = b.CreateChild("Label");
    label.AddComponent<RectTransform>().Stretch();
    label.AddComponent<Text>().text = "Go";
  }
  // Runs the line and the frames the driver asks for; the answers given.
  std::vector<std::string> Run(const std::string& line) {
    // Drops the answers of earlier commands, so the result holds those of this line alone.
    out.str("");
    automation.Submit(line);
    // The guard ends the loop after 100000 frames, so a command that fails to finish shows up as a
    // missing answer and not as a hang. A command that is complete once submitted steps no frame
    // at all.
    for (int guard = 0; automation.busy() && guard < 100000; ++guard) {
      runtime.Step(1.0f / 60);
      automation.AfterFrame(1.0f / 60);
    }
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Declared before the driver, which is constructed with it.
  std::ostringstream out;
  app::Automation automation;
  int clicks = 0;
};

TEST_F(AutomationTest, EachCommandAnswersOneLine) {
  uint64_t before = runtime.time().frameCount;
  EXPECT_EQ(Run("wait 0.5"), (std::vector<std::string>{"ok"}));
  // Half a second at sixty frames a second is 30 frames. "frames 0" then adds none and "frames 4"
  // adds four, which gives the 34 below.
  EXPECT_EQ(runtime.time().frameCount - before, 30u);
  EXPECT_EQ(Run("frames 0"), (std::vector<std::string>{"ok"}));
  EXPECT_EQ(Run("frames 4"), (std::vector<std::string>{"ok"}));
  EXPECT_EQ(runtime.time().frameCount - before, 34u);
  before = runtime.time().frameCount;
  auto err = Run("jump 3");
  ASSERT_EQ(err.size(), 1u);
  EXPECT_EQ(err[0].rfind("error: ", 0), 0u);
  EXPECT_EQ(runtime.time().frameCount, before) << "an error changes nothing";
  EXPECT_EQ(Run("# nothing"), std::vector<std::string>{});
  EXPECT_EQ(Run("screenshot x.png"), (std::vector<std::string>{"error: screenshots are not available"}));
  EXPECT_EQ(Run("quit"), (std::vector<std::string>{"ok"}));
  // The command leaves a request on the runtime; the test itself goes on.
  EXPECT_TRUE(runtime.quitRequested());
}

// What a driver sends comes back in an error answer cut short and with its odd bytes escaped,
// and a line beyond the limit is refused as a whole.
TEST_F(AutomationTest, ErrorAnswersAreCutAndEscapedAndOverlongLinesRefused) {
  auto longPath = Run("tap-object " + std::string(1 << 20, 'x'));
  ASSERT_EQ(longPath.size(), 1u);
  EXPECT_EQ(longPath[0].rfind("error: ", 0), 0u);
  EXPECT_LT(longPath[0].size(), 400u) << "the answer echoes the whole input";
  // 0xff cannot occur in valid UTF-8, and 0x1b followed by [31m would turn a terminal's text red.
  // The answer must show the escape byte as the four characters \x1b.
  auto odd = Run("tap-object Canvas/\xff\x1b[31mred");
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].find('\x1b'), std::string::npos) << odd[0];
  EXPECT_EQ(odd[0].find('\xff'), std::string::npos) << odd[0];
  EXPECT_NE(odd[0].find("\\x1b"), std::string::npos) << odd[0];
  // With its trailing blanks trimmed this would be a valid "frames 1", so it is the raw length
  // that gets it refused.
  auto overlong = Run("frames 1" + std::string(app::CommandSource::kMaxLineBytes, ' '));
  ASSERT_EQ(overlong.size(), 1u);
  EXPECT_NE(overlong[0].find("longer than"), std::string::npos) << overlong[0].substr(0, 80);
}

TEST(CommandSourceTest, AScriptLineBeyondTheLimitIsAClearError) {
  testing_support::TempDir dir;
  const size_t tooLong = app::CommandSource::kMaxLineBytes + 100;
  std::ofstream(dir / "script.txt") << "frames 1\n" << std::string(tooLong, 'x') << "\nquit\n";
  std::string error;
  EXPECT_FALSE(app::CommandSource::FromFile(dir / "script.txt", error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;
  // Standard input: the long line is cut at the limit (and refused when run); the next one follows.
  std::istringstream in(std::string(tooLong, 'x') + "\nquit\n");
  auto source = app::CommandSource::FromStream(in);
  auto first = source.Next(true);
  ASSERT_TRUE(first);
  // The cut line may keep one byte beyond the limit, which is enough for it still to be recognised
  // as too long when it is run.
  EXPECT_LE(first->size(), app::CommandSource::kMaxLineBytes + 1);
  EXPECT_EQ(source.Next(true), "quit");
  // The reader thread reads on to the stream's end: the stream may go only once it has let go.
  EXPECT_EQ(source.Next(true), std::nullopt);
}

TEST_F(AutomationTest, TapsReachButtonsByPointAndByPath) {
  EXPECT_EQ(Run("tap 460 440"), (std::vector<std::string>{"ok"}));
  EXPECT_EQ(clicks, 1);
  // A tap that hits nothing is still answered "ok": the answer says that the tap was made, not
  // that an object took it.
  EXPECT_EQ(Run("tap 10 10"), (std::vector<std::string>{"ok"}));
  EXPECT_EQ(clicks, 1);
  // The part before the colon names the scene, here the fixture's "Test"; the other paths do
  // without it.
  EXPECT_EQ(Run("tap-object Test:Canvas/Button"), (std::vector<std::string>{"ok"}));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Run("tap-object Canvas/Button/Label"), (std::vector<std::string>{"ok"}));
  EXPECT_EQ(clicks, 3) << "a tap on a child reaches the button";
  EXPECT_EQ(Run("tap-object Canvas/Missing"), (std::vector<std::string>{"error: no object at Canvas/Missing"}));
  EXPECT_EQ(Run("tap 5000 10"), (std::vector<std::string>{"error: the point lies outside the screen"}));
  runtime.FindPath("Canvas/Button")->SetActive(false);
  EXPECT_EQ(Run("tap-object Canvas/Button"), (std::vector<std::string>{"error: Canvas/Button is not active"}));
  EXPECT_EQ(clicks, 3);
}

TEST_F(AutomationTest, DumpListsActiveObjectsWithRectangleColourAndText) {
  auto lines = Run("dump");
  ASSERT_EQ(lines.size(), 1u);
  auto doc = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(doc["scenes"], nlohmann::json::array({"Test"}));
  nlohmann::json button, label;
  for (auto& o : doc["objects"]) {
    if (o["path"] == "Canvas/Button") button = o;
    if (o["path"] == "Canvas/Button/Label") label = o;
  }
  // Left, top, width and height in screen coordinates, with y running down. The centre is (460,
  // 440) and the size 200 by 100, so the corner is at 460 - 100 = 360 and 440 - 50 = 390.
  EXPECT_EQ(button["rect"], nlohmann::json::array({360.0, 390.0, 200.0, 100.0}));
  EXPECT_EQ(button["color"], nlohmann::json::array({0.0, 1.0, 0.0, 1.0}));
  EXPECT_EQ(label["text"], "Go");
  runtime.FindPath("Canvas/Button")->SetActive(false);
  EXPECT_EQ(Run("dump")[0].find("Canvas/Button"), std::string::npos);
}

// A window's step after a rest stands for the frame periods slept through: "frames N" counts
// periods, so it lasts as long as at the frame cap, and ends on the step that reaches N.
TEST_F(AutomationTest, FramesCountThePeriodsALongStepStoodFor) {
  out.str("");
  automation.Submit("frames 10");
  // The driver is called without stepping the runtime, so the periods passed here are all it can
  // count. Four of the ten remain after this call; the next brings six and ends the command, and
  // the two left over are not waited for.
  automation.AfterFrame(6.0f / 60, 6);
  EXPECT_TRUE(automation.busy()) << "six of ten";
  EXPECT_EQ(out.str(), "");
  automation.AfterFrame(6.0f / 60, 6);
  EXPECT_FALSE(automation.busy());
  EXPECT_EQ(out.str(), "ok\n");
}

TEST_F(AutomationTest, DumpReportsTheLongestFrameSinceThePreviousDump) {
  // Every call runs a dump and so restarts the measurement. The result has to be kept in `t` to
  // check several values of the same interval.
  auto timing = [&] { return nlohmann::json::parse(Run("dump")[0])["timing"]; };
  EXPECT_EQ(timing()["frames"], 0);
  runtime.Step(1.0f / 60);
  automation.RecordFrameWallTime(0.004, 0.0005);
  runtime.Step(1.0f / 60);
  // Read between the step and its record, so it is the number of the frame that the 25 ms belong
  // to.
  const auto longFrame = runtime.time().frameCount;
  automation.RecordFrameWallTime(0.025, 0.0001, true);
  runtime.Step(1.0f / 60);
  automation.RecordFrameWallTime(0.002, 0.0);
  runtime.Step(6.0f / 60);
  automation.RecordFrameWallTime(0.001, 0.0, false, 6);  // a window's step after a rest
  auto t = timing();
  // Three ordinary steps and one that stands for six periods: 1 + 1 + 1 + 6 = 9.
  EXPECT_EQ(t["frames"], 9) << "the step after a rest counts the six periods it stood for";
  EXPECT_EQ(t["presented"], 1);
  EXPECT_DOUBLE_EQ(t["longestStepMs"].get<double>(), 25.0);
  EXPECT_EQ(t["longestStepFrame"], longFrame);
  // The 0.0005 s of the first frame. The longest step and the longest network share are tracked
  // separately, so they need not come from the same frame.
  EXPECT_DOUBLE_EQ(t["longestNetworkMs"].get<double>(), 0.5) << "the network's longest share, from another frame";
  t = timing();
  EXPECT_EQ(t["longestStepMs"], 0.0) << "each dump starts the count afresh";
  EXPECT_EQ(t["presented"], 0);
}

#ifdef TINTORIX_EXE
TEST(AutomationEndToEnd, HeadlessDemoScriptAnswersAndWritesAScreenshot) {
  testing_support::TempDir dir;
  // Five commands, so five answers are expected, one of them an error for "nonsense". There is no
  // quit: the program has to end by itself when the script runs out.
  std::ofstream(dir / "script.txt") << "frames 2\nscreenshot " << (dir / "demo.png").string()
                                    << "\ntap-object Canvas/Button\nnonsense\ndump\n";
  // Error output is discarded, so the pipe carries just the answers. The fixed --now gives the run
  // the same start time whenever the test is run.
  std::string cmd = std::string(TINTORIX_EXE) + " --headless --demo --now 2024-03-01T08:00:00 --data-dir " +
                    (dir / "data").string() + " --script " + (dir / "script.txt").string() + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  // The bad command gets its error line but does not change the exit status.
  EXPECT_EQ(pclose(p), 0);
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 5u) << output;
  EXPECT_EQ(lines[0], "ok");
  EXPECT_EQ(lines[1], "ok");
  EXPECT_EQ(lines[2], "ok");
  EXPECT_EQ(lines[3].rfind("error: ", 0), 0u);
  auto doc = nlohmann::json::parse(lines[4]);
  bool copied = false;
  // Objects without a text count as an empty string, so the lookup does not fail on them.
  for (auto& o : doc["objects"]) copied |= o.value("text", "") == "Copied";
  EXPECT_TRUE(copied) << "the button shared its text through the headless share sheet";
  std::ifstream png(dir / "demo.png", std::ios::binary);
  char sig[8] = {};
  png.read(sig, 8);
  // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of one.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}
#endif

}  // namespace
