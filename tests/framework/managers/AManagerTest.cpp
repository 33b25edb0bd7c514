/*
 * Checks the life of a manager singleton: creation on first use, a single Init, rejection of
 * duplicates, late waking and survival of scene loads. The small manager types record in static
 * fields what they saw during Init, and the fixture resets those before each test because statics
 * outlive a test's world. Destruction takes effect at the end of a frame, so tests step one frame
 * before checking that an object is gone.
 */
#include <gtest/gtest.h>

#include "framework/managers/AManager.h"
#include "support/TestWorld.h"

namespace {

struct Counter : HBPlugin::AManager<Counter> {
  static inline int Inits = 0;
  static inline bool SawSelfInInit = false;
  // Starts as true so that a later false can only come from Init having run and found nothing
  // registered.
  static inline bool ExistedInInit = true;
  void Init() override {
    ++Inits;
    ExistedInInit = Exist();
    SawSelfInInit = I() == this;
  }
};

struct Kept : HBPlugin::AManager<Kept> {
  bool DontDOnLoad() const override { return true; }
};

// Two modes sharing one manager line, as the battle's game modes do.
struct GameModeBase : HBPlugin::AManager<GameModeBase> {};
// Both modes inherit the base instantiated for GameModeBase, so they share one registration
// instead of getting one for each mode.
struct ModeA : GameModeBase {};
struct ModeB : GameModeBase {};

class AManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    Counter::Inits = 0;
    Counter::SawSelfInInit = false;
    Counter::ExistedInInit = true;
  }
  qvtest::TestWorld tw;
};

TEST_F(AManagerTest, IMakesAnObjectNamedAfterTheTypeOnlyWhenNoneIsRegistered) {
  EXPECT_FALSE(Counter::Exist());
  Counter* first = Counter::I();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Counter::Exist());
  EXPECT_EQ(first->Owner().Name(), "Counter");
  EXPECT_EQ(Counter::I(), first);
  EXPECT_EQ(tw.World().ObjectCount(), 1u);

  engine::Destroy(&first->Owner());
  tw.StepFrames(1);
  EXPECT_FALSE(Counter::Exist()) << "a destroyed instance reads as absent";
  Counter* second = Counter::I();
  EXPECT_NE(second, nullptr);
  // The replacement is a new instance, so Init has run a second time; the count is per type and
  // not per object.
  EXPECT_EQ(Counter::Inits, 2);
}

TEST_F(AManagerTest, InitRunsOnceBeforeRegistrationAndIInsideInitDoesNotRecurse) {
  int events = 0;
  // The event belongs to the type, so it can be subscribed to before an instance exists. The
  // handler captures a local by reference and must be removed before the test returns.
  Counter::EventInitComplete.Add(this, "count", [&] { ++events; });
  Counter* c = Counter::I();
  EXPECT_EQ(Counter::Inits, 1);
  EXPECT_FALSE(Counter::ExistedInInit) << "not yet registered while Init runs";
  EXPECT_TRUE(Counter::SawSelfInInit) << "I inside Init hands back the instance being initialised";
  EXPECT_EQ(tw.World().ObjectCount(), 1u) << "no second object was made";
  EXPECT_TRUE(c->IsInitialized());
  EXPECT_EQ(events, 1);
  c->Owner().SetActive(false);
  c->Owner().SetActive(true);
  EXPECT_EQ(Counter::Inits, 1);
  Counter::EventInitComplete.Remove(this, "count");
}

TEST_F(AManagerTest, ASecondInstanceDestroysItsWholeObjectAndTheFirstStays) {
  Counter* first = engine::GameObject::Create("Managers")->AddComponent<Counter>();
  engine::GameObject* other = engine::GameObject::Create("Duplicate");
  engine::GameObject::Create("Child", other);
  // The reference turns false once its object is destroyed, whereas the raw pointer would dangle
  // after the frame step.
  engine::Ref<engine::GameObject> otherRef(other);
  other->AddComponent<Counter>();
  const engine::LogEntry* line = tw.Log().Find("Two singletons at a time!");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Level, engine::LogLevel::Error);
  EXPECT_EQ(line->ContextName, "Managers") << "logged against the registered instance";
  tw.StepFrames(1);
  EXPECT_FALSE(otherRef);
  EXPECT_EQ(Counter::I(), first);
  // Still one: the duplicate was turned away without its Init being run.
  EXPECT_EQ(Counter::Inits, 1);
}

TEST_F(AManagerTest, DifferentModesOfOneManagerLineCountAsTwoInstances) {
  engine::GameObject* a = engine::GameObject::Create("A");
  a->AddComponent<ModeA>();
  engine::Ref<engine::GameObject> b(engine::GameObject::Create("B"));
  b->AddComponent<ModeB>();
  tw.StepFrames(1);
  EXPECT_FALSE(b);
  // The cast shows that the survivor is the first mode, not merely that some instance is
  // registered.
  EXPECT_NE(dynamic_cast<ModeA*>(GameModeBase::I()), nullptr);
}

TEST_F(AManagerTest, InactiveInstanceRegistersOnFirstActivation) {
  engine::GameObject* go = engine::GameObject::Create("Sleeping");
  go->SetActive(false);
  go->AddComponent<Counter>();
  EXPECT_FALSE(Counter::Exist()) << "I never searches for a component that has not woken";
  go->SetActive(true);
  EXPECT_TRUE(Counter::Exist());
  EXPECT_EQ(&Counter::I()->Owner(), go);
}

TEST_F(AManagerTest, KeptManagerSurvivesSceneLoadsAndDestroyForgetsIt) {
  tw.World().RegisterScene("Next", [](engine::World&) {});
  Kept* kept = Kept::I();
  tw.World().LoadScene("Next");
  EXPECT_EQ(Kept::I(), kept);

  Kept::Destroy(false);
  EXPECT_FALSE(Kept::Exist()) << "forgotten at once, even though the object goes at the frame end";
  tw.StepFrames(1);
  EXPECT_EQ(tw.World().ObjectCount(), 0u);
  Kept::Destroy(false);  // nothing registered: only clears
  EXPECT_EQ(tw.World().ObjectCount(), 0u);
}

}  // namespace
