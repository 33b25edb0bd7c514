// The safe area in a battle: a pawn outside carries the area's damage (caused by nobody) until it
// comes back, and only the human player's pawn shows the danger alert on the HUD.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics2d/CircleCollider2D.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/arena/SafeArea.h"
#include "game/combat/hud/ICombatAlerts.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using engine::GameObject;

// Joins a real safe area of radius 20 to the combat rig, so that crossing its edge runs from the
// collider contact through the environment to the pawn's effects and the HUD alert. The damage
// effect lasts 100000 seconds, so within a test it goes away by being removed and not by running
// out. The alerts are installed before the area is made and declared before the rig, so they
// outlive the world that calls them.
class SafeAreaDamageTest : public testing::Test {
 protected:
  SafeAreaDamageTest()
      : rig({}, {qvtest::MakeEffect("SAFE_ZONE_DAMAGE", "DELTA_HP", 100000.0f, {-0.05f}, false, true)}) {
    QV::ICombatAlerts::Install(&alerts);
    GameObject* arena = GameObject::Create("Arena");
    env = arena->AddComponent<QV::CombatEnvironment>();
    GameObject* areaObject = GameObject::Create("SafeArea", arena);
    areaObject->SetLayer(2);
    auto* collider = areaObject->AddComponent<engine::CircleCollider2D>(1.0f);
    collider->SetIsTrigger(true);
    area = areaObject->AddComponent<QV::SafeArea>();
    area->MyCollider = collider;
    area->InitialScale = glm::vec3(20.0f);
    area->EffectUID = "SAFE_ZONE_DAMAGE";
    areaObject->GetTransform().SetLocalScale(area->InitialScale);
    env->SArea = area;
    env->StartRoutine(env->BeginPlayCoroutine());
    rig.tw.Step();
  }
  // This body runs before the members are destroyed, so the installed pointer is cleared while the
  // alerts object still exists.
  ~SafeAreaDamageTest() override { QV::ICombatAlerts::Install(nullptr); }

  // Counts the instances instead of asking whether one is present, so that an effect given twice
  // shows up as 2.
  static int ZoneEffects(const QV::CombatPawn* pawn) {
    return static_cast<int>(std::count_if(pawn->Effects->AllEffects.begin(), pawn->Effects->AllEffects.end(),
                                          [](const auto& e) { return e->UID() == "SAFE_ZONE_DAMAGE"; }));
  }
  // The pawn jumps to its new place without passing the points between. Two frames then run, so
  // that the contact change and its consequences are done before the caller looks.
  void MoveTo(QV::CombatPawn* pawn, float x) {
    pawn->GetTransform().SetPosition(glm::vec3(x, 0.0f, 0.0f));
    rig.tw.StepFrames(2);
  }

  QV::HeadlessCombatAlerts alerts;
  qvtest::CombatRig rig;
  QV::CombatEnvironment* env = nullptr;
  QV::SafeArea* area = nullptr;
};

TEST_F(SafeAreaDamageTest, LeavingAndComingBackGivesTheEffectOnceAndTakesItAway) {
  QV::CombatPawn* player = rig.Spawn(0, 0, glm::vec3(5.0f, 0.0f, 0.0f));
  rig.tw.StepFrames(2);
  EXPECT_EQ(ZoneEffects(player), 0);

  MoveTo(player, 30.0f);
  // A second move while already outside, from 30 to 35, must add neither another effect nor
  // another alert.
  MoveTo(player, 35.0f);
  EXPECT_EQ(ZoneEffects(player), 1) << "one effect however long it stays out";
  EXPECT_EQ(alerts.DangerAlerts, (std::vector<bool>{true}));

  MoveTo(player, 5.0f);
  EXPECT_EQ(ZoneEffects(player), 0);
  // The whole history is compared, so a repeated show or hide call would fail here even if the
  // final state were right.
  EXPECT_EQ(alerts.DangerAlerts, (std::vector<bool>{true, false}));

  MoveTo(player, 30.0f);
  EXPECT_EQ(ZoneEffects(player), 1) << "leaving again gives it again";
  // Done while the player is outside and with no frame in between: the alert must be hidden by the
  // switching off itself.
  area->SetEnabled(false);
  EXPECT_FALSE(alerts.bDangerShown) << "switching the area off hides the alert";
}

// The opponent takes the same path as the player, in and out, and differs only in the alert: not
// even a call to hide it is made.
TEST_F(SafeAreaDamageTest, AnOpponentOutsideIsHurtButShowsNoAlert) {
  QV::CombatPawn* opponent = rig.Spawn(3, 3, glm::vec3(5.0f, 0.0f, 0.0f));
  rig.tw.StepFrames(2);
  MoveTo(opponent, 30.0f);
  EXPECT_EQ(ZoneEffects(opponent), 1);
  EXPECT_TRUE(alerts.DangerAlerts.empty());
  MoveTo(opponent, 0.0f);
  EXPECT_EQ(ZoneEffects(opponent), 0);
  EXPECT_TRUE(alerts.DangerAlerts.empty());
}

TEST_F(SafeAreaDamageTest, TheAreasDamageNamesNobodySoADeathByItHasNoKiller) {
  QV::CombatPawn* opponent = rig.Spawn(3, 3, glm::vec3(5.0f, 0.0f, 0.0f), {}, 20);
  std::vector<int> instigators;
  opponent->Health->EventOnChange.Add(this, "seen", [&](int, int, int delta, int instigator) {
    // Positive changes are left out, so that only damage is examined.
    if (delta < 0) instigators.push_back(instigator);
  });
  std::vector<int> killers;
  opponent->Controller->EventOnHeroDead.Add(this, "dead",
                                            [&](QV::CombatPawnController*, int killer) { killers.push_back(killer); });
  rig.tw.StepFrames(2);
  MoveTo(opponent, 30.0f);
  // At 5 % a second full health lasts 20 seconds, so 25 leaves a margin.
  rig.tw.AdvanceSeconds(25.0);
  EXPECT_FALSE(opponent->Live()) << "5 % a second";
  // std::all_of is true for an empty range, so without this the next check would pass even if no
  // damage had been seen.
  ASSERT_FALSE(instigators.empty());
  EXPECT_TRUE(std::all_of(instigators.begin(), instigators.end(), [](int i) { return i == -1; }));
  // One entry of -1 says two things: the death was announced once, and nobody is credited with it.
  EXPECT_EQ(killers, (std::vector<int>{-1}));
}

// The sensor has a radius of 3 and jumps from well inside to well outside, as a pawn would. Its
// layer keeps it out of the count, otherwise an opponent that merely looks over the edge would be
// taken as having left.
TEST_F(SafeAreaDamageTest, AnOpponentsSightCrossingTheEdgeCountsForNothing) {
  GameObject* sight = GameObject::Create("Perception");
  sight->SetLayer(QV::CombatLayers::Perception);
  sight->AddComponent<engine::CircleCollider2D>(3.0f)->SetIsTrigger(true);
  sight->GetTransform().SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
  rig.tw.StepFrames(2);
  sight->GetTransform().SetPosition(glm::vec3(40.0f, 0.0f, 0.0f));
  rig.tw.StepFrames(2);
  EXPECT_EQ(area->OutsideCount(), 0u);
}

}  // namespace

namespace {

// The lists are kept bounded by dropping old entries. The size may lie anywhere between half the
// limit and the limit, which allows several to be dropped at once, but the newest must survive:
// the last call has i = 2999, which is odd, so its alert is off.
TEST(HeadlessCombatAlertsTest, KeepsTheLatestCallsOfALongRun) {
  QV::HeadlessCombatAlerts alerts;
  for (int i = 0; i < 3000; ++i) {
    alerts.ShowEmoji(i, i % 6);
    alerts.ShowDangerAlert(i % 2 == 0);
  }
  EXPECT_LE(alerts.Emoji.size(), QV::HeadlessCombatAlerts::kKept);
  EXPECT_GE(alerts.Emoji.size(), QV::HeadlessCombatAlerts::kKept / 2);
  EXPECT_EQ(alerts.Emoji.back().PlayerUID, 2999);
  // Both lists receive one entry per round, so equal sizes show that they are trimmed by the same
  // rule.
  EXPECT_EQ(alerts.Emoji.size(), alerts.DangerAlerts.size());
  EXPECT_FALSE(alerts.DangerAlerts.back());
  EXPECT_FALSE(alerts.bDangerShown);
}

}  // namespace
