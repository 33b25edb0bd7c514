/*
 * Checks when 2D trigger contacts begin and end, who is told, and in which order. The tests place
 * zones and bodies whose loggers write to one journal, step the world and compare the drained
 * lines with the expected ones. Movement is noticed only in the physics pass of a stepped frame,
 * whereas disabling, deactivating or immediately destroying a collider reports its exit during the
 * call. Draining the journal between steps keeps a check to the lines written since the last one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestObjects.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/Physics2D.h"
#include "support/TestWorld.h"

using engine::Collider2D;
using engine::GameObject;
using engine::Physics2D;
using physics2d_test::Placement;
using physics2d_test::TriggerLog;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Zones are trigger boxes and bodies are circles, solid unless the placement says otherwise. With
// default sizes a zone reaches 1 from its centre and a body 0.5, so the two touch up to a centre
// distance of 1.5 along an axis.
class TriggerPassTest : public testing::Test {
 protected:
  // An object with a collider and a journal-writing component.
  GameObject* Body(const std::string& name, const Placement& where, float radius = 0.5f) {
    Collider2D* c = physics2d_test::MakeCircle(name, where, radius);
    c->Owner().AddComponent<TriggerLog>(journal);
    return &c->Owner();
  }
  GameObject* Zone(const std::string& name, const Placement& where, glm::vec2 size = {2, 2}) {
    Placement p = where;
    p.Trigger = true;
    engine::BoxCollider2D* box = physics2d_test::MakeBox(name, p);
    box->SetSize(size);
    box->Owner().AddComponent<TriggerLog>(journal);
    return &box->Owner();
  }
  static void MoveTo(GameObject* go, glm::vec2 p) { go->GetTransform().SetPosition(glm::vec3(p, 0.0f)); }
  // Returns the lines so far and leaves the journal empty but still shared, so loggers keep
  // writing to the same list.
  std::vector<std::string> Take() { return std::exchange(*journal, {}); }

  qvtest::TestWorld tw;
  qvtest::Journal journal = qvtest::MakeJournal();
};

TEST_F(TriggerPassTest, EnterOnceWhileTouchingAndExitOnLeaving) {
  GameObject* zone = Zone("Zone", {});
  GameObject* mover = Body("Mover", {.Position = {5, 0}});
  tw.StepFrames(2);
  EXPECT_THAT(Take(), IsEmpty());

  MoveTo(mover, {1.4f, 0});
  EXPECT_THAT(Take(), IsEmpty()) << "contacts change only in the frame's physics pass";
  tw.StepFrames(1);
  EXPECT_THAT(Take(), ElementsAre("Zone enter Mover", "Mover enter Zone"));
  EXPECT_TRUE(Physics2D::IsTouching(zone->GetComponent<Collider2D>(), mover->GetComponent<Collider2D>()));
  tw.StepFrames(5);
  // The mover's left edge, 1.5 - 0.5 = 1.0, equals the zone's right edge, and a shared edge still
  // counts as contact; 1.51 below leaves a gap of 0.01 and ends it.
  MoveTo(mover, {1.5f, 0});
  tw.StepFrames(1);
  EXPECT_THAT(Take(), IsEmpty()) << "still touching edge to edge; nothing repeats";

  MoveTo(mover, {1.51f, 0});
  tw.StepFrames(1);
  EXPECT_THAT(Take(), ElementsAre("Zone exit Mover", "Mover exit Zone"));
  EXPECT_FALSE(Physics2D::IsTouching(zone->GetComponent<Collider2D>(), mover->GetComponent<Collider2D>()));
}

// The groups stand at x = 0, 10 and 20 to stay separate. ZoneA spans 19 to 21 and ZoneB 20 to 22,
// so that pair overlaps and is the one expected to write lines.
TEST_F(TriggerPassTest, OnlyPairsWithATriggerOnDifferentObjectsReport) {
  Body("SolidA", {});
  Body("SolidB", {.Position = {0.5f, 0}});
  GameObject* both = Zone("Both", {.Position = {10, 0}});
  both->AddComponent<engine::CircleCollider2D>()->SetIsTrigger(true);  // a second one on the same object
  Zone("ZoneA", {.Position = {20, 0}});
  Zone("ZoneB", {.Position = {21, 0}});
  tw.StepFrames(1);
  EXPECT_THAT(Take(), ElementsAre("ZoneA enter ZoneB", "ZoneB enter ZoneA"))
      << "two solids never report, one object never meets itself, two triggers meet once";
}

// Every way a collider leaves reports the exit at once (the other side first sees it while the
// leaving collider still exists), and coming back enters again at the next pass.
TEST_F(TriggerPassTest, LeavingByDisableDeactivateOrDestroyExitsAndComingBackEnters) {
  struct Row {
    const char* Case;
    std::function<void(GameObject& mover, GameObject& holder)> Leave;
    std::vector<std::string> Exits;                                     // right after Leave
    std::function<void(GameObject& mover, GameObject& holder)> Return;  // null when it cannot
  };
  // In the two deactivation rows the mover's log goes inactive along with its collider, so Zone's
  // line stands alone. Destroying the collider or the whole object still lets both sides hear the
  // exit.
  const Row rows[] = {
      {"collider disabled",
       [](GameObject& m, GameObject&) { m.GetComponent<Collider2D>()->SetEnabled(false); },
       {"Zone exit Mover", "Mover exit Zone"},
       [](GameObject& m, GameObject&) { m.GetComponent<Collider2D>()->SetEnabled(true); }},
      {"object deactivated: it hears nothing itself",
       [](GameObject& m, GameObject&) { m.SetActive(false); },
       {"Zone exit Mover"},
       [](GameObject& m, GameObject&) { m.SetActive(true); }},
      {"parent deactivated",
       [](GameObject&, GameObject& h) { h.SetActive(false); },
       {"Zone exit Mover"},
       [](GameObject&, GameObject& h) { h.SetActive(true); }},
      {"collider destroyed now",
       [](GameObject& m, GameObject&) { engine::DestroyImmediate(m.GetComponent<Collider2D>()); },
       {"Zone exit Mover", "Mover exit Zone"},
       nullptr},
      {"object destroyed now",
       [](GameObject& m, GameObject&) { engine::DestroyImmediate(&m); },
       {"Zone exit Mover", "Mover exit Zone"},
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Case);
    GameObject* holder = GameObject::Create("Holder");
    GameObject* zone = Zone("Zone", {});
    GameObject* mover = Body("Mover", {});
    // Lets the parent row act on the mover through the holder, and lets destroying the holder at
    // the end of a row clear the mover away too.
    mover->SetParent(holder);
    tw.StepFrames(1);
    ASSERT_THAT(Take(), ElementsAre("Zone enter Mover", "Mover enter Zone"));

    row.Leave(*mover, *holder);
    EXPECT_EQ(Take(), row.Exits);
    tw.StepFrames(2);
    EXPECT_THAT(Take(), IsEmpty()) << "an exit is reported once";
    if (row.Return) {
      row.Return(*mover, *holder);
      EXPECT_THAT(Take(), IsEmpty()) << "entering waits for the pass";
      tw.StepFrames(1);
      EXPECT_THAT(Take(), ElementsAre("Zone enter Mover", "Mover enter Zone")) << "back inside, entered again";
    }
    engine::DestroyImmediate(holder);
    engine::DestroyImmediate(zone);
    // Rows with a Return are touching again, so the clean-up itself writes exits; dropping them
    // keeps the next row's first check exact.
    Take();
  }
}

// Destroy writes nothing during the call. The next step brings the exit to both sides, and the one
// after shows that it is not repeated.
TEST_F(TriggerPassTest, DeferredDestroyExitsAtTheEndOfThatFrame) {
  Zone("Zone", {});
  GameObject* mover = Body("Mover", {});
  tw.StepFrames(1);
  Take();
  engine::Destroy(mover);
  EXPECT_THAT(Take(), IsEmpty());
  tw.StepFrames(1);
  EXPECT_THAT(Take(), ElementsAre("Zone exit Mover", "Mover exit Zone"));
  tw.StepFrames(1);
  EXPECT_THAT(Take(), IsEmpty());
}

// The safe area shrinks every frame; a pawn leaves it in the pass of the first frame in which the
// area's edge no longer reaches the pawn's collider.
TEST_F(TriggerPassTest, ShrinkingTriggerProducesExitsFarthestFirst) {
  // Takes 1 off the scale per Update. Added after the first step, it brings the area's radius from
  // 10 to 9 in frame 1, and nine frames end at 1, before the scale would reach 0.
  class Shrink : public engine::Component {
   protected:
    void Update() override {
      const float s = GetTransform().LocalScale().x - 1.0f;
      GetTransform().SetLocalScale({s, s, 1});
    }
  };
  auto* area = physics2d_test::MakeCircle("Area", {.Scale = {10, 10}, .Trigger = true}, 1.0f);
  area->Owner().AddComponent<TriggerLog>(journal);
  for (float x : {2.0f, 4.0f, 6.0f}) Body("Pawn" + std::to_string(static_cast<int>(x)), {.Position = {x, 0}});
  tw.StepFrames(1);
  EXPECT_EQ(Take().size(), 6u) << "all three start inside";

  area->Owner().AddComponent<Shrink>();
  std::vector<std::string> exits;
  for (int frame = 1; frame <= 9; ++frame) {
    tw.StepFrames(1);
    for (const std::string& line : Take()) {
      // Keeps the area's side alone, so a contact gives one entry. Pawn6 has its near edge at 5.5:
      // the area's radius is 6 in frame 4 and 5 in frame 5, hence "5 Area exit Pawn6".
      if (line.starts_with("Area")) exits.push_back(std::to_string(frame) + " " + line);
    }
  }
  // Scale 10 - f after frame f: a pawn at x (radius 0.5) is inside while 10 - f + 0.5 >= x.
  EXPECT_THAT(exits, ElementsAre("5 Area exit Pawn6", "7 Area exit Pawn4", "9 Area exit Pawn2"));
}

// The zone's left edge is at 5 - 1 = 4, and the pawn's centre ends at 1 + 1 = 2 once the rig has
// moved. Its radius of 0.5 must therefore grow to 2 to touch, which takes a scale of 4.
TEST_F(TriggerPassTest, GrowingColliderUnderAMovingParentEnters) {
  Zone("Zone", {.Position = {5, 0}});
  GameObject* rig = GameObject::Create("Rig");
  GameObject* pawn = Body("Pawn", {.Position = {1, 0}});
  pawn->SetParent(rig, false);
  tw.StepFrames(1);
  rig->GetTransform().SetPosition({1, 0, 0});
  tw.StepFrames(1);
  EXPECT_THAT(Take(), IsEmpty());
  pawn->GetTransform().SetLocalScale({3.9f, 1, 1});  // radius 1.95 around x = 2 reaches x = 3.95
  tw.StepFrames(1);
  EXPECT_THAT(Take(), IsEmpty());
  // Radius 4.0 * 0.5 = 2 reaches exactly x = 4. The y scale stays 1, so the circle's radius has to
  // follow the larger axis for this to pass.
  pawn->GetTransform().SetLocalScale({4.0f, 1, 1});
  tw.StepFrames(1);
  EXPECT_THAT(Take(), ElementsAre("Zone enter Pawn", "Pawn enter Zone"));
}

// Both ways of keeping a pair apart stop a touching pair (exit at the next pass), keep it from
// entering while they hold, and when undone let it enter again.
TEST_F(TriggerPassTest, LayerMatrixAndIgnoredPairsAreUndoable) {
  // Set and Get name the two layers, or the two colliders, in opposite order, so a row passes only
  // if the setting holds both ways round.
  struct Row {
    const char* Case;
    std::function<void(Collider2D& zone, Collider2D& pawn, bool ignore)> Set;
    std::function<bool(Collider2D& zone, Collider2D& pawn)> Get;
  };
  const Row rows[] = {
      {"layer collision matrix",
       [](Collider2D&, Collider2D&, bool ignore) { Physics2D::IgnoreLayerCollision(8, 7, ignore); },
       [](Collider2D&, Collider2D&) { return Physics2D::GetIgnoreLayerCollision(7, 8); }},
      {"ignored pair", [](Collider2D& z, Collider2D& p, bool ignore) { Physics2D::IgnoreCollision(&p, &z, ignore); },
       [](Collider2D& z, Collider2D& p) { return Physics2D::GetIgnoreCollision(&z, &p); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Case);
    GameObject* zoneGo = Zone("Zone", {.Layer = 8});
    GameObject* pawnGo = Body("Pawn", {.Layer = 7});
    // Shares the pawn's layer, so the matrix row cuts it off from the zone too, while the ignored
    // pair leaves it touching. That is why the checks below look for the pawn's lines among others
    // instead of an exact list.
    GameObject* otherGo = Body("Other", {.Position = {0.5f, 0}, .Layer = 7});
    Collider2D& zone = *zoneGo->GetComponent<Collider2D>();
    Collider2D& pawn = *pawnGo->GetComponent<Collider2D>();
    tw.StepFrames(1);
    ASSERT_THAT(Take(), ElementsAre("Zone enter Pawn", "Pawn enter Zone", "Zone enter Other", "Other enter Zone"));

    row.Set(zone, pawn, true);
    EXPECT_TRUE(row.Get(zone, pawn));
    tw.StepFrames(1);
    std::vector<std::string> exits = Take();
    EXPECT_THAT(exits, testing::Contains("Zone exit Pawn"));
    EXPECT_THAT(exits, testing::Not(testing::Contains("Zone enter Pawn")));
    tw.StepFrames(3);
    EXPECT_THAT(Take(), IsEmpty()) << "no enter while it holds";

    // Undone inside the loop, so the matrix setting does not keep layers 7 and 8 apart in the row
    // and the final check that follow.
    row.Set(zone, pawn, false);
    EXPECT_FALSE(row.Get(zone, pawn));
    tw.StepFrames(1);
    EXPECT_THAT(Take(), testing::IsSupersetOf({"Zone enter Pawn", "Pawn enter Zone"}));

    engine::DestroyImmediate(zoneGo);
    engine::DestroyImmediate(pawnGo);
    engine::DestroyImmediate(otherGo);
    Take();
  }
  // The matrix acts on layers; the ignored pair on those two colliders only.
  GameObject* zoneGo = Zone("Zone", {.Layer = 8});
  GameObject* pawnGo = Body("Pawn", {.Layer = 7});
  Body("Other", {.Layer = 7});
  // Set before the first pass, so the pair never enters at all; Other, in the same place and on
  // the same layer, still does.
  Physics2D::IgnoreCollision(zoneGo->GetComponent<Collider2D>(), pawnGo->GetComponent<Collider2D>());
  tw.StepFrames(1);
  EXPECT_THAT(Take(), ElementsAre("Zone enter Other", "Other enter Zone"));
  EXPECT_TRUE(Physics2D::Raycast({-5, 0}, {1, 0}, 10.0f, engine::LayerMask::GetMask("Movable")))
      << "queries ignore neither setting";
}

// Contacts that start (or end) in the same pass go out in the order their colliders were
// created, lower first; within a pair the earlier collider's object hears first, and within an
// object every active, enabled component in the order it was added.
TEST_F(TriggerPassTest, CallbackOrderFollowsColliderCreation) {
  // Colliders are created in the order A, Z, B, C, Y, which the expected lists rest on. Z carries
  // three logs, and the disabled one must stay silent.
  GameObject* a = Body("A", {.Position = {10, 0}});
  GameObject* zone = Zone("Z", {});
  zone->AddComponent<TriggerLog>(journal, "second");
  zone->AddComponent<TriggerLog>(journal, "off")->SetEnabled(false);
  GameObject* b = Body("B", {.Position = {10, 3}});
  GameObject* c = Body("C", {.Position = {10, 6}});
  Zone("Y", {.Position = {0, 0.5f}});
  tw.StepFrames(1);
  EXPECT_THAT(Take(), ElementsAre("Z enter Y", "Z/second enter Y", "Y enter Z"));

  // Moved in reverse order, all in the same frame.
  for (GameObject* go : {c, b, a}) MoveTo(go, {0.2f, 0.4f});
  tw.StepFrames(1);
  // Numbering the colliders by creation as A1, Z2, B3, C4, Y5, the new pairs sort by lower, then
  // higher number: 1-2, 1-5, 2-3, 2-4, 3-5, 4-5. Z and Y were touching already and write nothing;
  // A, B and C overlap each other too, but as solids.
  EXPECT_THAT(Take(), ElementsAre("A enter Z", "Z enter A", "Z/second enter A",  //
                                  "A enter Y", "Y enter A",                      //
                                  "Z enter B", "Z/second enter B", "B enter Z",  //
                                  "Z enter C", "Z/second enter C", "C enter Z",  //
                                  "B enter Y", "Y enter B",                      //
                                  "C enter Y", "Y enter C"));

  for (GameObject* go : {b, c, a}) MoveTo(go, {10, 10});
  tw.StepFrames(1);
  EXPECT_THAT(Take(), ElementsAre("A exit Z", "Z exit A", "Z/second exit A", "A exit Y", "Y exit A", "Z exit B",
                                  "Z/second exit B", "B exit Z", "Z exit C", "Z/second exit C", "C exit Z", "B exit Y",
                                  "Y exit B", "C exit Y", "Y exit C"));
}

// Left spans -3 to -1 and Right 1 to 3, so the jump from -2 to 2 ends one contact and starts
// another within a single pass.
TEST_F(TriggerPassTest, ExitsGoOutBeforeEntersInOnePass) {
  GameObject* left = Zone("Left", {.Position = {-2, 0}});
  Zone("Right", {.Position = {2, 0}});
  GameObject* pawn = Body("Pawn", {.Position = {-2, 0}});
  (void)left;
  tw.StepFrames(1);
  Take();
  MoveTo(pawn, {2, 0});
  tw.StepFrames(1);
  EXPECT_THAT(Take(), ElementsAre("Left exit Pawn", "Pawn exit Left", "Right enter Pawn", "Pawn enter Right"));
}

// Handlers may disable, deactivate or destroy what they are told about, even mid-delivery.
TEST_F(TriggerPassTest, HandlersMayEndContactsWhileTheyAreDelivered) {
  GameObject* zone = Zone("Zone", {});
  GameObject* pawn = Body("Pawn", {});
  Body("Late", {});
  auto* log = zone->GetComponent<TriggerLog>();
  // Runs inside the delivery of an enter. Disabling the pawn's collider sends the exit to both
  // sides at once and cancels the enter still due to the pawn. Destroying Late is different: its
  // own enter is still delivered, and the exits follow.
  log->OnEnter = [](Collider2D& other) {
    if (other.Owner().Name() == "Pawn") other.SetEnabled(false);
    if (other.Owner().Name() == "Late") engine::DestroyImmediate(&other.Owner());
  };
  tw.StepFrames(1);
  // The pawn's enter stopped the moment its exit went out: nothing of it arrives after the exit.
  EXPECT_THAT(Take(), ElementsAre("Zone enter Pawn", "Zone exit Pawn", "Pawn exit Zone",  //
                                  "Zone enter Late", "Late enter Zone",                   //
                                  "Zone exit Late", "Late exit Zone"));
  EXPECT_FALSE(pawn->GetComponent<Collider2D>()->Enabled());
  EXPECT_EQ(tw.World().Find("Late"), nullptr) << "its destroy waited for the end of the frame";

  // An exit handler that destroys the leaving object at once.
  GameObject* doomed = Body("Doomed", {});
  tw.StepFrames(1);
  Take();
  log->OnEnter = nullptr;
  log->OnExit = [](Collider2D& other) { engine::DestroyImmediate(&other.Owner()); };
  // The exit goes out within this call, outside a physics pass. The doomed object's own hook still
  // runs after the zone's handler has asked for its destruction.
  doomed->GetComponent<Collider2D>()->SetEnabled(false);
  EXPECT_THAT(Take(), ElementsAre("Zone exit Doomed", "Doomed exit Zone"));
  tw.StepFrames(1);
  EXPECT_EQ(tw.World().Find("Doomed"), nullptr);
}

// Zones stand 0.5 apart and are 2 wide, so two of them touch when their indices differ by at most
// 4. That gives 11 + 10 + 9 + 8 = 38 pairs and 76 enter lines, well over the 24 required.
TEST_F(TriggerPassTest, UnloadingASceneExitsEveryContact) {
  for (int i = 0; i < 12; ++i) Zone("Zone" + std::to_string(i), {.Position = {static_cast<float>(i) * 0.5f, 0}});
  tw.StepFrames(2);
  const std::vector<std::string> enters = Take();
  ASSERT_GT(enters.size(), 24u);
  tw.World().RegisterScene("Empty", [](engine::World&) {});
  tw.World().LoadScene("Empty");
  const std::vector<std::string> exits = Take();
  EXPECT_EQ(exits.size(), enters.size()) << "every contact that entered is exited while its objects go";
  EXPECT_THAT(exits, testing::Each(testing::HasSubstr(" exit ")));
}

}  // namespace
