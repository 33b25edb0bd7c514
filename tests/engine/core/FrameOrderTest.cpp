// The orders the frame loop and destruction promise, pinned so that faster bookkeeping cannot
// quietly change them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

using engine::GameObject;
using engine::Ref;
using qvtest::Journal;
using qvtest::Probe;
using testing::ElementsAre;

namespace {

// Notes every phase it takes part in, and starts one routine and one delayed call per frame.
struct PhaseRecorder : engine::Component {
  Journal journal;
  explicit PhaseRecorder(Journal j) : journal(std::move(j)) {}

  engine::Routine OneFrame(int frame) {
    co_await engine::NextFrame{};
    journal->push_back("routine " + std::to_string(frame));
  }
  void Update() override {
    const int frame = static_cast<int>(GetWorld().Clock().FrameCount);
    journal->push_back("update " + std::to_string(frame));
    StartRoutine(OneFrame(frame));
    Invoke("call", 0.0f, [this, frame] { journal->push_back("invoke " + std::to_string(frame)); });
  }
  void LateUpdate() override {
    journal->push_back("late " + std::to_string(static_cast<int>(GetWorld().Clock().FrameCount)));
  }
};

TEST(FrameOrderTest, RoutinesRunBeforeDelayedCallsBetweenUpdateAndLateUpdate) {
  qvtest::TestWorld tw;
  Journal journal = qvtest::MakeJournal();
  auto* recorder = GameObject::Create("R")->AddComponent<PhaseRecorder>(journal);
  // Started outside a frame: both fall due in the first frame.
  recorder->StartRoutine(recorder->OneFrame(0));
  recorder->Invoke("call", 0.0f, [journal] { journal->push_back("invoke 0"); });
  tw.StepFrames(2);
  EXPECT_THAT(*journal, ElementsAre("update 1", "routine 0", "invoke 0", "invoke 1", "late 1",  //
                                    "update 2", "routine 1", "invoke 2", "late 2"));
}

// Starts, stops and delayed calls across several components, in a mixed order.
struct Worker : engine::Component {
  Journal journal;
  explicit Worker(Journal j) : journal(std::move(j)) {}
  engine::Routine Loop(std::string label, int steps) {
    for (int i = 0; i < steps; ++i) {
      co_await engine::NextFrame{};
      journal->push_back(label + std::to_string(i));
    }
  }
};

TEST(FrameOrderTest, RoutinesStepInStartOrderAndDelayedCallsInTheOrderAskedFor) {
  qvtest::TestWorld tw;
  Journal journal = qvtest::MakeJournal();
  auto* a = GameObject::Create("A")->AddComponent<Worker>(journal);
  auto* b = GameObject::Create("B")->AddComponent<Worker>(journal);
  a->StartRoutine(a->Loop("a", 3));
  engine::RoutineHandle stopped = b->StartRoutine(b->Loop("b", 3));
  b->StartRoutine(b->Loop("c", 1));
  a->StartRoutine(a->Loop("d", 2));
  // Later delays first: calls due in the same frame still go in the order they were asked for.
  b->Invoke("late", 0.5f, [journal] { journal->push_back("call late"); });
  a->Invoke("early", 0.0f, [journal, b] {
    journal->push_back("call early");
    b->CancelInvoke("never");
  });
  b->Invoke("never", 0.0f, [journal] { journal->push_back("call never"); });
  tw.Step();
  EXPECT_THAT(*journal, ElementsAre("a0", "b0", "c0", "d0", "call early"));
  journal->clear();

  b->StopRoutine(stopped);
  a->StartRoutine(a->Loop("e", 1));
  EXPECT_FALSE(b->IsInvoking("never"));
  EXPECT_TRUE(b->IsInvoking("late"));
  tw.StepFrames(30);
  EXPECT_THAT(*journal, ElementsAre("a1", "d1", "e0", "a2", "call late"));
  EXPECT_EQ(tw.World().RoutineCount(), 0u);
  EXPECT_FALSE(b->IsInvoking());
}

// Destroys, in one of its hooks, whatever it was given.
struct Chain : engine::Component {
  Journal journal;
  Ref<engine::Object> next;
  bool fromDisable;
  Chain(Journal j, engine::Object* n, bool disable) : journal(std::move(j)), next(n), fromDisable(disable) {}
  void OnDisable() override {
    journal->push_back(Owner().Name() + ".OnDisable");
    if (fromDisable) engine::Destroy(next.Get());
  }
  void OnDestroy() override {
    journal->push_back(Owner().Name() + ".OnDestroy");
    if (!fromDisable) engine::Destroy(next.Get());
  }
};

struct ChainCase {
  const char* label;
  bool fromDisable;
};

class DestroyChainTest : public testing::TestWithParam<ChainCase> {};

TEST_P(DestroyChainTest, DestroysAskedForByDestroyHooksGoInTheSameSweep) {
  qvtest::TestWorld tw;
  Journal journal = qvtest::MakeJournal();
  GameObject* c = GameObject::Create("C");
  GameObject* b = GameObject::Create("B");
  GameObject* a = GameObject::Create("A");
  c->AddComponent<Chain>(journal, nullptr, GetParam().fromDisable);
  b->AddComponent<Chain>(journal, c, GetParam().fromDisable);
  a->AddComponent<Chain>(journal, b, GetParam().fromDisable);
  Ref<GameObject> refB(b);
  Ref<GameObject> refC(c);
  engine::Destroy(a);
  tw.Step();
  EXPECT_FALSE(refB) << "destroyed in the sweep that destroyed A";
  EXPECT_FALSE(refC) << "a chain of any length ends in that sweep";
  EXPECT_EQ(tw.World().ObjectCount(), 0u);
  EXPECT_THAT(*journal,
              ElementsAre("A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy", "C.OnDisable", "C.OnDestroy"));
}

INSTANTIATE_TEST_SUITE_P(Hooks, DestroyChainTest,
                         testing::Values(ChainCase{"FromOnDestroy", false}, ChainCase{"FromOnDisable", true}),
                         [](const testing::TestParamInfo<ChainCase>& p) { return std::string(p.param.label); });

struct SubtreeCase {
  const char* label;
  bool immediate;
};

class SubtreeDestroyTest : public testing::TestWithParam<SubtreeCase> {};

TEST_P(SubtreeDestroyTest, EveryOnDisableOfTheSubtreeRunsBeforeAnyOnDestroy) {
  qvtest::TestWorld tw;
  Journal journal = qvtest::MakeJournal();
  GameObject* top = GameObject::Create("T");
  GameObject* left = GameObject::Create("L", top);
  GameObject* deep = GameObject::Create("D", left);
  GameObject* right = GameObject::Create("R", top);
  for (GameObject* go : {top, left, deep, right}) {
    go->AddComponent<Probe>(journal);
    go->AddComponent<Probe>(journal);
  }
  tw.Step();
  journal->clear();
  if (GetParam().immediate) {
    engine::DestroyImmediate(top);
  } else {
    engine::Destroy(top);
    tw.Step();
  }
  EXPECT_THAT(*journal,
              ElementsAre("T.OnDisable", "T.OnDisable", "L.OnDisable", "L.OnDisable", "D.OnDisable", "D.OnDisable",
                          "R.OnDisable", "R.OnDisable", "T.OnDestroy", "T.OnDestroy", "L.OnDestroy", "L.OnDestroy",
                          "D.OnDestroy", "D.OnDestroy", "R.OnDestroy", "R.OnDestroy"));
}

INSTANTIATE_TEST_SUITE_P(Destroys, SubtreeDestroyTest,
                         testing::Values(SubtreeCase{"AtTheFrameEnd", false}, SubtreeCase{"Immediate", true}),
                         [](const testing::TestParamInfo<SubtreeCase>& p) { return std::string(p.param.label); });

// An object belongs to the tree it is in: kept while under a kept root, and when it leaves a
// tree for the root it stays with the tree it came from.
struct KeptCase {
  const char* label;
  bool startKept;        // the object itself is a kept root at first
  bool startUnderKept;   // the object starts as a child of the parent
  bool parentKept;       // the parent it is (or is moved) under
  bool keptUnderParent;  // survives a scene load while under that parent
  bool keptAfterOut;     // survives a scene load after moving back to the root
};

class KeptAcrossMovesTest : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptAcrossMovesTest, KeptFlagFollowsTheTreeTheObjectIsIn) {
  const KeptCase& k = GetParam();
  qvtest::TestWorld tw;
  tw.World().RegisterScene("Next", [](engine::World&) {});
  Journal journal = qvtest::MakeJournal();

  GameObject* parent = GameObject::Create("P");
  if (k.parentKept) engine::DontDestroyOnLoad(parent);
  GameObject* object = GameObject::Create("O", k.startUnderKept ? parent : nullptr);
  if (k.startKept) engine::DontDestroyOnLoad(object);
  object->AddComponent<Probe>(journal);
  Ref<GameObject> ref(object);

  object->SetParent(parent);
  tw.World().LoadScene("Next");
  ASSERT_EQ(static_cast<bool>(ref), k.keptUnderParent);
  if (!ref) return;

  object->SetParent(nullptr);
  EXPECT_EQ(object->IsKept(), k.keptAfterOut);
  tw.World().LoadScene("Next");
  EXPECT_EQ(static_cast<bool>(ref), k.keptAfterOut);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, KeptAcrossMovesTest,
    testing::Values(KeptCase{"KeptRootUnderSceneObjectJoinsTheScene", true, false, false, false, false},
                    KeptCase{"KeptRootUnderKeptObjectStaysKept", true, false, true, true, true},
                    KeptCase{"SceneRootUnderKeptObjectIsKeptThenAndAfter", false, false, true, true, true},
                    KeptCase{"ChildOfAKeptRootLeavingForTheRootStaysKept", false, true, true, true, true}),
    [](const testing::TestParamInfo<KeptCase>& p) { return std::string(p.param.label); });

}  // namespace
