/*
 * Spawns pawns in a combat rig and checks what their aiming visuals show: range lines sized to the
 * guns, a reload fill on the line, and a movement arrow with its shadow colours. The tests let
 * frames pass where a visual follows the battle, then read scales, colours and active flags. The
 * line cases run without a step, so spawning alone has to set the lines up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/combat/pawns/MoveAimArrows.h"
#include "game/combat/weapons/GunAimingVisual.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using qvtest::CombatRig;
using qvtest::MakeGun;
using qvtest::MakeProjectile;
using qvtest::Shot;

struct LinesCase {
  const char* Label;
  int Guns;
  bool bLeft, bTop, bRight;
};

const LinesCase kLines[] = {
    {"ThreeGunsLeftTopRight", 3, true, true, true},
    {"TwoGunsLeftAndRight", 2, true, false, true},
    {"OneGunTop", 1, false, true, false},
    {"NoGunNoLine", 0, false, false, false},
};

class AimLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(AimLinesTest, ShowsOneLinePerGunPositionAsLongAsItsRange) {
  const LinesCase& c = GetParam();
  CombatRig rig(
      {MakeProjectile("Short", -1, 20, 4), MakeProjectile("Mid", -1, 20, 6), MakeProjectile("Long", -1, 20, 9)});
  const char* bullets[] = {"Short", "Mid", "Long"};
  std::vector<QV::FGun> guns;
  // Every gun fires a different projectile, so a line fitted to the wrong gun would fail the
  // length check.
  for (int i = 0; i < c.Guns; ++i) guns.push_back(MakeGun("G", 1.0f, {Shot(bullets[i])}));
  QV::CombatPawn* pawn = rig.Spawn(0, 0, glm::vec3(0.0f), guns);
  QV::GunAimingVisual& aim = *pawn->AimingVisuals;
  EXPECT_EQ(aim.GunRangeLeft->Owner().ActiveSelf(), c.bLeft);
  EXPECT_EQ(aim.GunRangeTop->Owner().ActiveSelf(), c.bTop);
  EXPECT_EQ(aim.GunRangeRight->Owner().ActiveSelf(), c.bRight);
  // The last gun is always on the right when there are two or three, on top when alone.
  if (c.Guns > 0) {
    const engine::SpriteRenderer& last = c.Guns == 1 ? *aim.GunRangeTop : *aim.GunRangeRight;
    // With two guns the last one fires Mid: for a range of 6 the line is 6 long and centred at 3,
    // so it starts at the local origin.
    const float range = pawn->FirePower->GetGunByIndex(c.Guns - 1)->Range;
    EXPECT_FLOAT_EQ(last.GetTransform().LocalScale().y, range);
    EXPECT_FLOAT_EQ(last.GetTransform().LocalPosition().y, range * 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, AimLinesTest, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<LinesCase>& p) { return std::string(p.param.Label); });

TEST(AimLinesTest, TheFillShowsTheReloadWhileTrackingAndTheLinesFollowRangeEffects) {
  CombatRig rig({MakeProjectile("B", -1, 20, 8)});
  QV::CombatPawn* pawn = rig.Spawn(0, 0, glm::vec3(0.0f), {MakeGun("G", 1.0f, {Shot("B")})});
  // With the controller's routines stopped, the test alone decides the target and the moment of
  // the shot.
  pawn->Controller->StopAllRoutines();
  QV::GunAimingVisual& aim = *pawn->AimingVisuals;
  rig.tw.Step();
  EXPECT_FALSE(aim.AimingLineParent->ActiveSelf()) << "hidden without a target";
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->GetTransform().SetPosition(glm::vec3(0.0f, 30.0f, 0.0f));
  pawn->MoveComp->TrackMe = target;
  pawn->FirePower->Fire(0);
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_TRUE(aim.AimingLineParent->ActiveSelf());
  const QV::CombatGun& gun = *pawn->FirePower->GetGunByIndex(0);
  // The reload takes 1 second, so after 0.5 the fill is near half of the range of 8, about 4.
  EXPECT_NEAR(aim.ReloadingTop->GetTransform().LocalScale().y, gun.ReloadingPercent * 8.0f, 0.2f);
  EXPECT_EQ(aim.ReloadingTop->Color, aim.Colors[0]);
  // 0.5 and 0.6 make 1.1 seconds, past the reload, so the fill has its full length and the second
  // colour.
  rig.tw.AdvanceSeconds(0.6);
  EXPECT_FLOAT_EQ(aim.ReloadingTop->GetTransform().LocalScale().y, 8.0f);
  EXPECT_EQ(aim.ReloadingTop->Color, aim.Colors[1]);
  // The factor 1.5 turns the range of 8 into 12.
  rig.Apply(pawn, qvtest::MakeEffect("FAR", "RANGE_MF", 0.0f, {1.5f}));
  EXPECT_FLOAT_EQ(aim.GunRangeTop->GetTransform().LocalScale().y, 12.0f);
}

TEST(MoveArrowsTest, TheArrowShowsWhileTheHumanMovesAndTheShadowTakesItsColours) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(0, 0, glm::vec3(0.0f));
  QV::MoveAimArrows& arrows = *pawn->Arrows;
  EXPECT_TRUE(arrows.Owner().ActiveSelf());
  rig.tw.Step();
  EXPECT_FALSE(arrows.MoveArrow->ActiveSelf());
  pawn->MoveComp->Move(glm::vec2(0.0f, 1.0f));
  rig.tw.Step();
  EXPECT_TRUE(arrows.MoveArrow->ActiveSelf());
  const auto material = arrows.MRenderer->SharedMaterial();
  EXPECT_EQ(material->GetColor("_CenterColor"), arrows.ShadowColors[0]);
  // A second BeginPlay with true turns the same pawn's arrow into an opponent's. The material
  // fetched earlier must show the new colour, so it is recoloured in place and not replaced.
  arrows.BeginPlay(true);
  EXPECT_FALSE(arrows.Owner().ActiveSelf()) << "an opponent's arrow stays hidden";
  EXPECT_EQ(material->GetColor("_BorderColor"), arrows.ShadowColors[3]);
}

}  // namespace
