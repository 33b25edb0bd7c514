/*
 * Checks the stack of open panels: which ones it holds, in what order it closes them, which events
 * it raises and what a scene load does to it. Recording panels and event listeners write to one
 * shared journal, so a single comparison covers the order of panel hooks and manager events. The
 * panels don't end their phases by themselves; the tests call FinishShow and FinishClose.
 * UIManager::I() makes a manager on demand in the active scene, so a test that needs it after a
 * load has to mark it as kept first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "framework/ui/PopupPanel.h"
#include "framework/ui/UIManager.h"

namespace {

using HBPlugin::IPanel;
using HBPlugin::UIManager;
using qvtest::panels::Journal;
using qvtest::panels::RecordingPanel;

class UIManagerTest : public testing::Test {
 protected:
  UIManagerTest() {
    // A scene without a canvas or tags, for tests that need nothing more than a load.
    tw.World().RegisterScene("Lobby", [](engine::World&) { engine::GameObject::Create("LobbyRoot"); });
  }

  // A kept panel survives scene loads, any other is destroyed with the scene it was made in.
  RecordingPanel* MakePanel(const std::string& name, bool kept = false) {
    engine::GameObject* go = engine::GameObject::Create(name);
    if (kept) engine::DontDestroyOnLoad(go);
    auto* panel = go->AddComponent<RecordingPanel>();
    panel->Log = &journal;
    return panel;
  }
  // Records the stack's three events into the journal.
  void Listen(UIManager& manager) {
    manager.PanelStartShowEvent.Add(this, "show", [this](IPanel* p) { Note("show event", p); });
    manager.PanelStartCloseEvent.Add(this, "start", [this](IPanel* p) { Note("close start event", p); });
    manager.PanelFinishCloseEvent.Add(this, "finish", [this](IPanel* p) { Note("close finish event", p); });
  }
  // Reads the name through the panel, so the events have to be raised while the panel's object
  // still exists.
  void Note(const std::string& what, IPanel* panel) { journal.push_back(what + " " + panel->GetGameObject()->Name()); }

  qvtest::TestWorld tw;
  Journal journal;
};

TEST_F(UIManagerTest, ShownPanelsAreTrackedUntilTheirCloseFinishes) {
  UIManager* manager = UIManager::I();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->Owner().Name(), "UIManager");
  Listen(*manager);
  RecordingPanel* a = MakePanel("A");
  RecordingPanel* b = MakePanel("B");
  // Set on A alone, so B's object stays after its close while A's is destroyed.
  a->DeleteFlag = true;
  const engine::Ref<engine::GameObject> aObject(&a->Owner());

  manager->ShowPanel(a);
  manager->ShowPanel(b);
  manager->ShowPanel(b);
  EXPECT_EQ(manager->LivePanels(), (std::vector<IPanel*>{a, b})) << "a panel is held once";
  a->FinishShow();
  b->FinishShow();

  journal.clear();
  // The top is the panel shown last, here B. In both phases the panel's own hook comes before the
  // manager's event, and the panel leaves the list when the close finishes, not when it starts.
  manager->CloseTopPanel();
  b->FinishClose();
  EXPECT_EQ(journal, (Journal{"B.OnCloseStart", "close start event B", "B.OnCloseFinish", "close finish event B"}));
  EXPECT_EQ(manager->LivePanels(), (std::vector<IPanel*>{a}));

  // Closed directly and not through the manager, which must drop it from the list all the same.
  a->Close();
  a->FinishClose();
  EXPECT_TRUE(manager->LivePanels().empty());
  // The destruction is requested at the finish and carried out in the next step, so the object can
  // still be read here.
  EXPECT_TRUE(aObject->IsDestroyRequested()) << "the delete flag destroys the panel's object";
  tw.Step();
  EXPECT_FALSE(aObject);

  journal.clear();
  manager->CloseTopPanel();
  manager->CloseAll();
  EXPECT_TRUE(journal.empty()) << "closing an empty stack does nothing";
}

TEST_F(UIManagerTest, CloseAllClosesOldestFirstAndSkipsPanelsDestroyedMeanwhile) {
  UIManager* manager = UIManager::I();
  RecordingPanel* a = MakePanel("A");
  RecordingPanel* b = MakePanel("B");
  RecordingPanel* c = MakePanel("C");
  for (RecordingPanel* p : {a, b, c}) {
    manager->ShowPanel(p);
    p->FinishShow();
  }
  // B goes without ever being closed, so the manager gets no finish from it and has to notice by
  // itself that the middle entry is dead.
  engine::DestroyImmediate(&b->Owner());
  journal.clear();
  manager->CloseAll();
  EXPECT_EQ(journal, (Journal{"A.OnCloseStart", "C.OnCloseStart"}));
  EXPECT_EQ(manager->LivePanels(), (std::vector<IPanel*>{a, c})) << "closing panels stay until they finish";
}

TEST_F(UIManagerTest, ASceneLoadClosesTheKeptPanelsAndForgetsTheDestroyedOnes) {
  UIManager* manager = UIManager::I();
  // Without this the manager would go down with the old scene and could not react to the load.
  engine::DontDestroyOnLoad(&manager->Owner());
  Listen(*manager);
  RecordingPanel* keptA = MakePanel("KeptA", true);
  RecordingPanel* keptB = MakePanel("KeptB", true);
  RecordingPanel* local = MakePanel("Local");
  // The panel that will be destroyed is shown between the two kept ones, so the load has to pass
  // over a gap in the middle and still close the rest in the order they were shown.
  for (RecordingPanel* p : {keptA, local, keptB}) {
    manager->ShowPanel(p);
    p->FinishShow();
  }

  journal.clear();
  ASSERT_TRUE(tw.World().LoadScene("Lobby"));
  // Local has no entry: it is destroyed along with its scene and not closed.
  EXPECT_EQ(journal, (Journal{"KeptA.OnCloseStart", "close start event KeptA", "KeptB.OnCloseStart",
                              "close start event KeptB"}));
  // The list is emptied at the load without waiting for the closes to finish. The finish event
  // below must therefore not depend on the panel still being listed.
  EXPECT_TRUE(manager->Panels.empty());

  keptA->FinishClose();
  EXPECT_EQ(journal.back(), "close finish event KeptA") << "a close begun before the load still reports its end";
}

TEST_F(UIManagerTest, AStackLeftInItsSceneEndsWithItAndKeptPanelsOutliveItSafely) {
  // Left in its scene on purpose, unlike in the test before.
  UIManager* first = UIManager::I();
  Listen(*first);
  RecordingPanel* kept = MakePanel("Kept", true);
  first->ShowPanel(kept);
  kept->FinishShow();

  ASSERT_TRUE(tw.World().LoadScene("Lobby"));
  EXPECT_FALSE(UIManager::Exist()) << "the stack lives in the scene that was active when it was made";
  journal.clear();
  // The panel was shown by a manager that is now gone, so closing it must not reach back to that
  // manager. Its own two hooks still run.
  kept->Close();
  kept->FinishClose();
  EXPECT_EQ(journal, (Journal{"Kept.OnCloseStart", "Kept.OnCloseFinish"})) << "nobody hears a stack that is gone";
  EXPECT_NE(UIManager::I(), nullptr) << "a new one is made on demand";
}

TEST_F(UIManagerTest, TheMainCanvasAndThePopupsContainerAreFoundByTag) {
  tw.World().RegisterScene("Tagged", [](engine::World&) {
    engine::Canvas* main = engine::UI::CreateCanvas("Main");
    main->Owner().SetTag(UIManager::kMainCanvasTag);
    engine::GameObject::Create("Popups", &main->Owner())->SetTag(UIManager::kPopupsContainerTag);
  });
  tw.World().RegisterScene("CanvasOnly", [](engine::World&) {
    engine::UI::CreateCanvas("Main")->Owner().SetTag(UIManager::kMainCanvasTag);
  });
  struct Case {
    const char* Scene;
    const char* Container;  // expected container name, or null
  };
  // The container is the tagged object if there is one, else the main canvas itself, else null.
  const Case cases[] = {{"Tagged", "Popups"}, {"CanvasOnly", "Main"}, {"Lobby", nullptr}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Scene);
    UIManager* manager = UIManager::I();
    // The search for the tags happens at the load, so the manager has to exist before it and
    // survive it.
    engine::DontDestroyOnLoad(&manager->Owner());
    ASSERT_TRUE(tw.World().LoadScene(test.Scene));
    if (test.Container == nullptr) {
      EXPECT_FALSE(manager->PopupsContainer);
      EXPECT_EQ(manager->MainCanvas(), nullptr);
    } else {
      ASSERT_TRUE(manager->PopupsContainer);
      EXPECT_EQ(manager->PopupsContainer->Name(), test.Container);
      ASSERT_NE(manager->MainCanvas(), nullptr);
      EXPECT_EQ(manager->MainCanvas()->Owner().Name(), "Main");
    }
    // Each case needs a new manager, because one that has found a container would keep it over the
    // next load.
    UIManager::Destroy(true);
  }
}

TEST_F(UIManagerTest, AContainerAlreadySetIsKeptAcrossLoads) {
  UIManager* manager = UIManager::I();
  engine::DontDestroyOnLoad(&manager->Owner());
  engine::GameObject* mine = engine::GameObject::Create("MyPopups");
  // Kept as well, so the reference is still alive after the load and the tagged object of the new
  // scene has something to lose against.
  engine::DontDestroyOnLoad(mine);
  manager->PopupsContainer = mine;
  tw.World().RegisterScene(
      "Tagged", [](engine::World&) { engine::GameObject::Create("Popups")->SetTag(UIManager::kPopupsContainerTag); });
  ASSERT_TRUE(tw.World().LoadScene("Tagged"));
  EXPECT_EQ(manager->PopupsContainer.Get(), mine);
}

}  // namespace
