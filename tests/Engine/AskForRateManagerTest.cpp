// AskForRateManagerTest.cpp: when the rating request is due, across runs, on a manual device clock.
#include <gtest/gtest.h>

#include <chrono>

#include "Engine/PrefsManager.h"
#include "Engine/AskForRateManager.h"
#include "platform/BuildSettings.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"
#include "platform/Time.h"
#include "support/Fixtures.h"

using Engine::AskForRateManager;
using namespace std::chrono_literals;

namespace {

// Drives the rating request through simulated application starts, with a temporary preferences
// file and a hand-set clock in place of real time. A start raises the run counter and replaces the
// manager, so only what went into the preferences carries over. Tests reach the fifth start first,
// because earlier ones refuse whatever the answer was. They then answer, move the clock or
// overwrite stored values, and ask again.
platform::LocalTime At(const char* text) {
  platform::LocalTime t;
  EXPECT_TRUE(platform::ParseLocalTime(text, t)) << text;
  return t;
}

class AskForRateTest : public ::testing::Test {
 protected:
  AskForRateTest() {
    // Registered under the base type and, by deduction, under its own type, so a lookup by either
    // one finds this clock.
    runtime.SetService<platform::DeviceClock>(&clock);
    runtime.SetService(&clock);
  }
  // One application start: the run counter grows, a new manager is made.
  AskForRateManager& NewRun() {
    prefsManager.IncreaseTimesRun();
    // Replacing the manager destroys the previous one, so a reference returned by an earlier call
    // must not be used after this.
    manager = std::make_unique<AskForRateManager>(prefsManager, prefs);
    return *manager;
  }

  // Declaration order matters: the directory must exist before the preferences open a file in it,
  // and the manager, declared last, is destroyed before everything it refers to.
  testing_support::TempDir dir;
  platform::Prefs prefs{dir / "prefs.json"};
  Engine::PrefsManager prefsManager{prefs};
  platform::ManualDeviceClock clock{At("2026-03-14T09:00:00")};
  platform::Runtime runtime;
  platform::CurrentRuntime current{runtime};
  std::unique_ptr<AskForRateManager> manager;
};

TEST_F(AskForRateTest, AskedFromTheFifthStartAndOncePerRun) {
  for (int run = 1; run <= 4; ++run) EXPECT_FALSE(NewRun().CanAskForRate()) << "start " << run;
  AskForRateManager& fifth = NewRun();
  EXPECT_TRUE(fifth.CanAskForRate());
  fifth.DontAskAgainInThisSession();
  EXPECT_FALSE(fifth.CanAskForRate());
  EXPECT_TRUE(NewRun().CanAskForRate()) << "never answered: asked again on the next start";
}

TEST_F(AskForRateTest, APageAsksOnlyWhereTheMakerSetAnAddressForReviews) {
  platform::BuildSettings settings;
  settings.InPage = true;
  runtime.SetService(&settings);
  for (int run = 1; run <= 5; ++run) NewRun();
  EXPECT_FALSE(manager->CanAskForRate()) << "a page has no store to rate in";
  // The same manager changes its answer, so the settings are consulted on each call and not fixed
  // at construction.
  settings.WebReviewUrl = "https://maker.example/reviews";
  EXPECT_TRUE(manager->CanAskForRate());
}

TEST_F(AskForRateTest, AskAgainWaitsMoreThanThreeWholeDays) {
  for (int i = 0; i < 5; ++i) NewRun();
  manager->AskedForRate(true);
  EXPECT_FALSE(manager->CanAskForRate()) << "answered in this run";
  struct Case {
    platform::LocalTime at;
    bool asks;
  };
  // Only whole days count: 3 days exactly and 3 days 23:59:59 both give 3, which is not more than
  // three; one second later gives 4.
  for (Case c : {Case{At("2026-03-17T09:00:00"), false}, Case{At("2026-03-18T08:59:59"), false},
                 Case{At("2026-03-18T09:00:00"), true}}) {
    clock.Set(c.at);
    EXPECT_EQ(NewRun().CanAskForRate(), c.asks) << manager->DaysSinceLastAnswer() << " days";
  }
}

TEST_F(AskForRateTest, YesOrNoIsFinal) {
  for (int i = 0; i < 5; ++i) NewRun();
  manager->AskedForRate(false);
  EXPECT_EQ(prefs.GetInt("rate_ask_again", -1), 0);
  clock.Set(At("2027-01-01T00:00:00"));
  EXPECT_FALSE(NewRun().CanAskForRate());
  // A second reader of the same file sees only what has already been written to disk.
  platform::Prefs reread(dir / "prefs.json");
  EXPECT_EQ(reread.GetInt("rate_ask_again", -1), 0) << "saved at once";
}

// A tick is 100 ns, so a day has 864000000000; 739688 days plus nine hours make
// 639090756000000000.
TEST_F(AskForRateTest, TheAnswerTimeIsStoredAsUtcTicks) {
  for (int i = 0; i < 5; ++i) NewRun();
  manager->AskedForRate(true);
  // 2026-03-14 09:00:00 UTC is 639090900000000000 ticks after
  // 0001-01-01; bit 62 marks UTC.
  EXPECT_EQ(prefs.GetString("rate_asked_time"), std::to_string(639090756000000000LL + (1LL << 62)));
  EXPECT_EQ(AskForRateManager::ParseUtcTicks(prefs.GetString("rate_asked_time")), clock.NowUtc());
  // The epoch itself and the format's first day.
  EXPECT_EQ(AskForRateManager::FormatUtcTicks(platform::UtcTime{}), std::to_string(621355968000000000LL + (1LL << 62)));
  EXPECT_EQ(AskForRateManager::ParseUtcTicks(std::to_string(1LL << 62)),
            platform::UtcTime(std::chrono::microseconds(-62135596800000000LL)));
}

TEST_F(AskForRateTest, AnUnreadableStoredTimeCountsAsNeverAnswered) {
  for (int i = 0; i < 5; ++i) NewRun();
  // Among these are trailing characters, a negative number, a value without bit 62, one too large
  // for 64 bits, and, last, bit 62 plus the first tick of year 10000.
  for (const char* bad : {"yesterday", "", "12 ", "5249058156454627904x", "-1", "639090900000000000",
                          "99999999999999999999999", "7767064994427387904"}) {
    prefs.SetString("rate_asked_time", bad);
    prefs.SetInt("rate_ask_again", 1);
    EXPECT_EQ(manager->DaysSinceLastAnswer(), 2147483647) << '"' << bad << '"';
    EXPECT_TRUE(NewRun().CanAskForRate()) << '"' << bad << '"';
  }
}

}  // namespace
