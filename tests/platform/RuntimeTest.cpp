// RuntimeTest.cpp: lifecycle order, deferred destruction, scene loading and activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Fixtures.h"

using namespace platform;
using testing_support::RuntimeFixture;

namespace {

// Puts small components through a Runtime and checks which callbacks ran, and in what order.
// Recorder adds "tag.Callback" entries to the list g_events points to; the RuntimeTest fixture
// aims it at its own vector, and the tests step frames and then compare or search that list.
// Without the fixture the pointer is null and Recorder stays silent. Further tests cover scenes,
// lookups, templates and transforms, and the last two, which use no fixture, cover which runtime
// is current and whose clock a sequence follows.
std::vector<std::string>* g_events = nullptr;

struct Recorder : Component {
  std::string tag;
  explicit Recorder(std::string t = "") : tag(std::move(t)) {}
  void Note(const std::string& what) {
    if (g_events) g_events->push_back(tag + "." + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

// The flag lives outside the component so that it can be read after the component is gone. It must
// be set before the object is destroyed, since OnDestroy writes through it unchecked.
struct SelfDestroyer : Component {
  int updates = 0;
  bool* destroyedFlag = nullptr;
  void Update() override {
    ++updates;
    Destroy(gameObject());
  }
  void OnDestroy() override { *destroyedFlag = true; }
};

struct Thrower : Component {
  void Update() override { throw std::runtime_error("broken step"); }
};

class RuntimeTest : public RuntimeFixture {
 protected:
  RuntimeTest() { g_events = &events; }
  // The runtime in the base class outlives the events vector, so the pointer is cleared first; an
  // OnDestroy that runs during teardown then finds null and records nothing.
  ~RuntimeTest() override { g_events = nullptr; }
  std::vector<std::string> events;
};

// Awake and OnEnable run inside AddComponent, while Start waits for the next step, where all
// pending Starts come before the first Update. B is made before A, so an order by name would fail
// here.
TEST_F(RuntimeTest, StartRunsBeforeFirstUpdateAndUpdatesFollowCreationOrder) {
  Create("B").AddComponent<Recorder>("b");
  Create("A").AddComponent<Recorder>("a");
  EXPECT_EQ(events, (std::vector<std::string>{"b.Awake", "b.OnEnable", "a.Awake", "a.OnEnable"}));
  events.clear();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"b.Start", "a.Start", "b.Update", "a.Update"}));
  events.clear();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"b.Update", "a.Update"}));
}

TEST_F(RuntimeTest, ComponentDestroyedDuringItsOwnUpdateIsRemovedAtEndOfFrame) {
  bool destroyed = false;
  auto& o = Create("Doomed");
  auto& d = o.AddComponent<SelfDestroyer>();
  d.destroyedFlag = &destroyed;
  // Made after Doomed, so its Update comes later in the same frame, when Destroy has already been
  // called.
  auto& after = Create("After").AddComponent<Recorder>("after");
  (void)after;
  Step();
  // Still existed for the rest of the frame (the later component updated), gone at its end.
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(runtime.FindObject("Doomed"), nullptr);
  EXPECT_NE(std::find(events.begin(), events.end(), "after.Update"), events.end());
  Step();  // nothing dangles
}

TEST_F(RuntimeTest, ErrorInOneUpdateIsLoggedAndTheFrameGoesOn) {
  testing_support::LogCapture log;
  // The thrower is made first, so its error comes before Good has had its Update.
  Create("Bad").AddComponent<Thrower>();
  Create("Good").AddComponent<Recorder>("good");
  Step();
  EXPECT_TRUE(log.Contains("broken step"));
  EXPECT_NE(std::find(events.begin(), events.end(), "good.Update"), events.end());
}

TEST_F(RuntimeTest, InactiveObjectsDoNotUpdateAndGetStartWhenActivated) {
  auto& parent = Create("Parent");
  auto& child = parent.CreateChild("Child");
  child.AddComponent<Recorder>("c");
  // Only the parent is switched off; the child is inactive through it. No step has run yet, so the
  // child's Start is still pending and must wait for activation.
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  events.clear();
  Step();
  EXPECT_TRUE(events.empty());
  parent.SetActive(true);
  Step();
  // OnEnable comes again with the activation, but Awake does not: it already ran when the
  // component was added.
  EXPECT_EQ(events, (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update"}));
}

TEST_F(RuntimeTest, SceneLoadFinishesOnALaterFrameAndWakesEveryObjectBeforeAnyStart) {
  runtime.RegisterScene("Menu", [](Scene& s) {
    s.CreateRoot("One").AddComponent<Recorder>("one");
    s.CreateRoot("Two").AddComponent<Recorder>("two");
  });
  // The builder registered above has not run at this point; the next step calls it, so no object
  // of the scene exists yet.
  auto op = runtime.LoadSceneAsync("Menu");
  EXPECT_FALSE(op->isDone);
  EXPECT_FALSE(runtime.IsSceneLoaded("Menu"));
  EXPECT_TRUE(events.empty());
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(runtime.IsSceneLoaded("Menu"));
  ASSERT_GE(events.size(), 4u);
  // Slots 1 and 3 are left for the OnEnable calls, so both objects are awake before the first
  // Start.
  EXPECT_EQ(events[0], "one.Awake");
  EXPECT_EQ(events[2], "two.Awake");
  EXPECT_EQ(events[4], "one.Start");

  events.clear();
  // Unloading is deferred in the same way: the scene counts as loaded until the next step destroys
  // its objects.
  auto un = runtime.UnloadSceneAsync("Menu");
  EXPECT_TRUE(runtime.IsSceneLoaded("Menu"));
  Step();
  EXPECT_TRUE(un->isDone);
  EXPECT_FALSE(runtime.IsSceneLoaded("Menu"));
  EXPECT_NE(std::find(events.begin(), events.end(), "one.OnDestroy"), events.end());
}

TEST_F(RuntimeTest, StartSceneCannotBeUnloadedAndUnknownScenesAreRefused) {
  // Both refusals are thrown by the call itself, not reported later through the returned
  // operation.
  EXPECT_THROW(runtime.UnloadSceneAsync("Test"), std::invalid_argument);
  EXPECT_THROW(runtime.LoadSceneAsync("Nowhere"), std::invalid_argument);
}

TEST_F(RuntimeTest, FindsObjectsByNameAndPathAcrossScenes) {
  auto& root = Create("Canvas");
  root.CreateChild("TopHeader").CreateChild("MenuButton").AddComponent<Recorder>("m");
  EXPECT_EQ(runtime.FindObject("MenuButton")->Path(), "Canvas/TopHeader/MenuButton");
  EXPECT_NE(runtime.FindPath("Canvas/TopHeader/MenuButton"), nullptr);
  // A scene name and a colon may precede the path; without them the path is looked up as it
  // stands.
  EXPECT_NE(runtime.FindPath("Test:Canvas/TopHeader"), nullptr);
  EXPECT_EQ(runtime.FindPath("Canvas/Nope"), nullptr);
  EXPECT_NE(runtime.FindComponent<Recorder>("MenuButton"), nullptr);
}

TEST_F(RuntimeTest, TemplatesWakeAfterTheirWholeTreeIsBuilt) {
  auto& parent = Create("Board");
  runtime.Instantiate(parent, "Tile", [](GameObject& o) {
    o.AddComponent<Recorder>("tile");
    o.CreateChild("Marker").AddComponent<Recorder>("marker");
    // The builder's last act. If AddComponent woke components at once, as it does outside a
    // template, "tile.Awake" would stand before this entry.
    if (g_events) g_events->push_back("built");
  });
  EXPECT_EQ(events.front(), "built");
  EXPECT_EQ(events[1], "tile.Awake");
}

TEST_F(RuntimeTest, WorldTransformsComposeParentPositionAndScale) {
  auto& board = Create("Board");
  board.transform().localPosition = {1, 2, 0};
  board.transform().localScale = {2, 2, 1};
  auto& tile = board.CreateChild("Tile");
  tile.transform().localPosition = {0.5f, -1, 0};
  // The parent's scale applies to the child's offset before its position is added: x is 1 + 2 *
  // 0.5 = 2 and y is 2 + 2 * -1 = 0.
  EXPECT_EQ(tile.transform().position(), (Vec3{2, 0, 0}));
  EXPECT_EQ(tile.transform().InverseTransformPoint({2, 0, 0}), (Vec3{0, 0, 0}));
  // The way back subtracts first and then divides by the scale: (2.5 - 2) / 2 = 0.25 and (1 - 0) /
  // 2 = 0.5. These values are exact in binary, so plain equality holds.
  EXPECT_EQ(tile.transform().InverseTransformPoint({2.5f, 1, 0}), (Vec3{0.25f, 0.5f, 0}));
}

}  // namespace

namespace {

// The current runtime is the one set, not the one made last, and never a destroyed one.
TEST(CurrentRuntimeTest, IsTheOneSetAndNeverOneThatIsGone) {
  Runtime first;
  CurrentRuntime scope(first);
  auto second = std::make_unique<Runtime>();
  EXPECT_EQ(&Runtime::Current(), &first) << "making a runtime does not make it current";
  {
    CurrentRuntime inner(*second);
    EXPECT_EQ(&Runtime::Current(), second.get());
  }
  EXPECT_EQ(&Runtime::Current(), &first) << "a scope puts the previous one back";

  // Set directly, with no scope to put the previous runtime back, so clearing the pointer is left
  // to the runtime's own destruction.
  Runtime::SetCurrent(second.get());
  second.reset();  // destroyed out of order, while current
  EXPECT_FALSE(Runtime::HasCurrent()) << "no dangling current runtime";
  Runtime::SetCurrent(&first);
}

// Waits count on the frame clock of the runtime that runs the sequence, whichever is current.
TEST(CurrentRuntimeTest, SequencesWaitOnTheirOwnRuntimesClock) {
  Runtime a, b;
  CurrentRuntime scope(b);
  a.RegisterScene("A", [](Scene&) {});
  Scene& scene = a.LoadStartScene("A");
  struct Waiter : Component {
    bool done = false;
    Sequence Wait() {
      co_await WaitSeconds{1.0f};
      done = true;
    }
  };
  // Puts the two clocks far apart: a wait that mixed b's time with a's would not end after one
  // second of a.
  for (int i = 0; i < 5; ++i) b.Step(1.0f);  // the current runtime's clock is 5 s on
  auto& waiter = scene.CreateRoot("Waiter").AddComponent<Waiter>();
  waiter.StartSequence(waiter.Wait());
  a.Step(0.5f);
  EXPECT_FALSE(waiter.done);
  a.Step(0.5f);
  // Adds no time, only one more frame, so the check holds whether the wait ends in the frame that
  // reaches 1 s or in the one after.
  a.Step(0.0f);
  EXPECT_TRUE(waiter.done);
}

}  // namespace
