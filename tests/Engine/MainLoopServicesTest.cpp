// MainLoopServicesTest.cpp: the main-thread queue, debounce locks and the stored counters.
#include <gtest/gtest.h>

#include <limits>

#include <atomic>
#include <thread>

#include "Engine/MainThreadExecutor.h"
#include "Engine/PrefsManager.h"
#include "Engine/TimedLocks.h"
#include "support/Fixtures.h"

using namespace platform;
using testing_support::RuntimeFixture;

namespace {

// Checks the main-thread queue, the named locks and the stored counters. The fixture creates one
// executor and one lock component under the object names by which Get() finds them. Both work
// through Step(): a step drains the queued actions and takes its frame time off the running locks.
// The counter tests need only a preferences file, so they use no fixture.
class MainLoopServicesTest : public RuntimeFixture {
 protected:
  Engine::MainThreadExecutor& executor = Create("MainThreadExecutor").AddComponent<Engine::MainThreadExecutor>();
  Engine::TimedLocks& locks = Create("TimedLocks").AddComponent<Engine::TimedLocks>();
};

TEST_F(MainLoopServicesTest, SharedInstancesAreFoundByObjectName) {
  EXPECT_EQ(Engine::MainThreadExecutor::Get(), &executor);
  EXPECT_EQ(Engine::TimedLocks::Get(), &locks);
}

TEST_F(MainLoopServicesTest, LockOfHalfASecondWithFifthSecondFramesLastsThreeSteps) {
  Step();  // start the component
  EXPECT_TRUE(locks.CanLock("x", 0.5f));
  EXPECT_FALSE(locks.CanLock("x", 0.5f));  // same frame
  EXPECT_TRUE(locks.CanLock("y", 0.5f));   // names are independent
  // Three steps of 0.2 s take the lock from 0.5 to 0.3, 0.1 and then below zero.
  Step(1, 0.2f);
  EXPECT_FALSE(locks.CanLock("x", 0.5f));  // 0.3 s left; a refusal does not renew it
  Step(1, 0.2f);
  EXPECT_FALSE(locks.CanLock("x", 0.5f));  // 0.1 s left
  Step(1, 0.2f);
  EXPECT_TRUE(locks.CanLock("x", 0.5f));   // removed by the third step
}

TEST_F(MainLoopServicesTest, ZeroTimeLockIsGrantedAndGoneAfterTheNextStep) {
  Step();
  EXPECT_TRUE(locks.CanLock("z", 0));
  // Expired locks are removed by a step, not by CanLock, so even a lock of no length refuses a
  // second request before the next step.
  EXPECT_FALSE(locks.CanLock("z", 0));
  Step();
  EXPECT_TRUE(locks.CanLock("z", 0));
}

TEST_F(MainLoopServicesTest, RunLaterInsideADrainRunsInTheSameDrain) {
  std::vector<int> order;
  executor.RunLater([&] {
    // 2 is already waiting when this action is queued, so 3 goes behind it, yet the same step
    // still reaches it.
    order.push_back(1);
    executor.RunLater([&] { order.push_back(3); });
  });
  executor.RunLater([&] { order.push_back(2); });
  Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(executor.PendingCount(), 0u);
}

TEST_F(MainLoopServicesTest, AnErrorEndsTheDrainAndTheRestRunsNextFrame) {
  testing_support::LogCapture log;
  std::vector<int> order;
  executor.RunLater([&] { order.push_back(1); });
  executor.RunLater([] { throw std::runtime_error("action failed"); });
  executor.RunLater([&] { order.push_back(3); });
  Step();
  EXPECT_EQ(order, (std::vector<int>{1}));
  EXPECT_TRUE(log.Contains("action failed"));
  // The failed action has left the queue and is not retried; the drain resumes with the one after
  // it.
  Step();
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST_F(MainLoopServicesTest, ActionsFromAnotherThreadRunOnTheMainLoopInOrder) {
  const auto mainThread = std::this_thread::get_id();
  std::vector<int> order;
  std::atomic<int> offMain{0};
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i)
      executor.RunLater([&, i] {
        if (std::this_thread::get_id() != mainThread) ++offMain;
        order.push_back(i);
      });
  });
  // After the join all three actions are queued, so the empty order shows that queueing alone runs
  // nothing.
  worker.join();
  EXPECT_TRUE(order.empty());  // nothing runs before the drain
  Step();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(offMain.load(), 0);
}

TEST(PrefsManagerTest, CountersAreSavedAtOnceAndReadBackByANewStore) {
  testing_support::TempDir dir;
  {
    Prefs prefs(dir / "prefs.json");
    Engine::PrefsManager pm(prefs);
    EXPECT_EQ(pm.GetTimesRun(), 0);
    pm.IncreaseTimesRun();
    EXPECT_EQ(pm.GetTimesRun(), 1);
    pm.SetInterstitialShown(true);
  }
  // The first store is gone by now, so these values can only come from the file.
  Prefs again(dir / "prefs.json");
  Engine::PrefsManager pm(again);
  EXPECT_EQ(pm.GetTimesRun(), 1);
  EXPECT_TRUE(pm.GetInterstitialShown());
  // Written past the manager, which was created earlier: it has to read the store on each call to
  // notice the 2.
  again.SetInt("int_s", 2);
  EXPECT_FALSE(pm.GetInterstitialShown());  // only exactly 1 counts
}

// The counter of runs stops at its largest value instead of wrapping to a negative one.
TEST(PrefsManagerTest, TheRunCounterStopsAtItsLargestValue) {
  testing_support::TempDir dir;
  Prefs prefs(dir / "prefs.json");
  // One below the limit: the first increase reaches the largest value and the second must leave it
  // there.
  prefs.SetInt("times_run", std::numeric_limits<int>::max() - 1);
  Engine::PrefsManager pm(prefs);
  pm.IncreaseTimesRun();
  pm.IncreaseTimesRun();
  EXPECT_EQ(pm.GetTimesRun(), std::numeric_limits<int>::max());
}

}  // namespace
