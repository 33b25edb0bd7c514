/*
 * Covers scene loading, object lookup, sibling order, transform poses and the test world's own
 * clock and prefs. A scene is a registered name with a function that builds its objects; loading
 * one removes the old scene's objects, runs that function and then raises SceneLoaded. Asked for
 * from plain test code the load happens within the call, but from inside a hook it waits for the
 * end of the frame. The fixture's two scenes each create one probed root, so the journal shows the
 * whole exchange in order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

using engine::GameObject;
using testing::ElementsAre;

namespace {

class SceneTest : public testing::Test {
 protected:
  void SetUp() override {
    tw.World().RegisterScene(
        "Lobby", [this](engine::World&) { GameObject::Create("LobbyRoot")->AddComponent<qvtest::Probe>(journal); });
    tw.World().RegisterScene(
        "Arena", [this](engine::World&) { GameObject::Create("ArenaRoot")->AddComponent<qvtest::Probe>(journal); });
    // Writing to the same journal as the probes puts the notification in sequence with the hooks,
    // which proves it comes after the new scene's objects are awake.
    tw.World().SceneLoaded.Add(this, "loaded",
                               [this](const std::string& name) { journal->push_back("loaded " + name); });
  }
  qvtest::TestWorld tw;
  qvtest::Journal journal = qvtest::MakeJournal();
};

TEST_F(SceneTest, LoadReplacesTheSceneAndKeepsKeptObjects) {
  GameObject* keeper = GameObject::Create("Keeper");
  keeper->AddComponent<qvtest::Probe>(journal);
  engine::DontDestroyOnLoad(keeper);
  // Only the parent is marked to be kept; the child survives because it sits below it.
  GameObject* child = GameObject::Create("KeptChild", keeper);

  ASSERT_TRUE(tw.World().LoadScene("Lobby"));
  EXPECT_EQ(tw.World().ActiveSceneName(), "Lobby");
  journal->clear();
  ASSERT_TRUE(tw.World().LoadScene("Arena"));
  // The old scene is fully torn down before the new one is built. No Keeper entry appears, so a
  // kept object is neither disabled nor woken again by a load.
  EXPECT_THAT(*journal, ElementsAre("LobbyRoot.OnDisable", "LobbyRoot.OnDestroy", "ArenaRoot.Awake",
                                    "ArenaRoot.OnEnable", "loaded Arena"));
  EXPECT_EQ(tw.World().Find("LobbyRoot"), nullptr);
  EXPECT_EQ(tw.World().Find("Keeper"), keeper);
  EXPECT_EQ(keeper->FindChild("KeptChild"), child);
}

TEST_F(SceneTest, UnknownSceneIsAnErrorAndChangesNothing) {
  tw.World().LoadScene("Lobby");
  EXPECT_FALSE(tw.World().LoadScene("Nowhere"));
  EXPECT_TRUE(tw.Log().Contains("Scene 'Nowhere' couldn't be loaded"));
  EXPECT_EQ(tw.World().ActiveSceneName(), "Lobby");
  EXPECT_NE(tw.World().Find("LobbyRoot"), nullptr);
}

TEST_F(SceneTest, LoadDuringAFrameHappensAtItsEndAndResetsSceneTime) {
  struct Loader : engine::Component {
    // The loader sits on LobbyRoot, which the load destroys, so swapping scenes at once would free
    // the component whose Update is running.
    void Update() override { GetWorld().LoadScene("Arena"); }
  };
  tw.World().LoadScene("Lobby");
  tw.StepFrames(29);
  tw.World().Find("LobbyRoot")->AddComponent<Loader>();
  journal->clear();
  tw.StepFrames(1);
  EXPECT_EQ(tw.World().ActiveSceneName(), "Arena");
  EXPECT_THAT(*journal, ElementsAre("LobbyRoot.OnDisable", "LobbyRoot.OnDestroy", "ArenaRoot.Awake",
                                    "ArenaRoot.OnEnable", "loaded Arena"));
  EXPECT_NEAR(engine::Time::TimeSinceLevelLoad(), 0.0, 1e-9);
  // 29 + 1 frames of 1/60 s make 0.5 s since the start. The time since the level load restarts at
  // the swap, and the 6 frames below bring it to 0.1 s.
  EXPECT_NEAR(engine::Time::TimeSinceStart(), 0.5, 1e-4);
  tw.StepFrames(6);
  EXPECT_NEAR(engine::Time::TimeSinceLevelLoad(), 0.1, 1e-4);
}

TEST(SceneLookupTest, TypeTagAndPathLookups) {
  qvtest::TestWorld tw;
  auto journal = qvtest::MakeJournal();
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", root);
  GameObject* b = GameObject::Create("B", a);
  b->AddComponent<qvtest::Probe>(journal);
  b->SetTag("Target");
  // B's own flag stays on. It is hidden from the default searches only because its parent is off,
  // and passing true to them includes it again.
  a->SetActive(false);

  EXPECT_EQ(root->GetComponentInChildren<qvtest::Probe>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<qvtest::Probe>(true), nullptr);
  EXPECT_EQ(tw.World().FindObjectOfType<qvtest::Probe>(), nullptr);
  EXPECT_NE(tw.World().FindObjectOfType<qvtest::Probe>(true), nullptr);
  EXPECT_EQ(tw.World().FindWithTag("Target"), nullptr) << "tag look-up sees active objects only";
  a->SetActive(true);
  EXPECT_EQ(tw.World().FindWithTag("Target"), b);
  // The path is relative to the object asked and goes down one level per slash. A missing last
  // part gives null.
  EXPECT_EQ(root->FindChild("A/B"), b);
  EXPECT_EQ(root->FindChild("A/C"), nullptr);
  // The upward search begins at the object itself, so B finds its own probe.
  EXPECT_EQ(b->GetComponentInParent<qvtest::Probe>(), b->GetComponent<qvtest::Probe>());

  GameObject* c = GameObject::Create("C", root);
  GameObject* d = GameObject::Create("D", root);
  // The children are A, C, D here. The moves below give D, A, C, then D, C, A, and finally C, D,
  // A.
  EXPECT_EQ(d->SiblingIndex(), 2);
  d->SetAsFirstSibling();
  EXPECT_EQ(root->Child(0), d);
  EXPECT_EQ(root->Child(1), a);
  a->SetAsLastSibling();
  EXPECT_EQ(root->Child(2), a);
  c->SetSiblingIndex(0);
  EXPECT_EQ(root->Child(0), c);
}

TEST(TransformTest, WorldPoseFollowsTheParentAndSurvivesReparenting) {
  qvtest::TestWorld tw;
  GameObject* parent = GameObject::Create("P");
  parent->GetTransform().SetPosition({10, 0, 0});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
  GameObject* child = GameObject::Create("C", parent);
  child->GetTransform().SetLocalPosition({1, 0, 0});
  // The local point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and then moved to (10,
  // 2, 0).
  const glm::vec3 world = child->GetTransform().Position();
  EXPECT_NEAR(world.x, 10.0f, 1e-4f);
  EXPECT_NEAR(world.y, 2.0f, 1e-4f) << "a quarter turn about z sends local x to world y, scaled by 2";

  // Passing true keeps the world pose, so the child's local values must take over what the parent
  // supplied. Its local scale goes from 1 to 2.
  child->SetParent(nullptr, true);
  const glm::vec3 after = child->GetTransform().Position();
  EXPECT_NEAR(after.x, 10.0f, 1e-4f);
  EXPECT_NEAR(after.y, 2.0f, 1e-4f);
  EXPECT_NEAR(child->GetTransform().LocalScale().x, 2.0f, 1e-4f);
}

}  // namespace

namespace {

TEST(TestWorldTest, WallClockKeepsPaceAndPrefsSurviveOnlyWhatWasSaved) {
  qvtest::TestWorld tw;
  const engine::DateTime start = engine::WallClock::UtcNow();
  tw.AdvanceSeconds(2.0);
  EXPECT_NEAR((engine::WallClock::UtcNow() - start).TotalSeconds(), 2.0, 1e-3);

  engine::Prefs::SetInt("Saved", 1);
  engine::Prefs::Save();
  // Set after Save, so it exists only in memory and the restart loses it.
  engine::Prefs::SetInt("Unsaved", 2);
  tw.RestartPrefs();
  EXPECT_EQ(engine::Prefs::GetInt("Saved", 0), 1);
  EXPECT_FALSE(engine::Prefs::HasKey("Unsaved"));
}

}  // namespace

namespace {

TEST(SceneHookTest, LoadAskedFromAHookOutsideAFrameWaitsForTheFrameEnd) {
  struct LoadOnAwake : engine::Component {
    // AddComponent on an active object runs Awake before it returns, so a load done on the spot
    // would destroy the host in the middle of that call.
    void Awake() override { GetWorld().LoadScene("Next"); }
  };
  qvtest::TestWorld tw;
  tw.World().RegisterScene("Next", [](engine::World&) { GameObject::Create("NextRoot"); });
  engine::Ref<GameObject> host(GameObject::Create("Host"));
  host->AddComponent<LoadOnAwake>();
  EXPECT_TRUE(host) << "the object whose Awake asked for the load is still there";
  EXPECT_EQ(tw.World().Find("NextRoot"), nullptr);
  tw.StepFrames(1);
  EXPECT_FALSE(host);
  EXPECT_NE(tw.World().Find("NextRoot"), nullptr);
}

}  // namespace
