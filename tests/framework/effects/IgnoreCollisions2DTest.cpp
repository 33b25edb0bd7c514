/*
 * Fills one component's list with three colliders of the same mech, plus a repeat and an empty
 * reference, then asks the physics engine which pairs ignore each other. The list is written while
 * the mech is inactive, so switching it on presents the component with a complete list. One
 * physics step then shows the effect on real contacts, with an unlisted wall as the control.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "framework/effects/IgnoreCollisions2D.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Physics2D;

TEST(IgnoreCollisions2DTest, EveryPairOfTheListIgnoresTheOtherAndNothingElse) {
  qvtest::TestWorld tw;
  GameObject* mech = GameObject::Create("Mech");
  auto* body = GameObject::Create("Body", mech)->AddComponent<engine::CircleCollider2D>();
  auto* shield = GameObject::Create("Shield", mech)->AddComponent<engine::CircleCollider2D>();
  auto* sensor = GameObject::Create("Sensor", mech)->AddComponent<engine::CircleCollider2D>();
  auto* wall = GameObject::Create("Wall")->AddComponent<engine::CircleCollider2D>();
  sensor->SetIsTrigger(true);

  mech->SetActive(false);
  auto* ignore = mech->AddComponent<HBPlugin::IgnoreCollisions2D>();
  // The empty reference sits before the sensor, so pairing has to carry on past it; the second
  // body must do no harm either.
  ignore->IgnoreUs = {engine::Ref<engine::Collider2D>(body), engine::Ref<engine::Collider2D>(shield),
                      engine::Ref<engine::Collider2D>(), engine::Ref<engine::Collider2D>(sensor),
                      engine::Ref<engine::Collider2D>(body)};
  mech->SetActive(true);

  EXPECT_TRUE(Physics2D::GetIgnoreCollision(body, shield));
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(body, sensor));
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(shield, sensor));
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(body, wall)) << "only the listed ones";
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(sensor, wall));

  // No collider has been moved, so the four circles overlap and contact depends on the ignore
  // flags alone.
  tw.Step();
  EXPECT_FALSE(Physics2D::IsTouching(body, sensor)) << "overlapping, yet no trigger contact";
  EXPECT_TRUE(Physics2D::IsTouching(wall, sensor)) << "others still meet the sensor";
}

}  // namespace
