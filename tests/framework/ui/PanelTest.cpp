/*
 * Tests the show and close states of a panel by calling its methods in scripted orders and
 * comparing the hooks that ran and the flags left behind. RecordingPanel writes each hook into the
 * shared journal and has no animations, so the script itself decides when one ends. The second
 * test registers the manager's close callbacks and checks when they are called and with what.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PanelTestScene.h"
#include "engine/core/GameObject.h"
#include "framework/ui/IPanel.h"
#include "framework/ui/Panel.h"

namespace {

using qvtest::panels::Journal;
using qvtest::panels::RecordingPanel;

class PanelStateTest : public testing::Test {
 protected:
  RecordingPanel* MakePanel(const std::string& name = "P") {
    auto* panel = engine::GameObject::Create(name)->AddComponent<RecordingPanel>();
    // Hooks are recorded only once this is set, so it comes before any Show or Close.
    panel->Log = &journal;
    return panel;
  }

  qvtest::TestWorld tw;
  Journal journal;
};

// Calls, one letter each: S Show, C Close, s the show animation ends, c the close animation ends.
void Play(RecordingPanel& panel, const std::string& calls) {
  for (char call : calls) {
    switch (call) {
      case 'S': panel.Show(); break;
      case 'C': panel.Close(); break;
      case 's': panel.FinishShow(); break;
      case 'c': panel.FinishClose(); break;
      // FAIL returns from this function only; the calling test is marked failed but carries on
      // with its checks.
      default: FAIL() << "unknown call " << call;
    }
  }
}

TEST_F(PanelStateTest, ShowAndCloseFollowTheAnimationStates) {
  // Hooks is the full journal expected after Calls, in order; the four flags are the state after
  // the last call.
  struct Case {
    const char* Calls;
    std::vector<std::string> Hooks;
    bool Showing, Closing, Shown, Queued;
  };
  const std::string s = "P.OnShowStart", sf = "P.OnShowFinish", c = "P.OnCloseStart", cf = "P.OnCloseFinish";
  // In "SCs" the close arrives during the show and is only queued. The end of the show then runs
  // OnShowFinish and goes straight on to OnCloseStart, which clears the queue and leaves the panel
  // closing. It still counts as shown until the close animation ends.
  const Case cases[] = {
      {"S", {s}, true, false, true, false},
      {"SS", {s}, true, false, true, false},
      {"Ss", {s, sf}, false, false, true, false},
      {"SsC", {s, sf, c}, false, true, true, false},
      {"SsCC", {s, sf, c}, false, true, true, false},
      {"SsCS", {s, sf, c}, false, true, true, false},
      {"SsCc", {s, sf, c, cf}, false, false, false, false},
      {"SsCcS", {s, sf, c, cf, s}, true, false, true, false},
      // A close asked for during the show waits for its end, then starts at once.
      {"SC", {s}, true, false, true, true},
      {"SCC", {s}, true, false, true, true},
      {"SCs", {s, sf, c}, false, true, true, false},
      {"SCCs", {s, sf, c}, false, true, true, false},
      {"SCsc", {s, sf, c, cf}, false, false, false, false},
      // The shown flag plays no part in closing.
      {"C", {c}, false, true, false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Calls);
    journal.clear();
    RecordingPanel* panel = MakePanel();
    Play(*panel, test.Calls);
    EXPECT_EQ(journal, test.Hooks);
    EXPECT_EQ(panel->IsShowing(), test.Showing);
    EXPECT_EQ(panel->IsClosing(), test.Closing);
    EXPECT_EQ(panel->IsPanelShown, test.Shown);
    EXPECT_EQ(panel->IsCloseQueued(), test.Queued);
    // Removes this case's panel before the next case creates another with the same name.
    engine::DestroyImmediate(&panel->Owner());
  }
}

TEST_F(PanelStateTest, CloseCallbacksHearTheStartAndTheEndWithTheDeleteFlag) {
  for (bool deleteFlag : {false, true}) {
    SCOPED_TRACE(deleteFlag);
    journal.clear();
    RecordingPanel* panel = MakePanel();
    panel->DeleteFlag = deleteFlag;
    std::vector<HBPlugin::IPanel*> started;
    std::vector<std::pair<HBPlugin::IPanel*, bool>> finished;
    panel->InitCloseCallbacksInUIManager(
        [&](HBPlugin::IPanel* p) {
          started.push_back(p);
          journal.push_back("start callback");
        },
        [&](HBPlugin::IPanel* p, bool flag) {
          finished.emplace_back(p, flag);
          // Checked inside the callback, because after Play returns the flags would look the same
          // whichever came first.
          EXPECT_FALSE(panel->IsClosing()) << "the flags are cleared before the callback";
          EXPECT_FALSE(panel->IsPanelShown);
        });
    Play(*panel, "SsC");
    // The hook notes its own name before calling the base class, and the base class makes the
    // callback, so the callback's entry is the last one.
    EXPECT_EQ(journal.back(), "start callback") << "told when the close starts, from OnCloseStart";
    EXPECT_TRUE(finished.empty());
    Play(*panel, "c");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], panel);
    // Exactly one call; this also proves that the checks inside the callback did run.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].first, panel);
    EXPECT_EQ(finished[0].second, deleteFlag);
    engine::DestroyImmediate(&panel->Owner());
  }
}

}  // namespace
