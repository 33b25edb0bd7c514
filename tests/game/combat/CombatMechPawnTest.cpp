/*
 * Builds a mech from shipped parts, spawns a pawn from it and checks that its hit points and part
 * effects arrive in the pawn. The expected values are computed here from the mech's own stats and
 * the registry's effects, so they follow the content when its numbers change. The parts must be
 * set before the spawn, because the pawn takes its hit points from the mech then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/math/MathUtil.h"
#include "game/core/mechvisual/Mech.h"
#include "tests/game/combat/CombatTestSupport.h"
#include "tests/game/core/config/ConfigTestSupport.h"

namespace {

TEST(CombatMechPawnTest, AMechsHitPointsAndPartEffectsReachThePawn) {
  qvtest::TestWorld tw;
  QV::Configs* configs = qvtest::LoadRegistry(tw);
  ASSERT_TRUE(configs->IsContentLoaded());
  QV::CombatLayers::Setup();
  engine::GameObject* mechObject = engine::GameObject::Create("Mech");
  auto* mech = mechObject->AddComponent<Davud::Mech>();
  auto data = std::make_shared<Davud::FMech>(Davud::FMech::New());
  // A base that speeds the mech up and a backpack with damage and armour bonuses.
  for (const char* uid : {"B_GLIDER", "P_SINGULARITY"}) {
    const auto part = QV::Configs::GetMechPartInfo(uid);
    ASSERT_TRUE(part.has_value()) << uid;
    data->SetPart(*part, 0);
  }
  mech->SetFMECH(data);
  const float hpStat = mech->GetStat("Stats", "HP");
  ASSERT_GE(hpStat, 1.0f) << "the new player's mech has hit points";

  auto* controller = engine::GameObject::Create("Controller")->AddComponent<QV::CombatPawnController>();
  QV::PawnSetup setup;
  setup.Player.UID = 0;
  setup.Mech = mech;
  setup.MaxHP = 7;  // the mech decides
  QV::CombatPawn* pawn = QV::CombatPawnFactory::Spawn(setup, *controller);
  // The stat is a float while the pawn holds whole hit points, hence the rounding. The 7 from the
  // setup must not show up.
  EXPECT_EQ(pawn->Health->MaxHP, engine::MathUtil::RoundToInt(hpStat));
  EXPECT_EQ(pawn->Health->HP, pawn->Health->MaxHP);

  // The pawn's values are read before the effects are applied and then multiplied by each effect's
  // first value. As these are products, the order in which the map yields the effects does not
  // matter.
  float speed = pawn->MoveComp->Speed;
  float damage = pawn->FirePower->DMGMF;
  float armour = pawn->Health->ArmorMF;
  const auto* effects = mech->GetStats("Effect");
  ASSERT_NE(effects, nullptr) << "the starting parts grant effects";
  for (const auto& [uid, item] : *effects) {
    const QV::FEffect* e = QV::Configs::GetEffect(uid);
    ASSERT_NE(e, nullptr) << uid;
    if (e->ImplUID == "SPEED_MF") speed *= e->FVals.at(0);
    if (e->ImplUID == "DMG_MF") damage *= e->FVals.at(0);
    if (e->ImplUID == "ARMOR_MF") armour *= e->FVals.at(0);
  }
  controller->ApplyStatsEffects();
  tw.Step();
  // Guards the test itself: if no part changed the base speed of 5, the speed comparison below
  // would prove nothing.
  EXPECT_NE(speed, 5.0f);
  EXPECT_FLOAT_EQ(pawn->MoveComp->Speed, speed);
  EXPECT_FLOAT_EQ(pawn->FirePower->DMGMF, damage);
  EXPECT_FLOAT_EQ(pawn->Health->ArmorMF, armour);
  EXPECT_TRUE(pawn->Effects->AllEffects.empty()) << "part bonuses act once and stay";
}

}  // namespace
