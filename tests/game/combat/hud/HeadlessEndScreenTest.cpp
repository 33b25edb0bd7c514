// The headless end screen: "combat_end" goes out when it opens, and the player goes home after
// the set time (the interstitial offered first, home at once when none can show).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/QuickMatchGameMode.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "game/core/profile/User.h"

namespace {

class HeadlessEndScreen : public qvtest::GameFixture {
 protected:
  // The sink is static and its lambda refers to a vector local to the test, which is already gone
  // when this runs; clearing it keeps later events from reaching that vector.
  ~HeadlessEndScreen() override { QV::QVGameInstance::AnalyticsSink = nullptr; }
};

TEST_F(HeadlessEndScreen, SendsCombatEndAndGoesHomeAfterTheSetTime) {
  QV::QVGameInstance* instance = MakeInstance();
  instance->Usr->BeginPlay();
  QV::QuickMatchCombatSettingsSO settings;
  auto* gm = engine::GameObject::Create("GameMode")->AddComponent<QV::QuickMatchGameMode>();
  // The mode borrows these settings, so they must outlive its use in the test.
  gm->CSettings = &settings;
  tw_.Step();
  std::vector<std::string> events;
  QV::QVGameInstance::AnalyticsSink = [&](const std::string& name, const engine::AnalyticsParams&) {
    events.push_back(name);
  };

  QV::HeadlessCombatHud hud;
  hud.EndScreenSeconds = 2.0f;
  QV::CombatResult result;
  result.Result = QV::CombatResult::EResult::LOSE;
  result.Mode = QV::ECombatMode::QUICK_MATCH;
  hud.OnCombatEnd(result, result.Mode);
  // No time has passed yet: the event goes out inside OnCombatEnd.
  EXPECT_EQ(events, (std::vector<std::string>{"combat_end"}));
  // The two advances straddle the 2 seconds set above: at 1.9 the lobby must not have been
  // requested, at 2.1 it must have been.
  tw_.AdvanceSeconds(1.9);
  EXPECT_NE(instance->LastRequestedScene(), QV::QVGameInstance::kLobbyScene);
  tw_.AdvanceSeconds(0.2);
  EXPECT_EQ(instance->LastRequestedScene(), QV::QVGameInstance::kLobbyScene);
  EXPECT_EQ(events.size(), 1u) << "combat_end once";
}

}  // namespace
