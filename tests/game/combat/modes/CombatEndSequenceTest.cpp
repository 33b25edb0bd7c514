// The end of a battle with the application instance: the reward reaches the inventory (and is
// saved) before the end screens open, then the profile's statistics and the last reward, then the
// opponents go, and the combat-result event comes last, once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatPawnFactory.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/health/Health.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/QuickMatchGameMode.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "game/core/profile/Stats.h"
#include "game/core/profile/User.h"

namespace {

using QV::CombatResult;

/// Notes what the player's profile held when the end screens opened.
class EndHud : public QV::HeadlessCombatHud {
 public:
  std::function<void()> OnEnd;
  void OnCombatEnd(const CombatResult&, QV::ECombatMode) override {
    // Calling an empty std::function throws, so a battle that ends before a test has set OnEnd
    // must pass through quietly.
    if (OnEnd) OnEnd();
  }
};

class CombatEndSequence : public qvtest::GameFixture {
 protected:
  CombatEndSequence() { QV::ICombatHud::Install(&hud); }
  // The destructor body runs before the member hud is destroyed, so the installed pointer is
  // withdrawn while it is still valid.
  ~CombatEndSequence() override { QV::ICombatHud::Install(nullptr); }

  // The UID is also the team, which makes everyone an opponent of everyone else, and it spaces the
  // pawns 5 units apart. A failed spawn is recorded but the controller is still returned.
  QV::CombatPawnController* Spawn(int uid) {
    auto* controller =
        engine::GameObject::Create("Controller" + std::to_string(uid))->AddComponent<QV::CombatPawnController>();
    QV::PawnSetup setup;
    setup.Player.UID = uid;
    setup.Player.TeamID = uid;
    setup.Position = glm::vec3(5.0f * static_cast<float>(uid), 0.0f, 0.0f);
    setup.DisableAfterDeathDelay = 0.5f;
    EXPECT_NE(QV::CombatPawnFactory::Spawn(setup, *controller), nullptr);
    return controller;
  }

  EndHud hud;
};

TEST_F(CombatEndSequence, RewardThenScreensThenStatsThenPawnsThenTheResultEventOnce) {
  QV::QVGameInstance* instance = MakeInstance();
  instance->Usr->BeginPlay();
  instance->SelectedMode = QV::ECombatMode::QUICK_MATCH;
  QV::CombatLayers::Setup();
  engine::GameObject* poolObject = engine::GameObject::Create("ObjectPool");
  // The object stays inactive while the pool component is added and described, so it is activated
  // only with its descriptions in place.
  poolObject->SetActive(false);
  QV::CombatTemplates::DescribePools(*poolObject->AddComponent<HBPlugin::TheObjectPool>(), nullptr, 2);
  poolObject->SetActive(true);

  QV::QuickMatchCombatSettingsSO settings;
  // Three players are in and three is the total, so no opponent is still to come and a dead one is
  // not replaced.
  settings.ActiveMaxPlayers = {3, 3};
  settings.CombatReward = {HBPlugin::Item("Resource", "SOFT", 10, 30)};
  settings.MinPerfomanceForResourceReward = 0.5f;
  auto* gm = engine::GameObject::Create("GameMode")->AddComponent<QV::QuickMatchGameMode>();
  gm->CSettings = &settings;
  // The game mode begins in a later step, not when the component is added, so the battle is
  // initialised only after that.
  ASSERT_TRUE(tw_.StepUntil([&] { return gm->HasBegun(); }, 10));
  // A braced list is evaluated from left to right, so the index of each controller is also its
  // UID, which the checks below rely on.
  std::vector<QV::CombatPawnController*> controllers{Spawn(0), Spawn(1), Spawn(2)};
  gm->OnCombatInitialize(controllers);
  ASSERT_TRUE(gm->CState.bRunning);

  const int softBefore = Inv().GetUserItem("Resource", "SOFT")->Amount;
  // Full performance gives 30, and each achievement (first blood, the double kill) one more.
  const int reward = 32;
  std::vector<std::string> order;
  // This runs inside the call that opens the screens, so it sees the profile as it is at that
  // moment. Checking after the battle could not tell whether the reward or the statistics came
  // first.
  hud.OnEnd = [&] {
    order.push_back("screens");
    EXPECT_EQ(Inv().GetUserItem("Resource", "SOFT")->Amount, softBefore + reward) << "the reward is in before";
    // The stored record is read as well as the inventory in memory, because a reward that was only
    // added but not yet written would pass the check above.
    const auto stored = qvtest::ReadStoredRecord("Inventory");
    ASSERT_FALSE(stored.is_null());
    EXPECT_EQ(stored["Data"]["Resource"]["SOFT"]["Amount"].get<int>(), softBefore + reward) << "and saved";
    EXPECT_EQ(Usr().GetStat(QV::Stats::TotalBattles), 0.0f) << "the statistics come after the screens";
    EXPECT_TRUE(instance->LastReward.empty());
  };
  int results = 0;
  instance->EventOnCombatResult.Add(instance, "test", [&](const CombatResult& r) {
    order.push_back("result");
    ++results;
    EXPECT_EQ(r.Result, CombatResult::EResult::WIN);
    EXPECT_EQ(Usr().GetStat(QV::Stats::TotalBattles), 1.0f);
    EXPECT_EQ(Usr().GetStat(QV::Stats::QMTotalKills), 2.0f) << "each of the player's kills";
    // The achievements' extra amounts are folded into the one reward item, 30 + 1 + 1 = 32, and
    // not listed as items of their own.
    ASSERT_EQ(instance->LastReward.size(), 1u);
    EXPECT_EQ(instance->LastReward[0].Amount, reward);
    // The opponent is looked up by UID and not through the saved pointer, as it is expected to
    // have left the battle by now.
    EXPECT_EQ(gm->GetController(1), nullptr);
    EXPECT_FALSE(controllers[0]->bActive) << "the player is stopped before the event";
  });

  // Both opponents die by the player, UID 0, with no step between them, which earns the first
  // blood and the double kill counted in the reward.
  controllers[1]->Pawn()->Health->DeltaHP(-100000, 0);
  controllers[2]->Pawn()->Health->DeltaHP(-100000, 0);
  // Two seconds leave room for the half-second death delay and for the end delay that follows it.
  tw_.AdvanceSeconds(2.0);
  EXPECT_EQ(order, (std::vector<std::string>{"screens", "result"}));
  EXPECT_EQ(results, 1);
  // Both ways into the end are tried again, the delayed request and the direct call, with the
  // opposite result. Neither may raise the event or pay the reward a second time.
  gm->StartEndRoutine(CombatResult::EResult::LOSE, 0.0f);
  gm->EndPlay(gm->GetCombatResult(CombatResult::EResult::LOSE));
  tw_.AdvanceSeconds(1.0);
  EXPECT_EQ(results, 1) << "a second end builds nothing";
  EXPECT_EQ(Inv().GetUserItem("Resource", "SOFT")->Amount, softBefore + reward);
}

}  // namespace
