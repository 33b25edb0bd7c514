/*
 * Pins down the order and timing of component hooks as objects are created, activated, disabled,
 * reparented and destroyed. Probe components append "<object>.<hook>" entries to the journal they
 * are given, and the tests compare that list, so a missing, extra or misplaced hook shows up as a
 * mismatch. Hooks tied to a state change appear right after the call that caused it, while Start,
 * the updates and the effect of Destroy need tw.StepFrames. The fixture gives each test its own
 * world and journal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

using engine::GameObject;
using qvtest::Probe;
using testing::ElementsAre;

namespace {

class LifecycleTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  qvtest::Journal journal = qvtest::MakeJournal();
};

TEST_F(LifecycleTest, HookOrderAcrossCreateActivateDeactivateDestroy) {
  GameObject* a = GameObject::Create("A");
  Probe* probe = a->AddComponent<Probe>(journal);
  EXPECT_THAT(*journal, ElementsAre("A.Awake", "A.OnEnable"));

  tw.StepFrames(1);
  EXPECT_THAT(*journal, ElementsAre("A.Awake", "A.OnEnable", "A.Start"));
  EXPECT_EQ(probe->Updates, 1);
  EXPECT_EQ(probe->LateUpdates, 1);

  // The two frames stepped while inactive must leave the counter at 1. The frame after
  // reactivation takes it to 2, so missed updates are not made up later.
  a->SetActive(false);
  tw.StepFrames(2);
  EXPECT_EQ(probe->Updates, 1) << "an inactive object does not update";
  a->SetActive(true);
  tw.StepFrames(1);
  EXPECT_EQ(probe->Updates, 2);

  engine::Destroy(a);
  EXPECT_EQ(journal->back(), "A.OnEnable") << "destroy waits for the end of the frame";
  tw.StepFrames(1);
  // Start appears once although the object was enabled twice. The last two entries come from
  // Destroy, which disables the component before OnDestroy.
  EXPECT_THAT(*journal, ElementsAre("A.Awake", "A.OnEnable", "A.Start", "A.OnDisable", "A.OnEnable", "A.OnDisable",
                                    "A.OnDestroy"));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationParentsBeforeChildren) {
  GameObject* parent = GameObject::Create("P");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C", parent);
  GameObject* hidden = GameObject::Create("H", parent);
  hidden->SetActive(false);
  // The probes are added child first, so the expected P before C can only come from the hierarchy,
  // not from the order of adding.
  child->AddComponent<Probe>(journal);
  parent->AddComponent<Probe>(journal);
  hidden->AddComponent<Probe>(journal);
  EXPECT_TRUE(journal->empty()) << "nothing wakes inside an inactive hierarchy";

  parent->SetActive(true);
  // P gets both Awake and OnEnable before C gets either. H stays silent because its own active
  // flag is still off, even though its parent is now on.
  EXPECT_THAT(*journal, ElementsAre("P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"));

  journal->clear();
  parent->SetActive(false);
  EXPECT_THAT(*journal, ElementsAre("P.OnDisable", "C.OnDisable"));

  journal->clear();
  engine::DestroyImmediate(parent);
  // There is no second OnDisable here, since both were already disabled when P was deactivated.
  // The hooks run inside the call, without a frame step.
  EXPECT_THAT(*journal, ElementsAre("P.OnDestroy", "C.OnDestroy")) << "H never woke, so it gets no OnDestroy";
}

TEST_F(LifecycleTest, ComponentEnableIsSeparateFromObjectActive) {
  GameObject* a = GameObject::Create("A");
  Probe* probe = a->AddComponent<Probe>(journal);
  // Disabling before the first frame holds Start back. It runs only in the first frame that finds
  // the component enabled, which is why A.Start comes last in the final list.
  probe->SetEnabled(false);
  tw.StepFrames(2);
  EXPECT_THAT(*journal, ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable"));
  EXPECT_EQ(probe->Updates, 0);

  a->SetActive(false);
  a->SetActive(true);
  EXPECT_EQ(journal->size(), 3u) << "a disabled component gets no OnEnable when its object activates";

  probe->SetEnabled(true);
  tw.StepFrames(1);
  EXPECT_THAT(*journal, ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start"));
  EXPECT_EQ(probe->Updates, 1);
}

TEST_F(LifecycleTest, StartRunsBeforeFirstUpdateOfComponentsAddedDuringAFrame) {
  struct Spawner : engine::Component {
    qvtest::Journal j;
    explicit Spawner(qvtest::Journal jj) : j(std::move(jj)) {}
    bool spawned = false;
    void Update() override {
      // Without this guard the second frame would create another B, and its Awake and OnEnable
      // would break the final list.
      if (spawned) return;
      spawned = true;
      // The extra true makes the probe journal its Update and LateUpdate too; probes added without
      // it only count them.
      GameObject::Create("B")->AddComponent<Probe>(j, true);
    }
  };
  GameObject::Create("S")->AddComponent<Spawner>(journal);
  tw.StepFrames(1);
  // B was created in the middle of the Update pass, yet gets neither Start nor Update in that
  // frame. Both come in the next one, Start first.
  EXPECT_THAT(*journal, ElementsAre("B.Awake", "B.OnEnable"));
  tw.StepFrames(1);
  EXPECT_THAT(*journal, ElementsAre("B.Awake", "B.OnEnable", "B.Start", "B.Update", "B.LateUpdate"));
}

TEST_F(LifecycleTest, RefReadsAbsentOnlyAfterTheEndOfFrameDestroy) {
  GameObject* a = GameObject::Create("A");
  engine::Ref<GameObject> ref(a);
  engine::Ref<Probe> probe(a->AddComponent<Probe>(journal));
  engine::Destroy(a);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  EXPECT_TRUE(a->IsDestroyRequested());
  // From here on the raw pointer a dangles, so only the refs may be asked about the object.
  tw.StepFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probe);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(tw.World().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  GameObject* a = GameObject::Create("A");
  engine::Ref<Probe> probe(a->AddComponent<Probe>(journal));
  engine::DestroyImmediate(probe.Get());
  EXPECT_FALSE(probe);
  EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
  EXPECT_THAT(*journal, ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"));
  EXPECT_EQ(tw.World().ObjectCount(), 1u);
}

// A component that destroys its own object at once from inside a hook must not free running code.
TEST_F(LifecycleTest, ImmediateDestroyFromOwnHookWaitsForTheFrameEnd) {
  struct SelfDestruct : engine::Component {
    void Update() override { engine::DestroyImmediate(&Owner()); }
  };
  engine::Ref<GameObject> a(GameObject::Create("A"));
  a->AddComponent<SelfDestruct>();
  tw.StepFrames(1);
  EXPECT_FALSE(a);
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveComponents) {
  GameObject::Create("A")->AddComponent<Probe>(journal);
  GameObject* b = GameObject::Create("B");
  b->AddComponent<Probe>(journal);
  b->SetActive(false);
  // Drops the Awake, enable and disable entries from the setup, leaving only what the pause calls
  // add.
  journal->clear();
  tw.World().SendApplicationPause(true);
  tw.World().SendApplicationPause(false);
  EXPECT_THAT(*journal, ElementsAre("A.Pause", "A.Resume"));
}

TEST_F(LifecycleTest, ReparentingIntoAnInactiveParentDisables) {
  GameObject* inactive = GameObject::Create("I");
  inactive->SetActive(false);
  GameObject* a = GameObject::Create("A");
  a->AddComponent<Probe>(journal);
  // The object's own active flag is untouched; it is disabled because its new parent is inactive.
  // That is why moving it back to the root enables it again without a SetActive call.
  a->SetParent(inactive);
  EXPECT_THAT(*journal, ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable"));
  a->SetParent(nullptr);
  EXPECT_EQ(journal->back(), "A.OnEnable");
  // Clearing first ensures that the message found below comes from the self-parenting call.
  tw.Log().Clear();
  inactive->SetParent(inactive);
  EXPECT_TRUE(tw.Log().Contains("cannot become a child of itself"));
}

}  // namespace
