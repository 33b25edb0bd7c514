/*
 * Checks the floating numbers shown when a pawn's health changes: they come from a pool, carry a
 * signed amount, are animated and go back to the pool. The tests cause them through DeltaHP on a
 * rig's pawn, gather the active ones from the pool and compare text and position. Time is either
 * advanced to follow the animation or skipped by completing the tweens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "framework/pool/GOPool.h"
#include "game/combat_hud/DamageVisual.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using qvtest::HudRig;

/// The pool's labels that carry a damage number and are out of the pool.
std::vector<QV::DamageVisual*> ShownNumbers(HudRig& rig) {
  std::vector<QV::DamageVisual*> out;
  HBPlugin::GOPool* pool = rig.Pool->FindPool(QV::DamageVisual::kPoolTag);
  for (const auto& used : pool->ObjectsInUse) {
    // Entries can be empty, and an object in use may be inactive or carry no DamageVisual; none of
    // these count as shown.
    if (!used) continue;
    if (auto* visual = used->Owner().GetComponent<QV::DamageVisual>(); visual && used->Owner().ActiveSelf()) {
      out.push_back(visual);
    }
  }
  return out;
}

// Reads the offset of the part that the animation moves; the visual's own position is what the
// first test compares with the pawn's.
glm::vec3 Moving(const QV::DamageVisual* v) { return v->TweenTransform->GetTransform().LocalPosition(); }

TEST(DamageVisualTest, AHitTakesALabelFromThePoolShowsTheSignedAmountAndGivesItBack) {
  HudRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(2.0f, 1.0f, 0.0f));
  rig.tw.Step();
  ASSERT_TRUE(ShownNumbers(rig).empty());
  pawn->Health->DeltaHP(-25, 2);
  auto shown = ShownNumbers(rig);
  ASSERT_EQ(shown.size(), 1u) << "the number comes from the \"DamageHPVisual\" pool";
  QV::DamageVisual* number = shown.front();
  EXPECT_EQ(number->Label->GetText(), "-25");
  EXPECT_NEAR(number->GetTransform().Position().x, 2.0f, 1e-4f);
  EXPECT_LT(number->GetTransform().Position().z, 0.0f) << "moved toward the camera (which looks along +z)";

  rig.tw.AdvanceSeconds(number->AnimationTime(false) + 0.1);
  EXPECT_TRUE(ShownNumbers(rig).empty()) << "the label went back to its pool when its animation ended";
  EXPECT_FALSE(number->Owner().ActiveSelf());
  EXPECT_EQ(number->TweenTransform->GetTransform().LocalScale(), glm::vec3(0.0f)) << "hidden while pooled";
}

TEST(DamageVisualTest, AHealRisesWithAPlusSignAndShrinksAway) {
  HudRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  pawn->Health->DeltaHP(-40, 2);
  // Lets the number of the preceding hit leave the pool, so the single one found below belongs to
  // the heal.
  rig.tw.AdvanceSeconds(2.0);
  pawn->Health->DeltaHP(30, -1);
  auto shown = ShownNumbers(rig);
  ASSERT_EQ(shown.size(), 1u);
  QV::DamageVisual* heal = shown.front();
  EXPECT_EQ(heal->Label->GetText(), "+30");
  EXPECT_NEAR(Moving(heal).y, heal->IncStartOffset, 1e-3f);
  // Stops 0.05 s before the end, while the label is still out of the pool. The animation is not
  // quite finished, hence the loose bounds below.
  rig.tw.AdvanceSeconds(heal->IncDuration - 0.05);
  EXPECT_NEAR(Moving(heal).y, heal->IncDeltaOffset, 8.0f);
  EXPECT_LT(heal->TweenTransform->GetTransform().LocalScale().x, 0.1f);
  EXPECT_LT(heal->Label->Alpha(), 0.15f) << "fading in a cubic ease";
}

TEST(DamageVisualTest, ConsecutiveHitsFlyOutClockwiseInEightDirections) {
  QV::DamageVisual shape;
  // Each index turns 45 degrees clockwise from straight up and wraps after eight: 9 equals 1, up
  // and right, and -1 equals 7, up and left.
  const struct {
    int Index;
    glm::vec3 Direction;
  } table[] = {{0, {0, 1, 0}}, {2, {1, 0, 0}}, {4, {0, -1, 0}}, {6, {-1, 0, 0}}, {9, {0.7071f, 0.7071f, 0}},
               {-1, {-0.7071f, 0.7071f, 0}}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.Index);
    const glm::vec3 d = shape.HitDirection(row.Index);
    EXPECT_NEAR(d.x, row.Direction.x, 1e-3f);
    EXPECT_NEAR(d.y, row.Direction.y, 1e-3f);
  }

  HudRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f), {}, 200);
  std::vector<QV::DamageVisual*> numbers;
  for (int hit = 0; hit < 3; ++hit) {
    pawn->Health->DeltaHP(-30, 2);
    // Gathering after each hit keeps the numbers in hit order, because the check below uses the
    // position in the list as the direction index.
    for (QV::DamageVisual* v : ShownNumbers(rig)) {
      if (std::find(numbers.begin(), numbers.end(), v) == numbers.end()) numbers.push_back(v);
    }
  }
  ASSERT_EQ(numbers.size(), 3u);
  // Jumps to the final offsets, each a direction times Radius: up, up-right and right for the
  // three hits.
  engine::Tweens::CompleteAll();
  for (size_t i = 0; i < numbers.size(); ++i) {
    SCOPED_TRACE(i);
    const glm::vec3 expect = shape.HitDirection(static_cast<int>(i)) * numbers[i]->Radius;
    EXPECT_NEAR(Moving(numbers[i]).x, expect.x, 1e-2f);
    EXPECT_NEAR(Moving(numbers[i]).y, expect.y, 1e-2f);
    EXPECT_EQ(numbers[i]->Label->GetText(), "-30");
  }
}

}  // namespace
