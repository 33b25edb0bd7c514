// The end-of-run report read in the lobby: what the screen shows and what the boxes, items and
// records hold, with time left counted on the wall clock.

#include "game/lobby/RunReport.h"

#include <gtest/gtest.h>

#include <string>

#include "game/lobby/LobbyTestSupport.h"
#include "game/lobby/LootboxPanel.h"
#include "game/lobby/UILootBoxes.h"

namespace {

class LobbyRunReportTest : public qvtest::LobbyFixture {
 protected:
  engine::Json Report() { return QV::GatherRunReport(tw_.World()); }
  static bool Lists(const engine::Json& array, const std::string& value) {
    for (const auto& entry : array) {
      if (entry == value) return true;
    }
    return false;
  }
};

TEST_F(LobbyRunReportTest, ShowsTheLobbysPopupBarAndTheUnlockingBoxesTimeLeft) {
  StartGame();
  EnterLobby();
  const int slot = Boxes().AddBox("CommonBox");
  ASSERT_GT(slot, 0);
  Boxes().SetIdle(slot);
  ASSERT_TRUE(PressWhenReady("Hub/Boxes/Slot" + std::to_string(slot)));
  ASSERT_TRUE(PressWhenReady("LootboxPanel/Window/UnlockButton"));

  engine::Json r = Report();
  EXPECT_EQ(r["Scene"], "Lobby");
  EXPECT_TRUE(Lists(r["Panels"], "LobbyCanvas/LootboxPanel")) << r["Panels"].dump();
  EXPECT_EQ(r["CurrencyBar"]["Soft"], Label("Hub/CurrencyBar/SoftAmount"));
  EXPECT_EQ(r["CurrencyBar"]["Soft"], std::to_string(Stored("SOFT")));
  EXPECT_EQ(r["CurrencyBar"]["Hard"], std::to_string(Stored("HARD")));
  const engine::Json& box = r["BoxSlots"][static_cast<size_t>(slot)];
  EXPECT_EQ(box["UID"], "CommonBox");
  EXPECT_EQ(box["State"], "OPENING");
  EXPECT_EQ(box["TimeLeft"], 10800);

  // An hour later by the wall clock, before the slot's timer has looked: the time left is the
  // clock's, not the last count the box was given.
  tw_.WallClock().Advance(engine::TimeSpan::FromSeconds(3600));
  r = Report();
  EXPECT_EQ(r["BoxSlots"][static_cast<size_t>(slot)]["TimeLeft"], 7200);
  tw_.WallClock().Advance(engine::TimeSpan::FromSeconds(7300));
  r = Report();
  EXPECT_EQ(r["BoxSlots"][static_cast<size_t>(slot)]["TimeLeft"], 0) << "never below zero";
  EXPECT_EQ(r["Records"]["LootBoxesKey"]["Slots"][static_cast<size_t>(slot)]["UID"], "CommonBox");

  ASSERT_TRUE(PressWhenReady("LootboxPanel/Window/CloseButton"));
  ASSERT_TRUE(tw_.StepUntil([&] { return !Hub().UIBoxes->LootboxPanel->IsPanelShown; }, 120));
  EXPECT_FALSE(Lists(Report()["Panels"], "LobbyCanvas/LootboxPanel")) << "a closed popup is not listed";
}

}  // namespace
