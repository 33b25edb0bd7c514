// The boss duel around its boss: enlargement that a level-up punch cannot undo, the boss asleep
// until the player's own trigger wakes it, strengthening as its health falls, the skill pad's one
// paid offer, and the damage-based performance (with the base formula when the boss is missing).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/progress/AProgress.h"
#include "engine/render/VirtualCamera.h"
#include "game/combat/CombatTestSupport.h"
#include "game/combat/arena/BossTriggerPoint.h"
#include "game/combat/arena/SupplyPointTriggerEnter.h"
#include "game/combat/effects/EffectBase.h"
#include "game/combat/effects/EffectsController.h"
#include "game/combat/emoji/EmojiController.h"
#include "game/combat/emoji/PawnEmoji.h"
#include "game/combat/health/Health.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/BossDuelGameMode.h"
#include "game/combat/state/CombatPerfomance.h"
#include "game/core/catalog/FSkill.h"
#include "game/core/catalog/LevelUpConfigSO.h"
#include "game/core/catalog/AllSkillsSO.h"
#include "game/core/config/BossDuelCombatSettingsSO.h"
#include "game/core/config/Configs.h"
#include "support/CaseName.h"

namespace {

using QV::BossDuelGameMode;
using QV::CombatPawn;
using QV::CombatPawnController;

/// Answers the skill offers from a script: true buys, false declines.
class ScriptedHud : public QV::HeadlessCombatHud {
 public:
  // One answer per offer, in order. Offers past the end of the list are declined.
  std::vector<bool> Answers;
  int Offers = 0;
  // A copy of the latest offer, kept so that tests can read its price and count afterwards.
  QV::SkillOffer Last;
  void ShowSkillOffer(QV::SkillOffer Offer) override {
    // Read before the counter goes up, so the first offer uses answer 0.
    const bool buy = Offers < static_cast<int>(Answers.size()) && Answers[static_cast<size_t>(Offers)];
    ++Offers;
    // The counter and the copy are updated before the callback runs, so whatever the callback sets
    // off already sees this offer as counted.
    Last = Offer;
    if (buy) {
      Offer.OnSuccess();
    } else {
      Offer.OnExit();
    }
  }
};

// Runs a duel with a scripted HUD in place of a real one. The hint time is zero, so the mode has
// no hint to wait for, and the boss grows stronger per tenth of its health. Tests change the
// settings before StartDuel when the start itself should use them, and afterwards when a later
// call should.
class BossDuelTest : public testing::Test {
 protected:
  BossDuelTest() {
    QV::ICombatHud::Install(&hud);
    settings.ActiveMaxPlayers = {2, 2};
    settings.MinHintTime = 0.0f;
    settings.EnchanceHPPercentStep_BOSS = 0.1f;
  }
  // Clears the installed pointer before the hud member it refers to is destroyed.
  ~BossDuelTest() override { QV::ICombatHud::Install(nullptr); }

  /// A duel of the player and, when `withBoss`, the boss (UID 1), initialised and running.
  void StartDuel(bool withBoss = true, const std::function<void(CombatPawn&)>& beforeInit = {}) {
    pad = engine::GameObject::Create("SkillPad")->AddComponent<QV::SupplyPointTriggerEnter>();
    pad->MyType = QV::EPointType::SKILL;
    wake = engine::GameObject::Create("BossTrigger")->AddComponent<QV::BossTriggerPoint>();
    gm = engine::GameObject::Create("GameMode")->AddComponent<BossDuelGameMode>();
    gm->CSettings = &settings;
    // Runs the world until the mode has begun; the controllers may not be handed over earlier.
    ASSERT_TRUE(rig.tw.StepUntil([&] { return gm->HasBegun(); }, 10));
    std::vector<CombatPawnController*> controllers;
    for (int uid = 0; uid <= (withBoss ? 1 : 0); ++uid) {
      CombatPawn* pawn = rig.Spawn(uid, uid, glm::vec3(10.0f * static_cast<float>(uid), 0.0f, 0.0f));
      ASSERT_NE(pawn, nullptr);
      // Called for each pawn, the boss included, after it is spawned and before the mode
      // initialises it.
      if (beforeInit) beforeInit(*pawn);
      controllers.push_back(pawn->Controller.Get());
    }
    gm->OnCombatInitialize(controllers);
    ASSERT_TRUE(gm->CState.bRunning);
  }

  // Null when the mode has no controller with this UID, as for the boss in a duel without one.
  CombatPawn* Pawn(int uid) {
    CombatPawnController* c = gm->GetController(uid);
    return c != nullptr ? c->Pawn() : nullptr;
  }
  /// Total seconds of the unique effect `effect` the pawn carries (each application adds its length).
  float Carried(int uid, const std::string& effect) {
    const QV::EffectBase* e = Pawn(uid)->Effects->GetEffect(effect);
    return e != nullptr ? e->OverallDuration : 0.0f;
  }

  ScriptedHud hud;
  qvtest::CombatRig rig;
  QV::BossDuelCombatSettingsSO settings;
  QV::SupplyPointTriggerEnter* pad = nullptr;
  QV::BossTriggerPoint* wake = nullptr;
  BossDuelGameMode* gm = nullptr;
};

struct EnlargeCase {
  std::string Label;
  float Coefficient;
  float Expected;
};

class BossDuelEnlargement : public BossDuelTest, public testing::WithParamInterface<EnlargeCase> {};

// Waits 1.5 seconds so that the punch has settled, then compares the size: 2 is taken as it is, 5
// is held at 3.5 and 0 leaves the boss at 1. The player must stay at 1 throughout.
TEST_P(BossDuelEnlargement, TheBossKeepsItsSizeAfterTheLevelUpPunch) {
  settings.BossScaleCoef = GetParam().Coefficient;
  // The boss is raised to a level at start, so its level-up punch is running when it grows.
  settings.AILevelInterval = {5, 6};
  StartDuel();
  rig.tw.AdvanceSeconds(1.5);
  EXPECT_FLOAT_EQ(Pawn(1)->GetTransform().LocalScale().x, GetParam().Expected);
  EXPECT_FLOAT_EQ(Pawn(1)->GetTransform().LocalScale().z, GetParam().Expected);
  EXPECT_FLOAT_EQ(Pawn(0)->GetTransform().LocalScale().x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Coefficients, BossDuelEnlargement,
                         testing::Values(EnlargeCase{"coefficient 2", 2.0f, 2.0f},
                                         EnlargeCase{"coefficient 5", 5.0f, 3.5f},
                                         EnlargeCase{"coefficient 0", 0.0f, 1.0f}),
                         [](const testing::TestParamInfo<EnlargeCase>& c) { return qvtest::CaseName(c.param.Label); });

TEST_F(BossDuelTest, AnEnlargementDuringALevelUpPunchIsNotUndoneWhenThePunchSettles) {
  StartDuel();
  CombatPawnController* boss = gm->GetController(1);
  // Lets anything still moving from the start come to rest, so the next punch is the only one
  // running.
  rig.tw.AdvanceSeconds(1.0);
  boss->SetLevel(3, 1);
  rig.tw.AdvanceSeconds(0.1);
  settings.BossScaleCoef = 2.0f;
  // Called 0.1 seconds into the punch. The new size must apply at once and still hold a second
  // later, which fails if the punch ends by restoring the size it began from.
  gm->Fight().AdjustBossScale(*boss);
  EXPECT_FLOAT_EQ(Pawn(1)->GetTransform().LocalScale().x, 2.0f);
  rig.tw.AdvanceSeconds(1.0);
  EXPECT_FLOAT_EQ(Pawn(1)->GetTransform().LocalScale().x, 2.0f);
  // The enlargement is also kept as a factor on the controller, apart from the transform that the
  // punch animates.
  EXPECT_FLOAT_EQ(boss->BodyScaleFactor(), 2.0f);
}

TEST_F(BossDuelTest, ALevelUpAfterTheEnlargementKeepsTheBossEnlarged) {
  // Level-ups set the pawn's size from the level curve (here a flat 1).
  rig.Registry->LvlUpConfig = std::make_shared<QV::LevelUpConfigSO>();
  settings.BossScaleCoef = 2.0f;
  StartDuel();
  CombatPawnController* boss = gm->GetController(1);
  ASSERT_FLOAT_EQ(Pawn(1)->GetTransform().LocalScale().x, 2.0f);
  boss->SetLevel(4, 1);
  rig.tw.AdvanceSeconds(1.0);
  EXPECT_FLOAT_EQ(Pawn(1)->GetTransform().LocalScale().x, 2.0f);
  gm->GetController(0)->SetLevel(4, 1);
  rig.tw.AdvanceSeconds(1.0);
  EXPECT_FLOAT_EQ(Pawn(0)->GetTransform().LocalScale().x, 1.0f) << "an ordinary pawn takes the curve's size";
}

TEST_F(BossDuelTest, TheBossSleepsUntilThePlayersOwnTriggerWakesIt) {
  StartDuel();
  CombatPawnController* boss = gm->GetController(1);
  EXPECT_FALSE(boss->bActive);
  EXPECT_TRUE(gm->GetController(0)->bActive);
  // The mode has to fill in this filter; calling an empty function on the next line would throw.
  ASSERT_TRUE(wake->Accepts);
  EXPECT_FALSE(wake->Accepts(*Pawn(1)->ColliderTrigger)) << "the boss's own collider must not wake it";
  ASSERT_TRUE(wake->Accepts(*Pawn(0)->ColliderTrigger));
  // Raised by hand in place of a real contact. It wakes the boss and brings the boss camera to its
  // priority.
  wake->EventOnBossWake.Raise(*Pawn(0)->ColliderTrigger);
  EXPECT_TRUE(boss->bActive);
  EXPECT_TRUE(gm->Fight().IsAwake());
  ASSERT_NE(gm->MainCombatCam(), nullptr);
  EXPECT_EQ(gm->MainCombatCam()->Priority(), QV::BossFight::kBossCamPriority);
}

// The expected lengths follow the band of ten health points the boss stands in. From 100 to 94 it
// drops one band and gets the effect once; at 90 it is still in the same band; at 88 it is in the
// next and gets it a second time, 20 seconds in all.
TEST_F(BossDuelTest, TheBossGrowsStrongerPerStepOfHealthLost) {
  settings.EnchanceEffects_BOSS = {qvtest::MakeEffect("BossRage", "SPEED_MF", 10.0f, {1.0f}, /*unique=*/true)};
  StartDuel();
  // Health is followed only once the boss is awake, so this must come before the first hit.
  wake->EventOnBossWake.Raise(*Pawn(0)->ColliderTrigger);
  QV::Health& health = *Pawn(1)->Health;
  const struct {
    int Damage;
    float Carried;
  } falls[] = {{6, 10.0f}, {4, 10.0f}, {2, 20.0f}};  // 100 -> 94 -> 90 -> 88
  for (const auto& fall : falls) {
    SCOPED_TRACE("after " + std::to_string(health.HP) + " minus " + std::to_string(fall.Damage));
    health.DeltaHP(-fall.Damage, 0);
    rig.tw.Step();
    EXPECT_FLOAT_EQ(Carried(1, "BossRage"), fall.Carried);
  }
}

TEST_F(BossDuelTest, OneHitToThreeQuartersStrengthensTwice) {
  settings.EnchanceEffects_BOSS = {qvtest::MakeEffect("BossRage", "SPEED_MF", 10.0f, {1.0f}, /*unique=*/true)};
  StartDuel();
  // Asleep, the boss is not listened to yet.
  Pawn(1)->Health->DeltaHP(-1, 0);
  rig.tw.Step();
  EXPECT_FLOAT_EQ(Carried(1, "BossRage"), 0.0f);
  wake->EventOnBossWake.Raise(*Pawn(0)->ColliderTrigger);
  // The point lost asleep leaves 99, already in the nineties. From there to 75 the boss passes
  // into the eighties and then the seventies, so a single hit has to apply the effect twice, not
  // once per hit.
  Pawn(1)->Health->DeltaHP(-24, 0);
  rig.tw.Step();
  EXPECT_FLOAT_EQ(Carried(1, "BossRage"), 20.0f);
}

TEST_F(BossDuelTest, PerformanceComesFromTheDamageDoneToTheBoss) {
  StartDuel();
  // The boss is never woken here: damage counts towards the performance even though strengthening
  // would not react to it yet.
  Pawn(1)->Health->DeltaHP(-70, 0);
  QV::CombatPlayerStatistics stats;
  stats.Revives = 1;
  EXPECT_NEAR(gm->CalculatePerfomance(stats, 2), 0.68f, 1e-6f);
}

// Compared with the base formula itself and not with a number, so the test holds if that formula
// is tuned.
TEST_F(BossDuelTest, WithoutABossPerformanceIsTheBaseFormula) {
  StartDuel(/*withBoss=*/false);
  QV::CombatPlayerStatistics stats;
  stats.Revives = 1;
  stats.Place = 1;
  EXPECT_FLOAT_EQ(gm->CalculatePerfomance(stats, 2), QV::CombatPerfomance::Base(stats, 2));
}

// A declined offer must leave everything open: the pad stays visible and the next entry asks
// again. The purchase ends this by applying the effect once, hiding the pad and marking the fight
// as selected.
TEST_F(BossDuelTest, TheSkillOfferDeclinedTwiceThenBoughtAppliesOnceAndHidesThePad) {
  hud.Answers = {false, false, true};
  StartDuel();
  gm->Fight().SkillsEffect = qvtest::MakeEffect("ExtraSkill", "SPEED_MF", 5.0f, {1.0f}, /*unique=*/true);
  engine::Collider2D& player = *Pawn(0)->ColliderTrigger;
  // Only the player's own trigger opens the offer.
  pad->EventOnTriggerEnter.Raise(QV::EPointType::SKILL, *Pawn(1)->ColliderTrigger);
  EXPECT_EQ(hud.Offers, 0);
  for (int entry = 0; entry < 3; ++entry) {
    SCOPED_TRACE(entry);
    EXPECT_TRUE(pad->Owner().ActiveSelf());
    pad->EventOnTriggerEnter.Raise(QV::EPointType::SKILL, player);
    rig.tw.Step();
  }
  EXPECT_EQ(hud.Offers, 3);
  EXPECT_EQ(hud.Last.SkillsLeft, 5);
  EXPECT_EQ(hud.Last.Cost.UID, "HARD");
  EXPECT_EQ(hud.Last.Cost.Type, "Resource");
  EXPECT_EQ(hud.Last.Cost.Amount, 25);
  EXPECT_TRUE(hud.Last.bMoreSkills);
  EXPECT_TRUE(gm->Fight().bSelected);
  EXPECT_FALSE(pad->Owner().ActiveSelf());
  EXPECT_FLOAT_EQ(Carried(0, "ExtraSkill"), 5.0f);
  // The event is raised by hand, so it arrives although the pad is hidden; the refusal has to come
  // from the fight's own state.
  pad->EventOnTriggerEnter.Raise(QV::EPointType::SKILL, player);
  EXPECT_EQ(hud.Offers, 3);
}

TEST_F(BossDuelTest, ThreeSkillsOnTheListAreAllGivenToTheBossAndNoneToThePlayer) {
  for (const char* uid : {"BossSkillA", "BossSkillB", "BossSkillC"}) {
    QV::FSkill skill;
    skill.UID = uid;
    skill.Weight = 1;
    skill.MaxAmount = 5;
    rig.Registry->AllSkills->Skills.push_back(skill);
  }
  // Runs after the list is filled and before the duel starts, so it sees all three skills.
  rig.Registry->AllSkills->OnEnable();
  settings.AvailableActiveSkills = {"BossSkillA", "BossSkillB", "BossSkillC"};
  StartDuel();
  const auto& table = gm->GetController(1)->SkillsTable;
  for (const char* uid : {"BossSkillA", "BossSkillB", "BossSkillC"}) {
    SCOPED_TRACE(uid);
    ASSERT_TRUE(table.contains(uid));
    EXPECT_EQ(table.at(uid), 1);
    EXPECT_FALSE(gm->GetController(0)->SkillsTable.contains(uid));
  }
  EXPECT_EQ(gm->Fight().BossSkills().size(), 3u);
}

// The track asks for 0, 10, 20 and so on up to 140, so it has room beyond level ten. Both pawns
// get it with no progress, which means the player's level comes from the duel and not from the
// track. Raising it must not leave skill choices waiting or open the choice on the HUD.
TEST_F(BossDuelTest, ThePlayerStartsAtLevelTenWithoutSkillChoices) {
  auto track = std::make_shared<HBPlugin::ProgressConfigSO>();
  for (int level = 0; level < 15; ++level) {
    HBPlugin::AProgress::Level entry;
    entry.Required = 10 * level;
    track->Levels.push_back(entry);
  }
  StartDuel(true, [&](CombatPawn& pawn) {
    pawn.Levels = std::make_unique<HBPlugin::AProgress>(track);
    pawn.Levels->Init(0);
  });
  EXPECT_EQ(Pawn(0)->Level(), 10);
  EXPECT_EQ(gm->GetController(0)->UnselectedSkills, 0);
  EXPECT_EQ(hud.SkillChoices, 0);
  EXPECT_NE(Pawn(1)->Level(), 10) << "only the player";
}

TEST_F(BossDuelTest, TheDuelHasEmojiAndAKindAskedForByBothPawnsShowsOnlyOnTheFirst) {
  StartDuel();
  QV::EmojiController* emoji = QV::EmojiController::Find(rig.tw.World());
  ASSERT_NE(emoji, nullptr);
  EXPECT_TRUE(emoji->Show(QV::EEmojiType::EmojiCool, &Pawn(1)->Owner()));
  // Half a second is short enough for the first emoji to be still showing.
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_FALSE(emoji->Show(QV::EEmojiType::EmojiCool, &Pawn(0)->Owner())) << "the same second: the kind is busy";
  // The refused request must not move the emoji: it stays with the pawn that asked first.
  EXPECT_EQ(emoji->Emoji[QV::EEmojiType::EmojiCool]->CurrentParent.Get(), &Pawn(1)->Owner());
}

}  // namespace
