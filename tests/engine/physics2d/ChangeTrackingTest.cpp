// Shapes are re-read only when their transforms change and contacts are kept between passes;
// what queries and the trigger pass report must be exactly what a fresh look at every shape gives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics2d/ColliderShape.h"
#include "engine/physics2d/Physics2D.h"
#include "support/TestWorld.h"

using engine::CircleCollider2D;
using engine::Collider2D;
using engine::GameObject;
using engine::Physics2D;
using physics2d_test::Placement;
using physics2d_test::TriggerLog;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A box target three levels down: Root / Arm / Hand / Target.
struct Rig {
  GameObject* root;
  GameObject* arm;
  GameObject* hand;
  engine::BoxCollider2D* target;
};

// Only the root is given an offset, so the target's box is centred at (5, 0) in the world and its
// near face is at x = 4.5. Every expected distance in the move cases starts from there.
Rig MakeRig() {
  Rig r{};
  r.root = GameObject::Create("Root");
  r.arm = GameObject::Create("Arm", r.root);
  r.hand = GameObject::Create("Hand", r.arm);
  r.target = physics2d_test::AddBox(GameObject::Create("Target", r.hand));
  r.root->GetTransform().SetLocalPosition({5, 0, 0});
  return r;
}

struct MoveCase {
  const char* label;
  std::function<void(Rig&)> move;
  glm::vec2 probe;    // a point inside the target only after the move
  // It is -1 when the moved target no longer lies on the ray.
  float rayDistance;  // distance of the hit along +x from the origin after the move
};

// Moves the rig in Update and queries straight away, in the same frame.
struct MoveThenQuery : engine::Component {
  Rig rig{};
  std::function<void(Rig&)> move;
  glm::vec2 probe{0.0f};
  float distance = -1.0f;
  Collider2D* found = nullptr;
  // Update runs every frame, but the move must be made and measured once: a repeated move would
  // start from the changed rig.
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    // Read everything first so that the move has kept state to replace.
    (void)Physics2D::Raycast({0, 0}, {1, 0});
    move(rig);
    const engine::RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    // A miss is stored as -1, which no real hit can have, so a case can expect it like any other
    // distance.
    distance = hit ? hit.Distance : -1.0f;
    found = Physics2D::OverlapPoint(probe);
  }
};

class SameFrameQueryTest : public testing::TestWithParam<MoveCase> {};

// The step and the two asserts fix the starting state: the target is read at its old place, and
// the probe is empty there. Without them a probe that was covered all along would pass.
TEST_P(SameFrameQueryTest, AQueryRightAfterAMoveSeesTheMove) {
  qvtest::TestWorld tw;
  Rig rig = MakeRig();
  tw.Step();
  ASSERT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}).Distance, 4.5f, 1e-4f);
  ASSERT_EQ(Physics2D::OverlapPoint(GetParam().probe), nullptr);

  auto* mover = GameObject::Create("Mover")->AddComponent<MoveThenQuery>();
  // The fields can be filled in after AddComponent because Update doesn't run before the next
  // step.
  mover->rig = rig;
  mover->move = GetParam().move;
  mover->probe = GetParam().probe;
  tw.Step();
  // Shows that Update really ran. Otherwise the initial distance of -1 would look like the miss
  // one of the cases expects.
  ASSERT_TRUE(mover->done);
  EXPECT_NEAR(mover->distance, GetParam().rayDistance, 1e-4f);
  EXPECT_EQ(mover->found, rig.target);
}

INSTANTIATE_TEST_SUITE_P(Moves, SameFrameQueryTest,
                         testing::Values(MoveCase{"RootMoved",
                                                  [](Rig& r) {
                                                    r.root->GetTransform().SetLocalPosition({8, 0, 0});
                                                  },
                                                  {8, 0},
                                                  7.5f},
                                         MoveCase{"MiddleParentMovedInWorld",
                                                  [](Rig& r) {
                                                    // Sets the world position of a middle link, so its
                                                    // local position becomes -2 under the root at 5. The
                                                    // box is then centred at (3, 0) with its face at
                                                    // 2.5.
                                                    r.arm->GetTransform().SetPosition({3, 0, 0});
                                                  },
                                                  {3, 0.4f},
                                                  2.5f},
                                         MoveCase{"NearestParentScaled",
                                                  [](Rig& r) {
                                                    // The box grows to 4 by 4 about (5, 0), and its near
                                                    // face moves from 4.5 to 3. The centre stays put, so
                                                    // a check of positions alone would miss this change.
                                                    r.hand->GetTransform().SetLocalScale({4, 4, 1});
                                                  },
                                                  {3.2f, 1.5f},
                                                  3.0f},
                                         MoveCase{"RootTurnedAboutAPivotAway",
                                                  [](Rig& r) {
                                                    r.root->GetTransform().SetLocalPosition({5, -5, 0});
                                                    r.arm->GetTransform().SetLocalPosition({0, 5, 0});
                                                    // The two moves before cancel out and leave the
                                                    // target at (5, 0); the turn is what carries it
                                                    // away. The arm's offset (0, 5) turns to about
                                                    // (-3.54, 3.54), which puts the target at (1.46,
                                                    // -1.46). Its highest corner is then near y = -0.76,
                                                    // below the ray, hence the expected miss.
                                                    r.root->GetTransform().SetLocalEulerAngles({0, 0, 45});
                                                  },
                                                  {1.47f, -1.47f},
                                                  -1.0f},
                                         MoveCase{"TargetMovedUnderAnotherParent",
                                                  [](Rig& r) {
                                                    GameObject* other = GameObject::Create("Other");
                                                    other->GetTransform().SetLocalPosition({2, 0, 0});
                                                    // Passing false keeps the local position, which is
                                                    // zero, so the target lands on its new parent at (2,
                                                    // 0). No transform value of the target itself is
                                                    // written; the new chain of parents is the whole
                                                    // change.
                                                    r.target->Owner().SetParent(other, false);
                                                  },
                                                  {2, 0},
                                                  1.5f}),
                         [](const testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.label); });

class TriggerTrackingTest : public testing::Test {
 protected:
  // A trigger box from -1 to 1 both ways. Zone and Body write to the same journal, so the tests
  // can check the order of lines between objects as well as their text.
  GameObject* Zone() {
    engine::BoxCollider2D* box = physics2d_test::MakeBox("Zone", {.Trigger = true});
    box->SetSize({2, 2});
    box->Owner().AddComponent<TriggerLog>(journal);
    return &box->Owner();
  }
  // A solid circle of radius 0.5, so along y = 0 it touches the zone while its centre is within
  // 1.5 of the origin.
  GameObject* Body(glm::vec2 at) {
    CircleCollider2D* c = physics2d_test::MakeCircle("Body", {.Position = at}, 0.5f);
    c->Owner().AddComponent<TriggerLog>(journal);
    return &c->Owner();
  }
  // Empties the journal as it reads it, so each call returns just what was logged since the one
  // before.
  std::vector<std::string> Take() { return std::exchange(*journal, {}); }

  qvtest::TestWorld tw;
  qvtest::Journal journal = qvtest::MakeJournal();
};

TEST_F(TriggerTrackingTest, ASlowMoverEntersAndExitsOnTheExactFrames) {
  Zone();
  GameObject* body = Body({-3, 0});
  tw.Step();
  int enteredAt = -1;
  int exitedAt = -1;
  // Small steps stay inside the tree's grown box for many frames; contacts must still follow.
  for (int k = 1; k <= 90; ++k) {
    // Worked out from k each time instead of added up, so rounding errors can't build up and shift
    // the exact frames. At k = 21 the circle is at -1.53, still 0.03 short of contact; at k = 64
    // it is at 1.48, still touching.
    body->GetTransform().SetPosition({-3.0f + 0.07f * static_cast<float>(k), 0, 0});
    tw.Step();
    const std::vector<std::string> got = Take();
    // Compares the whole list, so both sides must be told, once each and in this order, with
    // nothing else in the same frame. A second enter later on would overwrite enteredAt and fail
    // the check at the end.
    if (got == std::vector<std::string>{"Zone enter Body", "Body enter Zone"}) enteredAt = k;
    if (got == std::vector<std::string>{"Zone exit Body", "Body exit Zone"}) exitedAt = k;
    if (!got.empty() && k != enteredAt && k != exitedAt) ADD_FAILURE() << "unexpected contacts at step " << k;
  }
  EXPECT_EQ(enteredAt, 22) << "x = -1.46 is the first place the circle reaches the box";
  EXPECT_EQ(exitedAt, 65) << "x = 1.55 is the first place it is clear again";
}

// Nothing in this test moves once it is placed. Contacts still have to follow the layer, the layer
// matrix and the trigger flag, so a pass that looked just at moved shapes would fail here.
TEST_F(TriggerTrackingTest, ChangesThatMoveNothingStillChangeContacts) {
  GameObject* zone = Zone();
  GameObject* body = Body({0.5f, 0});
  tw.Step();
  EXPECT_THAT(Take(), ElementsAre("Zone enter Body", "Body enter Zone"));

  body->SetLayer(9);
  // Left on for the rest of the test. The body meets the zone again because it goes back to layer
  // 0, not because the rule is lifted.
  Physics2D::IgnoreLayerCollision(0, 9, true);
  tw.Step();
  EXPECT_THAT(Take(), ElementsAre("Zone exit Body", "Body exit Zone")) << "a layer change alone ends the contact";
  body->SetLayer(0);
  tw.Step();
  EXPECT_THAT(Take(), ElementsAre("Zone enter Body", "Body enter Zone"));

  auto* zoneCollider = zone->GetComponent<Collider2D>();
  zoneCollider->SetIsTrigger(false);
  tw.Step();
  EXPECT_THAT(Take(), ElementsAre("Zone exit Body", "Body exit Zone")) << "two solid colliders report nothing";
  zoneCollider->SetIsTrigger(true);
  tw.Step();
  EXPECT_THAT(Take(), ElementsAre("Zone enter Body", "Body enter Zone"));

  // A solid body made a trigger after it was placed finds a solid neighbour it never paired with.
  CircleCollider2D* rock = physics2d_test::MakeCircle("Rock", {.Position = {1.2f, 0}}, 0.5f);
  rock->Owner().AddComponent<TriggerLog>(journal);
  tw.Step();
  EXPECT_THAT(Take(), ElementsAre("Zone enter Rock", "Rock enter Zone")) << "the rock meets the zone";
  body->GetComponent<Collider2D>()->SetIsTrigger(true);
  tw.Step();
  // The body and the zone were touching already, and the zone is still a trigger, so that pair
  // adds no line.
  EXPECT_THAT(Take(), ElementsAre("Body enter Rock", "Rock enter Body"));
  EXPECT_TRUE(Physics2D::IsTouching(rock, body->GetComponent<Collider2D>()));
}

TEST_F(TriggerTrackingTest, JumpsFarAwayAndBackInOneFrameChangeNothing) {
  Zone();
  GameObject* body = Body({0.5f, 0});
  tw.Step();
  Take();
  body->GetTransform().SetPosition({500, 500, 0});
  // The query's purpose is to run while the body is far away, so that the far position may be read
  // and kept before the body returns.
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0}), Physics2D::OverlapPoint({0.5f, 0})) << "a query in between";
  body->GetTransform().SetPosition({0.6f, 0, 0});
  tw.Step();
  // Enter and exit come from comparing one pass with the next. Both passes find the body in the
  // zone, so the trip between them leaves no trace.
  EXPECT_THAT(Take(), IsEmpty());
  body->GetTransform().SetPosition({500, 500, 0});
  // The same jump with a pass while the body is away: this time the exit is reported, and the
  // enter after the next step.
  tw.Step();
  EXPECT_THAT(Take(), ElementsAre("Zone exit Body", "Body exit Zone"));
  body->GetTransform().SetPosition({0.6f, 0, 0});
  tw.Step();
  EXPECT_THAT(Take(), ElementsAre("Zone enter Body", "Body enter Zone"));
}

// Many colliders wandering, jumping, switching off and on, changing layer or trigger flag and
// moving with their parents, with the layer matrix changing now and then: after
// every pass the contacts reported must be exactly those a fresh look at every shape finds.
TEST(TriggerOracleTest, ReportedContactsMatchAFreshLookAtEveryShape) {
  qvtest::TestWorld tw;
  // A fixed seed makes each run repeat the same moves, so a failing frame can be reproduced.
  // Adding or removing a random call changes everything that follows it.
  engine::Random::InitState(7);
  std::vector<GameObject*> carriers;
  for (int i = 0; i < 6; ++i) {
    carriers.push_back(physics2d_test::Place("Carrier", {.Position = {engine::Random::Range(-6.0f, 6.0f), 0}}));
  }
  std::vector<CircleCollider2D*> circles;
  for (int i = 0; i < 60; ++i) {
    // Every fifth circle, 12 in all, rides on a carrier, two to each. These also move when their
    // own transforms aren't touched.
    GameObject* parent = i % 5 == 0 ? carriers[static_cast<size_t>(i / 5 % 6)] : nullptr;
    Placement p{.Position = {engine::Random::Range(-8.0f, 8.0f), engine::Random::Range(-8.0f, 8.0f)}};
    p.Layer = i % 7 == 0 ? 3 : 0;
    GameObject* go = physics2d_test::Place("C" + std::to_string(i), p, parent);
    auto* c = go->AddComponent<CircleCollider2D>(engine::Random::Range(0.2f, 1.2f));
    // A third of the circles start as triggers. Pairs of two solid circles must stay unreported,
    // so the mix tests both answers.
    c->SetIsTrigger(i % 3 == 0);
    circles.push_back(c);
  }
  Physics2D::IgnoreLayerCollision(3, 0, true);

  for (int frame = 0; frame < 80; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (CircleCollider2D* c : circles) {
      // One roll picks at most one change per circle and frame: 40% take a small step, 3% jump,
      // and 4.5% switch, resize or change layer or trigger flag. The rest are left alone, and
      // those are the ones whose kept state has to remain right.
      const float roll = engine::Random::Value();
      engine::Transform& t = c->GetTransform();
      if (roll < 0.4f) {
        t.SetPosition(t.Position() + glm::vec3(engine::Random::InsideUnitCircle() * 0.3f, 0.0f));
      } else if (roll < 0.43f) {
        t.SetPosition({engine::Random::Range(-8.0f, 8.0f), engine::Random::Range(-8.0f, 8.0f), 0});
      } else if (roll < 0.45f) {
        c->SetEnabled(!c->Enabled());
      } else if (roll < 0.46f) {
        c->SetRadius(engine::Random::Range(0.2f, 1.5f));
      } else if (roll < 0.47f) {
        c->Owner().SetLayer(c->Owner().Layer() == 3 ? 0 : 3);
      } else if (roll < 0.475f) {
        c->SetIsTrigger(!c->IsTrigger());
      }
    }
    // Every so often layers 3 and 0 stop or start meeting.
    if (frame % 20 == 10) Physics2D::IgnoreLayerCollision(3, 0, !Physics2D::GetIgnoreLayerCollision(3, 0));
    // Done after the circles' own moves and in every frame, so a circle may be moved twice, by
    // itself and by its parent, before the pass sees it.
    for (GameObject* carrier : carriers) {
      carrier->GetTransform().Rotate({0, 0, 1}, 7.0f);
      carrier->GetTransform().Translate({engine::Random::Range(-0.2f, 0.2f), 0, 0});
    }
    tw.Step();

    int mismatches = 0;
    for (size_t i = 0; i < circles.size(); ++i) {
      // Starts at i + 1 so each of the 1770 pairs is looked at once.
      for (size_t j = i + 1; j < circles.size(); ++j) {
        CircleCollider2D* a = circles[i];
        CircleCollider2D* b = circles[j];
        const bool layersMeet = !Physics2D::GetIgnoreLayerCollision(a->Layer(), b->Layer());
        // The expected answer is built from the colliders' present state alone, with new shapes
        // made from the world centre and radius. It must not use anything kept between passes, or
        // it would share the mistakes it is meant to find.
        const bool want = a->Enabled() && b->Enabled() && (a->IsTrigger() || b->IsTrigger()) && layersMeet &&
                          engine::detail::ColliderShape::Circle(a->WorldCenter(), a->WorldRadius())
                              .Overlaps(engine::detail::ColliderShape::Circle(b->WorldCenter(), b->WorldRadius()));
        // The count goes up for every wrong pair, but only the first three are described, to keep
        // a broken frame readable.
        if (Physics2D::IsTouching(a, b) != want && ++mismatches <= 3) {
          ADD_FAILURE() << a->Owner().Name() << " and " << b->Owner().Name() << (want ? " touch" : " do not touch");
        }
      }
    }
    // Stops at the first bad frame, since later ones would mostly repeat the same wrong contacts.
    if (mismatches > 0) return;
  }
}

}  // namespace
