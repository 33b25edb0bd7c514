/*
 * Covers how effect records become running effects and how a pawn's controller keeps, merges,
 * ticks and removes them. The factory table checks which records are built and which are refused.
 * The controller cases then apply records to a pawn, step the world so that the change takes hold,
 * and compare speed, armour, health or visibility with hand-computed values. An effect points at
 * its record and does not copy it, so records must outlive their effects; the rig keeps them for
 * the length of a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/pool/GOPool.h"
#include "game/combat/effects/EffectKinds.h"
#include "game/combat/effects/EffectsFactory.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using qvtest::CombatRig;
using qvtest::MakeEffect;

// bBuilds says whether the factory returns an effect for the record or null.
struct KindCase {
  const char* Label;
  QV::FEffect Record;
  bool bBuilds;
};

// A multiplier of 0 is refused for speed, range, damage, reload and relative maximum health, since
// no division can bring the old value back. Armour may be 0, which means invulnerability, but must
// be finite. In MAXHP_MF the first value picks the mode: {1, 0} would multiply by 0 and is
// refused, while {0, 0} adds 0 and is accepted.
const KindCase kKinds[] = {
    {"DeltaHP", MakeEffect("A", "DELTA_HP", 0, {0.2f}), true},
    {"SpeedMF", MakeEffect("A", "SPEED_MF", 0, {1.2f}), true},
    {"RangeMF", MakeEffect("A", "RANGE_MF", 0, {1.2f}), true},
    {"DamageMF", MakeEffect("A", "DMG_MF", 0, {1.2f}), true},
    {"MaxHPMF", MakeEffect("A", "MAXHP_MF", 0, {1, 1.2f}), true},
    {"ReloadMF", MakeEffect("A", "RELOAD_MF", 0, {1.2f}), true},
    {"InstantReloading", MakeEffect("A", "INSTANT_RELOADING", 0, {}), true},
    {"AddLife", MakeEffect("A", "ADD_LIFE", 0, {1}), true},
    {"AnimTrigger", MakeEffect("A", "ANIM_TRIGGER", 0, {}), true},
    {"Armor", MakeEffect("A", "ARMOR_MF", 0, {0.5f}), true},
    {"ArmorOfZeroIsInvulnerability", MakeEffect("A", "ARMOR_MF", 3, {0.0f}), true},
    {"AddXP", MakeEffect("A", "ADD_XP", 0, {10}), true},
    {"SpawnObject", MakeEffect("A", "SPAWN_OBJECT", 0, {}), true},
    {"Invisibility", MakeEffect("A", "INVISIBILITY", 3, {}), true},
    {"AddSkill", MakeEffect("A", "ADD_SKILL", 0, {1}), true},
    {"UnknownKind", MakeEffect("A", "TELEPORT", 0, {}), false},
    {"KindIsCaseSensitive", MakeEffect("A", "delta_hp", 0, {0.2f}), false},
    {"EmptyKind", MakeEffect("A", "", 0, {}), false},
    {"ZeroDamageMultiplier", MakeEffect("A", "DMG_MF", 0, {0.0f}), false},
    {"ZeroSpeedMultiplier", MakeEffect("A", "SPEED_MF", 3, {0.0f}), false},
    {"ZeroRangeMultiplier", MakeEffect("A", "RANGE_MF", 3, {0.0f}), false},
    {"ZeroReloadMultiplier", MakeEffect("A", "RELOAD_MF", 3, {0.0f}), false},
    {"ZeroRelativeMaxHP", MakeEffect("A", "MAXHP_MF", 3, {1.0f, 0.0f}), false},
    {"NotANumberIsRefused", MakeEffect("A", "SPEED_MF", 3, {std::nanf("")}), false},
    {"InfiniteArmourIsRefused", MakeEffect("A", "ARMOR_MF", 3, {INFINITY}), false},
    {"ZeroAbsoluteMaxHPChangeIsHarmless", MakeEffect("A", "MAXHP_MF", 3, {0.0f, 0.0f}), true},
};

class EffectsFactoryTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(EffectsFactoryTest, BuildsTheKindsItKnowsAndRefusesMultipliersThatCannotBeUndone) {
  const KindCase& c = GetParam();
  qvtest::TestWorld tw;
  const auto effect = QV::EffectsFactory::GetImplementation(&c.Record);
  EXPECT_EQ(effect != nullptr, c.bBuilds);
  if (effect) {
    // The pointers must be equal, not just the contents: the effect refers to the caller's own
    // record.
    EXPECT_EQ(effect->Data, &c.Record);
    EXPECT_FLOAT_EQ(effect->DurationLeft, c.Record.Duration);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EffectsFactoryTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& p) { return std::string(p.param.Label); });

TEST(EffectsFactoryTest, EveryCatalogueKindIsBuilt) {
  for (std::string_view kind : QV::FEffect::KnownKinds) {
    SCOPED_TRACE(std::string(kind));
    // The values {1, 1} suit every kind: 1 is a multiplier that can be undone, and for MAXHP_MF
    // the pair reads as relative mode with factor 1.
    QV::FEffect record = MakeEffect("K", std::string(kind), 1.0f, {1.0f, 1.0f});
    EXPECT_NE(QV::EffectsFactory::GetImplementation(&record), nullptr);
  }
  EXPECT_EQ(QV::EffectsFactory::GetImplementation(nullptr), nullptr);
}

TEST(EffectsControllerTest, AUniqueArmourRenewedAfterTwoSecondsHasEightLeftOfTen) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  // The record is kept by hand because the same one is applied twice, with the world advanced in
  // between.
  const QV::FEffect* armour = rig.Keep(MakeEffect("SHIELD", "ARMOR_MF", 5.0f, {0.0f}, true));
  int newEffects = 0;
  pawn->Effects->EventOnNewEffect.Add(pawn, "probe", [&](QV::CombatPawn*, QV::EffectBase*) { ++newEffects; });
  pawn->Controller->ApplyEffect(armour);
  rig.tw.Step();
  QV::EffectBase* kept = pawn->Effects->GetEffect("SHIELD");
  ASSERT_NE(kept, nullptr);
  auto* armourEffect = dynamic_cast<QV::EffectArmor*>(kept);
  ASSERT_TRUE(armourEffect != nullptr && armourEffect->VFX) << "armour 0 shows the invulnerability visual";
  rig.tw.AdvanceSeconds(2.0);
  const float before = kept->DurationLeft;
  // About 3 of the 5 s are left here. The renewal adds its full 5 s to the effect already running,
  // giving about 8 s left and an overall duration of 5 + 5 = 10 s.
  pawn->Controller->ApplyEffect(armour);
  rig.tw.Step();
  EXPECT_EQ(pawn->Effects->AllEffects.size(), 1u) << "merged, not added";
  EXPECT_EQ(newEffects, 1) << "a merged renewal is no new effect";
  // The step that merges the renewal also uses up one frame of time, hence the kStep taken off.
  // The pointer from before the renewal stays usable because merging keeps the same effect object.
  EXPECT_NEAR(kept->DurationLeft, before + 5.0f - qvtest::TestWorld::kStep, 1e-4);
  EXPECT_NEAR(kept->DurationLeft, 8.0f, 0.05f);
  EXPECT_FLOAT_EQ(kept->OverallDuration, 10.0f);
  EXPECT_FLOAT_EQ(armourEffect->VFX->GetComponent<HBPlugin::PoolObject>()->Lifetime, 10.0f);
  EXPECT_FLOAT_EQ(pawn->Health->ArmorMF, 0.0f) << "one factor, not two";
}

TEST(EffectsControllerTest, ATickingHurtTakesItsShareAtOnceAndAtEveryTickWithTimeLeft) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f), {}, 200);
  std::vector<int> deltas;
  pawn->Health->EventOnChange.Add(pawn, "probe", [&](int, int, int delta, int) { deltas.push_back(delta); });
  // A value of -0.1 is a share of the maximum, not of the current health: every hit is 20, whereas
  // a tenth of the remaining 180 would be 18.
  rig.Apply(pawn, MakeEffect("BURN", "DELTA_HP", 3.0f, {-0.1f}, false, true));
  ASSERT_EQ(deltas, std::vector<int>{-20}) << "20 of 200 at once";
  rig.tw.AdvanceSeconds(5.0);
  EXPECT_EQ(pawn->Effects->GetEffect("BURN"), nullptr);
  // Ticks fall each second from the revive; those at 1, 2 and 3 s find time left (the effect
  // started a frame after the revive and lasts 3 s).
  EXPECT_EQ(deltas, (std::vector<int>{-20, -20, -20, -20}));
  // One hit at once and three ticks make 200 - 4 * 20 = 120.
  EXPECT_EQ(pawn->Health->HP, 120);
}

TEST(EffectsControllerTest, ARelativeMaximumKeepsTheShareAndIsUndoneOnRemoval) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  // The pawn is left at 60 of 100. Raising the maximum by 1.5 keeps the 60 percent, 90 of 150, and
  // the removal brings back 60 of 100.
  pawn->Health->DeltaHP(-40, 2);
  rig.Apply(pawn, MakeEffect("BIG", "MAXHP_MF", 1.0f, {1.0f, 1.5f}));
  EXPECT_EQ(pawn->Health->MaxHP, 150);
  EXPECT_EQ(pawn->Health->HP, 90);
  rig.tw.AdvanceSeconds(1.1);
  EXPECT_EQ(pawn->Health->MaxHP, 100);
  EXPECT_EQ(pawn->Health->HP, 60);
}

TEST(EffectsControllerTest, ASpeedChangeWithNoDurationIsPermanentAndShowsNoVisual) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  // With duration 0 the change is made once, 5 * 0.4 = 2, and no effect is stored that could later
  // undo it.
  rig.Apply(pawn, MakeEffect("SLOW", "SPEED_MF", 0.0f, {0.4f}));
  EXPECT_FLOAT_EQ(pawn->MoveComp->Speed, 2.0f);
  EXPECT_TRUE(pawn->Effects->AllEffects.empty()) << "acted once, not kept";
  rig.tw.AdvanceSeconds(3.0);
  EXPECT_FLOAT_EQ(pawn->MoveComp->Speed, 2.0f);
  const HBPlugin::GOPool* slowing = rig.Pool->FindPool("VFX_SlowingDown");
  // A missing pool has to end the test here, as the loop below reads through the pointer.
  ASSERT_NE(slowing, nullptr);
  for (const auto& used : slowing->ObjectsInUse) EXPECT_FALSE(used) << "a slowing visual was handed out";
}

TEST(EffectsControllerTest, InvisibilityEndsAtDeath) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  rig.Apply(pawn, MakeEffect("CLOAK", "INVISIBILITY", 4.0f, {}));
  EXPECT_FALSE(pawn->bVisible);
  pawn->Health->DeltaHP(-100, 2);
  pawn->Controller->HandlePawnDeath();
  // Only a few frames of the cloak's 4 s have passed, so its end comes from the death and not from
  // its time running out.
  rig.tw.Step();
  EXPECT_TRUE(pawn->bVisible);
  EXPECT_EQ(pawn->Effects->GetEffect("CLOAK"), nullptr);
}

TEST(EffectsControllerTest, OverlappingInvisibilityLastsUntilTheLastEnds) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  rig.Apply(pawn, MakeEffect("CLOAK_SHORT", "INVISIBILITY", 1.0f, {}));
  rig.Apply(pawn, MakeEffect("CLOAK_LONG", "INVISIBILITY", 3.0f, {}));
  // At 1.5 s the 1 s cloak is over and the 3 s one is not. If the first to end simply switched
  // visibility back on, the pawn would show here.
  rig.tw.AdvanceSeconds(1.5);
  EXPECT_EQ(pawn->Effects->GetEffect("CLOAK_SHORT"), nullptr);
  EXPECT_FALSE(pawn->bVisible) << "the longer cloak still runs";
  rig.tw.AdvanceSeconds(2.0);
  EXPECT_TRUE(pawn->bVisible);
}

// The flag picks which of two equal armours is removed first, so one test body covers both orders.
struct ArmourOrder {
  const char* Label;
  bool bFirstEndsFirst;
};

class ArmourOverlapTest : public ::testing::TestWithParam<ArmourOrder> {};

TEST_P(ArmourOverlapTest, TheArmourIsTheProductOfTheRunningOnesInAnyRemovalOrder) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  rig.Apply(pawn, MakeEffect("ARMOUR_A", "ARMOR_MF", 10.0f, {0.5f}));
  rig.Apply(pawn, MakeEffect("ARMOUR_B", "ARMOR_MF", 10.0f, {0.5f}));
  // The factors multiply, 0.5 * 0.5 = 0.25. Taking out either one leaves 0.5, and taking out both
  // leaves 1. Both records last 10 s, so neither runs out during the test.
  EXPECT_FLOAT_EQ(pawn->Health->ArmorMF, 0.25f);
  pawn->Controller->RemoveEffect(GetParam().bFirstEndsFirst ? "ARMOUR_A" : "ARMOUR_B");
  rig.tw.Step();
  EXPECT_FLOAT_EQ(pawn->Health->ArmorMF, 0.5f);
  pawn->Controller->RemoveEffect(GetParam().bFirstEndsFirst ? "ARMOUR_B" : "ARMOUR_A");
  rig.tw.Step();
  EXPECT_FLOAT_EQ(pawn->Health->ArmorMF, 1.0f);
}

const ArmourOrder kOrders[] = {{"FirstRemovedFirst", true}, {"LastRemovedFirst", false}};
INSTANTIATE_TEST_SUITE_P(Orders, ArmourOverlapTest, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<ArmourOrder>& p) { return std::string(p.param.Label); });

TEST(EffectsControllerTest, EndPlayUndoesEveryLastingEffect) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  rig.Apply(pawn, MakeEffect("FAST", "SPEED_MF", 10.0f, {2.0f}));
  rig.Apply(pawn, MakeEffect("SHIELD", "ARMOR_MF", 10.0f, {0.5f}));
  rig.Apply(pawn, MakeEffect("RAGE", "DMG_MF", 10.0f, {1.5f}));
  EXPECT_FLOAT_EQ(pawn->MoveComp->Speed, 10.0f);
  // No frame is stepped after this call, so the effects must be undone before EndPlay returns and
  // not on the next update.
  pawn->Controller->EndPlay();
  EXPECT_FLOAT_EQ(pawn->MoveComp->Speed, 5.0f);
  EXPECT_FLOAT_EQ(pawn->Health->ArmorMF, 1.0f);
  EXPECT_FLOAT_EQ(pawn->FirePower->DMGMF, 1.0f);
  EXPECT_TRUE(pawn->Effects->AllEffects.empty());
}

TEST(EffectsControllerTest, ADeadPawnIsGivenNoEffect) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  // The health is at zero but the death has not been handled. That alone is enough for the
  // controller to refuse the effect and log it.
  pawn->Health->DeltaHP(-100, 2);
  rig.Apply(pawn, MakeEffect("FAST", "SPEED_MF", 10.0f, {2.0f}));
  EXPECT_FLOAT_EQ(pawn->MoveComp->Speed, 5.0f);
  EXPECT_EQ(rig.tw.Log().Count("Unable to add effect. Invalid Pawn state"), 1);
}

TEST(EffectsControllerTest, RemovingAnEffectTwiceLogsTheSecond) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  rig.Apply(pawn, MakeEffect("FAST", "SPEED_MF", 10.0f, {2.0f}));
  pawn->Controller->RemoveEffect("FAST");
  // Both removals are asked for before the next step. The second finds nothing and is logged;
  // dividing the speed by 2 twice would have left 2.5 instead of 5.
  pawn->Controller->RemoveEffect("FAST");
  rig.tw.Step();
  EXPECT_FLOAT_EQ(pawn->MoveComp->Speed, 5.0f) << "undone once";
  EXPECT_EQ(rig.tw.Log().Count("Unable to remove Effect: FAST no such effect is present!"), 1);
}

}  // namespace
