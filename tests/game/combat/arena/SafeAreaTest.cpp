// The shrinking safe area: its collapse over battle time, and who has left it, told through its
// events and, for the human player, the danger alert. Pawns here are plain objects with a collider.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/LayerMask.h"
#include "game/combat/arena/SafeArea.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using QV::SafeArea;

class SafeAreaTest : public testing::Test {
 protected:
  SafeAreaTest() {
    GameObject* object = GameObject::Create("SafeArea");
    object->SetLayer(2);
    auto* collider = object->AddComponent<engine::CircleCollider2D>(1.0f);
    collider->SetIsTrigger(true);
    area = object->AddComponent<SafeArea>();
    area->MyCollider = engine::Ref<engine::CircleCollider2D>(collider);
    area->InitialScale = glm::vec3(20.0f);
    area->MinScale = glm::vec3(4.0f);
    area->EffectUID = "SAFE_ZONE_DAMAGE";
    alert = GameObject::Create("DangerZoneAlert");
    alert->SetActive(false);
    alert->GetTransform().SetLocalScale(glm::vec3(0.0f));
    // The alert is handed over through a function, which also counts how often it is asked for.
    area->AlertSource = [this] {
      ++alertRequests;
      return alert;
    };
    area->EventOnLeft.Add(this, "left",
                          [this](engine::Collider2D& c) { events.push_back("left " + c.Owner().Name()); });
    area->EventOnEntered.Add(this, "entered",
                             [this](engine::Collider2D& c) { events.push_back("entered " + c.Owner().Name()); });
  }

  /// A pawn-like object: a small collider on "Movable", tagged "Player" for the human player.
  GameObject* Pawn(const std::string& name, glm::vec2 at, bool human) {
    GameObject* pawn = GameObject::Create(name);
    pawn->SetLayer(engine::LayerMask::NameToLayer("Movable"));
    if (human) pawn->SetTag("Player");
    pawn->AddComponent<engine::CircleCollider2D>(0.5f);
    pawn->GetTransform().SetPosition(glm::vec3(at, 0.0f));
    return pawn;
  }
  // A jump followed by one step, in which the area must already notice the crossing.
  void MoveTo(GameObject* pawn, glm::vec2 at) {
    pawn->GetTransform().SetPosition(glm::vec3(at, 0.0f));
    tw.Step();
  }

  // Before the world: the area's handlers write here until the world is gone.
  std::vector<std::string> events;
  int alertRequests = 0;
  qvtest::TestWorld tw;
  SafeArea* area = nullptr;
  GameObject* alert = nullptr;
};

// The radius falls evenly from 20 to 4. After 60 of 120 seconds half of the 16 is gone, which
// leaves 12, and a point 2 from the centre is then 10 inside the edge.
TEST_F(SafeAreaTest, CollapsesOverBattleTimeOnlyOnceTheBattleRuns) {
  area->BeginPlay(120.0f);
  EXPECT_FLOAT_EQ(area->CollapseTime, 120.0f);
  EXPECT_FLOAT_EQ(area->CurrentRadius(), 20.0f);

  // Set-up and the loading hint take their time: nothing shrinks meanwhile.
  tw.AdvanceSeconds(8.0);
  EXPECT_FLOAT_EQ(area->CurrentRadius(), 20.0f);
  EXPECT_FLOAT_EQ(area->ElapsedTime, 0.0f);

  // BeginPlay sets the length and the full size; the clock runs from this call on.
  area->StartCollapse();
  tw.AdvanceSeconds(60.0);
  EXPECT_NEAR(area->CurrentRadius(), 12.0f, 0.01f) << "halfway after 60 s of a 120 s collapse";
  EXPECT_NEAR(area->Distance(glm::vec3(12.0f, 0.0f, 5.0f)), 0.0f, 0.01f) << "z plays no part";
  EXPECT_NEAR(area->Distance(glm::vec3(0.0f, -2.0f, 0.0f)), 10.0f, 0.01f);

  // Brings the total to 121 seconds, just past the end, where the radius must stop at the minimum.
  tw.AdvanceSeconds(61.0);
  EXPECT_FLOAT_EQ(area->CurrentRadius(), 4.0f);
  tw.AdvanceSeconds(10.0);
  EXPECT_FLOAT_EQ(area->CurrentRadius(), 4.0f) << "the minimum is kept";

  // The next battle starts over from full size and waits again.
  area->BeginPlay(60.0f);
  EXPECT_FLOAT_EQ(area->ElapsedTime, 0.0f);
  EXPECT_FLOAT_EQ(area->CurrentRadius(), 20.0f);
  EXPECT_FALSE(area->IsCollapsing());
  // Without the wait, 2 of 60 seconds would already have taken about half a unit off the radius.
  tw.AdvanceSeconds(2.0);
  EXPECT_FLOAT_EQ(area->CurrentRadius(), 20.0f);
}

TEST_F(SafeAreaTest, AMatchWithoutTimeKeepsTheAreaWhole) {
  area->BeginPlay(std::nanf(""));  // refused: the area keeps its own collapse time
  EXPECT_FLOAT_EQ(area->CollapseTime, 10.0f);
  area->BeginPlay(0.0f);
  // With a collapse time of zero the progress would be zero divided by zero at the first moment,
  // and the resulting NaN would spread into the scale. The area keeps its full size instead.
  area->StartCollapse();
  tw.StepFrames(30);
  // Checked first, so that a NaN is reported as such and not as a plain mismatch.
  ASSERT_TRUE(std::isfinite(area->CurrentRadius()));
  EXPECT_FLOAT_EQ(area->CurrentRadius(), 20.0f);
}

TEST_F(SafeAreaTest, LeavingAndComingBackIsToldOnceEachAndMovesTheAlert) {
  area->BeginPlay(120.0f);
  GameObject* player = Pawn("Player", {5.0f, 0.0f}, true);
  tw.Step();
  EXPECT_TRUE(events.empty()) << "being inside from the start is no entry";

  MoveTo(player, {30.0f, 0.0f});
  // Still outside, so the list must not grow. The same holds for the second move inside further
  // down.
  MoveTo(player, {35.0f, 0.0f});
  EXPECT_EQ(events, (std::vector<std::string>{"left Player"}));
  EXPECT_TRUE(area->IsOutside(*player->GetComponent<engine::CircleCollider2D>()));
  EXPECT_TRUE(alert->ActiveSelf());
  // The alert was created at scale zero, so being active is not enough: it has to be scaled up to
  // be seen.
  EXPECT_EQ(alert->GetTransform().LocalScale(), glm::vec3(1.0f));

  MoveTo(player, {3.0f, 0.0f});
  MoveTo(player, {2.0f, 0.0f});
  EXPECT_EQ(events, (std::vector<std::string>{"left Player", "entered Player"}));
  EXPECT_FALSE(area->IsOutside(*player->GetComponent<engine::CircleCollider2D>()));
  EXPECT_FALSE(alert->ActiveSelf());
  EXPECT_EQ(alertRequests, 1) << "the alert is taken once and then held";
}

// Here the edge moves and the pawn stands still. The radius falls by 1.6 a second: after 4 seconds
// it is 13.6 and the pawn, reaching to 12.5, is fully inside; contact is lost once it drops below
// 11.5, after about 5.3 seconds.
TEST_F(SafeAreaTest, TheShrinkingEdgePassingAStillPawnCountsAsLeaving) {
  area->BeginPlay(10.0f);
  Pawn("Opponent", {12.0f, 0.0f}, false);
  tw.Step();
  area->StartCollapse();
  tw.AdvanceSeconds(4.0);
  EXPECT_TRUE(events.empty());
  tw.AdvanceSeconds(1.5);  // radius 20 -> 11.2: the pawn's far side is out at 11.5
  EXPECT_EQ(events, (std::vector<std::string>{"left Opponent"}));
  EXPECT_EQ(area->OutsideCount(), 1u);
}

struct CrossingCase {
  std::string Name;
  // Sets the tag, which by default decides whether the alert is shown.
  bool bHuman;
  /// Not a pawn at all: an object on the "Pickup" layer.
  bool bPickup;
  /// Done to the pawn before it walks out.
  std::function<void(GameObject&)> Meanwhile;
  std::vector<std::string> Events;
  bool bAlert;
};

class SafeAreaCrossing : public SafeAreaTest, public testing::WithParamInterface<CrossingCase> {};

// The step before Meanwhile lets the contact begin, so the change happens to a pawn that is
// already known to be inside.
TEST_P(SafeAreaCrossing, TellsOnlyWhatMatters) {
  const CrossingCase& c = GetParam();
  area->BeginPlay(120.0f);
  GameObject* pawn = Pawn("P", {0.0f, 0.0f}, c.bHuman);
  // Changed before the first step, so the object has this layer from its first contact on.
  if (c.bPickup) pawn->SetLayer(engine::LayerMask::NameToLayer("Pickup"));
  tw.Step();
  if (c.Meanwhile) c.Meanwhile(*pawn);
  MoveTo(pawn, {40.0f, 0.0f});
  EXPECT_EQ(events, c.Events);
  EXPECT_EQ(alert->ActiveSelf(), c.bAlert);
}

// The last three cases keep the human tag on purpose: if the crossing counted at all, the alert
// would show it. The pickup shows that the tag alone is not enough, and the other two that a
// collider switched off inside has not left.
INSTANTIATE_TEST_SUITE_P(
    Pawns, SafeAreaCrossing,
    testing::Values(
        CrossingCase{"HumanPlayer", true, false, nullptr, {"left P"}, true},
        CrossingCase{"OpponentGetsNoAlert", false, false, nullptr, {"left P"}, false},
        CrossingCase{"NotAPawnsLayer", true, true, nullptr, {}, false},
        CrossingCase{"SwitchedOffBeforeItLeaves",
                     true,
                     false,
                     [](GameObject& pawn) { pawn.GetComponent<engine::CircleCollider2D>()->SetEnabled(false); },
                     {},
                     false},
        CrossingCase{
            "DeactivatedBeforeItLeaves", true, false, [](GameObject& pawn) { pawn.SetActive(false); }, {}, false}),
    [](const testing::TestParamInfo<CrossingCase>& param) { return qvtest::CaseName(param.param.Name); });

TEST_F(SafeAreaTest, PawnCodeDecidesWhoCounts) {
  // The battle's own rule replaces the layer-and-tag default.
  area->Classify = [](const engine::Collider2D& c) {
    return SafeArea::Occupant{c.Owner().Name() == "Davud", c.Owner().Name() == "Davud"};
  };
  area->BeginPlay(120.0f);
  GameObject* davud = Pawn("Davud", {0.0f, 0.0f}, false);
  GameObject* other = Pawn("Other", {0.0f, 0.0f}, true);
  tw.Step();
  MoveTo(other, {40.0f, 0.0f});
  MoveTo(davud, {-40.0f, 0.0f});
  EXPECT_EQ(events, (std::vector<std::string>{"left Davud"}));
  EXPECT_TRUE(alert->ActiveSelf());
}

// Covers two ways of having no alert, no source function at all and a source that returns null. In
// both the events must still be sent.
TEST_F(SafeAreaTest, WithoutAnAlertNothingIsShownAndNothingFails) {
  area->AlertSource = nullptr;
  area->BeginPlay(120.0f);
  GameObject* player = Pawn("Player", {0.0f, 0.0f}, true);
  tw.Step();
  MoveTo(player, {40.0f, 0.0f});
  EXPECT_EQ(events, (std::vector<std::string>{"left Player"}));
  EXPECT_FALSE(area->DangerZoneAlert);

  area->AlertSource = [] { return static_cast<GameObject*>(nullptr); };
  MoveTo(player, {0.0f, 0.0f});
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(SafeAreaTest, SwitchingTheAreaOffHidesTheAlertAndStopsTheCollapse) {
  area->BeginPlay(10.0f);
  GameObject* player = Pawn("Player", {0.0f, 0.0f}, true);
  tw.Step();
  MoveTo(player, {40.0f, 0.0f});
  ASSERT_TRUE(alert->ActiveSelf());
  area->StartCollapse();
  tw.AdvanceSeconds(1.0);
  // The collapse has run for one second, so the radius is about 18.4 and still falling; if it went
  // on, the later comparison would differ.
  const float radius = area->CurrentRadius();
  area->SetEnabled(false);
  EXPECT_FALSE(alert->ActiveSelf());
  tw.AdvanceSeconds(2.0);
  EXPECT_FLOAT_EQ(area->CurrentRadius(), radius);
  // The pawn really comes back inside, which an enabled area would report as an entry.
  MoveTo(player, {0.0f, 0.0f});
  EXPECT_EQ(events, (std::vector<std::string>{"left Player"})) << "a switched-off area tells nothing";
}

}  // namespace

namespace {

// A contact can also end because one side disappears. Three such endings follow each other: a pawn
// destroyed inside, the area's collider switched off, and the area itself destroyed. None of them
// is a crossing, so no event and no alert may come.
TEST_F(SafeAreaTest, ContactsEndedByRemovalAreNoLeaving) {
  area->BeginPlay(120.0f);
  GameObject* dying = Pawn("Dying", {2.0f, 0.0f}, true);
  Pawn("Staying", {-2.0f, 0.0f}, false);
  tw.Step();
  engine::DestroyImmediate(dying);  // its contact ends while it still stands inside
  tw.Step();
  area->MyCollider->SetEnabled(false);  // every remaining contact ends at once
  tw.Step();
  // The area pointer is dead after this; the checks below read only the fixture's own list and the
  // alert, which is a separate object.
  engine::DestroyImmediate(&area->Owner());
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(alert->ActiveSelf());
}

}  // namespace
