// The arena's environment rules that need no pawn: spawn points in turn, respawn points inside the
// area and far from the player, effect pickups, the experience grid, the tint and the end of play.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/arena/ArenaBuilder.h"
#include "game/combat/arena/ArenaData.h"
#include "game/combat/arena/ArenaPickupPoint.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/arena/SafeArea.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using QV::CombatEnvironment;

// Builds the smallest arena the environment can run in: an object with the component, a parent for
// spawn points and a safe area, all wired by hand. The trigger circle has a radius of 1, so the
// area object's scale is the area's radius, 100 at the start of play. Tests add their points and
// settings first and then call BeginPlay, because the start of play is where the lists and indexes
// are set up. The raw pointers own nothing; the objects belong to the test world, which is
// declared first so that it exists before the constructor creates anything in it.
class CombatEnvironmentTest : public testing::Test {
 protected:
  CombatEnvironmentTest() {
    arena = GameObject::Create("Arena");
    env = arena->AddComponent<CombatEnvironment>();
    spawns = GameObject::Create("SpawnPoints", arena);
    env->SpawnPosParent = engine::Ref<GameObject>(spawns);
    GameObject* areaObject = GameObject::Create("SafeArea", arena);
    auto* collider = areaObject->AddComponent<engine::CircleCollider2D>(1.0f);
    collider->SetIsTrigger(true);
    area = areaObject->AddComponent<QV::SafeArea>();
    area->MyCollider = engine::Ref<engine::CircleCollider2D>(collider);
    area->InitialScale = glm::vec3(100.0f);
    env->SArea = engine::Ref<QV::SafeArea>(area);
  }

  // The child count at the time of the call goes into the name, so SpawnPoint_0 is child 0. Points
  // take their turn in this order, which lets tests reason by index.
  GameObject* Spawn(glm::vec2 at) {
    GameObject* point = GameObject::Create("SpawnPoint_" + std::to_string(spawns->ChildCount()), spawns);
    point->GetTransform().SetLocalPosition(glm::vec3(at, 0.0f));
    return point;
  }
  // Starts the set-up coroutine and runs one step. Tests read the results straight afterwards, so
  // the set-up has to be finished within that step. It may be called again on the same
  // environment.
  void BeginPlay() {
    env->StartRoutine(env->BeginPlayCoroutine());
    tw.Step();
  }
  // Resizes without running a frame, so what follows sees the new radius at once and no collapse
  // has time to change it.
  void SetAreaRadius(float radius) { area->Owner().GetTransform().SetLocalScale(glm::vec3(radius)); }

  qvtest::TestWorld tw;
  GameObject* arena = nullptr;
  GameObject* spawns = nullptr;
  CombatEnvironment* env = nullptr;
  QV::SafeArea* area = nullptr;
};

TEST_F(CombatEnvironmentTest, HandsSpawnPointsOutInTurnFromTheStartIndex) {
  GameObject* points[] = {Spawn({-5, 0}), Spawn({0, 5}), Spawn({5, 0})};
  env->bRandomizeSpawnPointIndex = false;
  BeginPlay();
  EXPECT_EQ(env->CurrentSpawnPointIndex, 0);
  env->CurrentSpawnPointIndex = 2;  // as a random start of 2 would leave it
  // The index names the point given last, and a call moves it on before reading it: from 2 it goes
  // to (2 + 1) % 3 = 0, so the first point comes next and the turn wraps.
  EXPECT_EQ(env->GetSpawnPoint(), points[0]);
  EXPECT_EQ(env->GetSpawnPoint(), points[1]);
  EXPECT_EQ(env->GetSpawnPoint(), points[2]);
  EXPECT_EQ(env->GetSpawnPoint(), points[0]);
}

TEST_F(CombatEnvironmentTest, ARandomStartIndexStaysAmongThePoints) {
  for (int i = 0; i < 3; ++i) Spawn({static_cast<float>(i), 0.0f});
  // Play starts twenty times on one environment, so each seed also checks that the start index is
  // drawn afresh and not carried on from the turn before.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    BeginPlay();
    EXPECT_GE(env->CurrentSpawnPointIndex, 0);
    EXPECT_LT(env->CurrentSpawnPointIndex, 3);
    // Kept before GetSpawnPoint is called, since that call moves the index on.
    const int start = env->CurrentSpawnPointIndex;
    EXPECT_EQ(env->GetSpawnPoint(), spawns->Child(static_cast<size_t>((start + 1) % 3)));
  }
}

// Both getters answer an empty list with null and a message of their own, so a caller has to check
// the result.
TEST_F(CombatEnvironmentTest, WithoutSpawnPointsItSaysSoAndGivesNone) {
  BeginPlay();
  EXPECT_EQ(env->GetSpawnPoint(), nullptr);
  EXPECT_TRUE(tw.Log().Contains("No more Spawn points!"));
  EXPECT_EQ(env->GetRespawnPoint(glm::vec3(0.0f)), nullptr);
  EXPECT_TRUE(tw.Log().Contains("No more Respawn points!"));
}

struct RespawnCase {
  std::string Name;
  /// Distance from the player of the point tried first (the other one stands 50 away).
  float FirstTried;
  // True when the near candidate should be accepted, false when the turn should pass on to the one
  // 50 away.
  bool bExpectFirst;
};

class RespawnDistance : public CombatEnvironmentTest, public testing::WithParamInterface<RespawnCase> {};

// The limit of 1200 is held against the squared distance, so the real distance needed is about
// 34.6. At 34 the square is 1156 and the point is refused; at 35 it is 1225 and the point is
// taken. The other point, at 50, gives 2500 and passes in both cases.
TEST_P(RespawnDistance, IsComparedSquaredWithTheLimit) {
  const RespawnCase& c = GetParam();
  Spawn({50.0f, 0.0f});
  GameObject* first = Spawn({0.0f, c.FirstTried});  // index 1: the turn starts after index 0
  GameObject* far = spawns->Child(0);
  BeginPlay();
  ASSERT_FLOAT_EQ(env->RespawnAIMinDistancefromPlayer, 1200.0f);
  EXPECT_EQ(env->GetRespawnPoint(glm::vec3(0.0f)), c.bExpectFirst ? first : far);
  // A suitable point is found on the first or second try, so the warning for a search that failed
  // must not appear.
  EXPECT_FALSE(tw.Log().Contains("Unable to find respawn pos far from player!"));
}

// The two cases stand on either side of the square root of 1200. A limit compared with the plain
// distance would refuse both.
INSTANTIATE_TEST_SUITE_P(Points, RespawnDistance,
                         testing::Values(RespawnCase{"34UnitsIsTooNear", 34.0f, false},
                                         RespawnCase{"35UnitsIsFarEnough", 35.0f, true}),
                         [](const testing::TestParamInfo<RespawnCase>& param) {
                           return qvtest::CaseName(param.param.Name);
                         });

TEST_F(CombatEnvironmentTest, WhenEveryPointIsNearThePlayerTheNextInTurnIsGiven) {
  std::vector<GameObject*> points;
  // Seven points at x = 0 to 6 are all near the player, the largest squared distance being 36.
  // Seven are needed to tell the last step apart: with six, the step after point 5 would wrap to
  // point 0.
  for (int i = 0; i < 7; ++i) points.push_back(Spawn({static_cast<float>(i), 0.0f}));
  BeginPlay();
  // Five tries (1..5), then one more step: point 6.
  EXPECT_EQ(env->GetRespawnPoint(glm::vec3(0.0f)), points[6]);
  EXPECT_TRUE(tw.Log().Contains("Unable to find respawn pos far from player!"));
  // Without a player the turn simply goes on.
  EXPECT_EQ(env->GetRespawnPoint(std::nullopt), points[0]);
  // The overload without an argument asks this hook. From x = -100 the next point in turn, at x =
  // 1, is 101 away, so it passes on the first try and the turn simply moves from 0 to 1.
  env->PlayerPosition = [] { return std::optional<glm::vec3>(glm::vec3(-100.0f, 0.0f, 0.0f)); };
  EXPECT_EQ(env->GetRespawnPoint(), points[1]) << "the player's position comes from the battle";
}

// The list of safe points only shrinks. Points lie 5 and 30 from the centre; at radius 20 the
// outer one is 10 outside, which the distance shows as a negative number, and a respawn request
// drops it from the list.
TEST_F(CombatEnvironmentTest, PointsTheAreaHasPassedNeverComeBack) {
  GameObject* inner = Spawn({0.0f, 5.0f});
  GameObject* outer = Spawn({0.0f, 30.0f});
  BeginPlay();
  ASSERT_EQ(env->SafeSpawnPoints.size(), 2u);
  SetAreaRadius(20.0f);
  EXPECT_LT(env->SafeAreaDistance(outer->GetTransform().Position()), 0.0f);
  // Asked three times because with two points in the list the turn would alternate; the same
  // answer each time shows that one is left.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(env->GetRespawnPoint(std::nullopt), inner);
  SetAreaRadius(100.0f);  // were the area larger again
  // At radius 100 the outer point would be inside again, but it has already been dropped, so
  // growth does not bring it back.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(env->GetRespawnPoint(std::nullopt), inner);
  ASSERT_EQ(env->SafeSpawnPoints.size(), 1u);

  // With none left inside, any spawn point will do, and it is said.
  SetAreaRadius(1.0f);
  GameObject* given = env->GetRespawnPoint(glm::vec3(0.0f));
  EXPECT_TRUE(given == inner || given == outer);
  EXPECT_TRUE(tw.Log().Contains("No more Respawn points!"));
  EXPECT_TRUE(env->SafeSpawnPoints.empty());
}

// A pickup counts as free once it has been picked up and switched off. The test goes through the
// whole cycle: both lying in the arena, one taken, the same one placed elsewhere, and none free
// again.
TEST_F(CombatEnvironmentTest, EffectPickupsArePlacedOnlyWhenOneIsFree) {
  GameObject* parent = GameObject::Create("EffectPickups", arena);
  env->EffectPickupsParent = engine::Ref<GameObject>(parent);
  std::vector<GameObject*> heals;
  for (int i = 0; i < 2; ++i) {
    GameObject* pickup = GameObject::Create("Heal_" + std::to_string(i), parent);
    pickup->GetTransform().SetPosition(glm::vec3(static_cast<float>(i), 0.0f, 0.0f));
    pickup->AddComponent<QV::ArenaPickupPoint>()->EffectToAdd = "HEAL_20";
    heals.push_back(pickup);
  }
  // A child without the pickup component is reported and passed over; it must not stop the others
  // from being entered in the table.
  GameObject::Create("Stray", parent);
  BeginPlay();
  EXPECT_TRUE(tw.Log().Contains("Pickup container has object without the PickupItem Component!"));
  ASSERT_EQ(env->EffectPickupsTable["HEAL_20"].size(), 2u);

  EXPECT_FALSE(env->PlaceEffectPickup("HEAL_20", glm::vec3(20.0f, 20.0f, 0.0f))) << "both lie in the arena";
  // A refused request must leave the pickups where they are, not pull one away from its place.
  EXPECT_EQ(heals[0]->GetTransform().Position(), glm::vec3(0.0f));
  // An effect with no pickups in the table is refused in the same way as one whose pickups are all
  // in use.
  EXPECT_FALSE(env->PlaceEffectPickup("XP_BIG", glm::vec3(0.0f)));

  // Picking up switches the object off without destroying it, which is what makes it available for
  // the next placement.
  env->OnItemPickup(*heals[1]);
  EXPECT_FALSE(heals[1]->ActiveSelf());
  ASSERT_TRUE(env->PlaceEffectPickup("HEAL_20", glm::vec3(20.0f, 20.0f, 0.0f)));
  EXPECT_TRUE(heals[1]->ActiveSelf());
  // The pickup may land a little away from the requested spot, up to 2 units, so the exact
  // position is not compared. The conversion to vec2 leaves z out.
  EXPECT_LE(glm::distance(glm::vec2(heals[1]->GetTransform().Position()), glm::vec2(20.0f, 20.0f)), 2.0f);
  // The one free pickup has just been placed, so the next request fails again.
  EXPECT_FALSE(env->PlaceEffectPickup("HEAL_20", glm::vec3(0.0f)));
}

// Two renderers start with one shared material, so a tint written straight to it would show on
// whatever else uses that material. The tint must go to copies, and both copies must get the same
// draw.
TEST_F(CombatEnvironmentTest, BeginPlayTintsEachRendererItsOwnWayAndStartsTheAreasBattle) {
  auto shared = engine::Material::Create("Standard", "ArenaGround");
  std::vector<engine::MeshRenderer*> renderers;
  for (int i = 0; i < 2; ++i) {
    auto* renderer = GameObject::Create("Block", arena)->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(shared);
    env->RenderersToApplyTheTint.emplace_back(renderer);
    renderers.push_back(renderer);
  }
  const glm::vec4 tints[] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  env->PossibleColorTints = {tints[0], tints[1]};
  // Leaves the area as a battle in progress would, so that the start of play has something to
  // reset.
  area->ElapsedTime = 30.0f;
  area->StartCollapse();
  BeginPlay();
  const glm::vec4 tint = renderers[0]->SharedMaterial()->Color();
  // The draw is random and no seed is set, so either colour is right.
  EXPECT_TRUE(tint == tints[0] || tint == tints[1]);
  EXPECT_EQ(renderers[1]->SharedMaterial()->Color(), tint) << "one draw for the whole arena";
  EXPECT_NE(renderers[0]->SharedMaterial(), shared) << "the renderer's own copy takes the tint";
  EXPECT_EQ(shared->Color(), glm::vec4(1.0f)) << "the shared material stays white";
  // Exactly zero even though a step has run: the clock stands still until StartBattle.
  EXPECT_FLOAT_EQ(area->ElapsedTime, 0.0f);
  EXPECT_FALSE(area->IsCollapsing()) << "the collapse waits for the battle";
  env->StartBattle();
  EXPECT_TRUE(area->IsCollapsing());
}

// Covers three kinds of entry in the list of spawned objects: an active one, one already switched
// off and a null. The null must be accepted without harm.
TEST_F(CombatEnvironmentTest, EndPlayClearsWhatWasSpawnedAndStopsTheArea) {
  GameObject* mine = GameObject::Create("Mine");
  GameObject* spent = GameObject::Create("SpentMine");
  spent->SetActive(false);
  env->OnNewObjectSpawned(mine);
  env->OnNewObjectSpawned(spent);
  env->OnNewObjectSpawned(nullptr);
  // Taken before EndPlay, because these references turn false when their object is destroyed,
  // while the raw pointers cannot show it.
  engine::Ref<GameObject> mineRef(mine), spentRef(spent);
  env->EndPlay();
  // Gives the world a step to carry out the destruction before the references are read.
  tw.Step();
  EXPECT_FALSE(mineRef) << "no pool here: it is destroyed";
  EXPECT_TRUE(spentRef) << "an inactive one is already back";
  EXPECT_TRUE(env->OtherSpawnedObjects.empty());
  EXPECT_FALSE(area->Enabled());
}

// ---------------------------------------------------------------- the experience grid

struct GridCase {
  std::string Name;
  // The spacing asked for, which the grid may widen to stay under the cap.
  float Step;
  size_t Expected;  // 0 with bCapped: at most the cap
  bool bCapped;
};

class ExperienceGrid : public testing::TestWithParam<GridCase> {
 protected:
  qvtest::TestWorld tw;
};

// The bounds are 56 on a side and a part cell counts as a cell: step 10 gives 5.6, so 6 by 6 = 36
// points, and step 7 gives exactly 8 by 8 = 64.
TEST_P(ExperienceGrid, CoversTheBoundsWithinTheCap) {
  const GridCase& c = GetParam();
  const engine::Bounds2D bounds{{-28.0f, -28.0f}, {28.0f, 28.0f}};
  const CombatEnvironment::ExperienceGrid grid = CombatEnvironment::ExperienceCells(bounds, c.Step);
  if (c.bCapped) {
    EXPECT_LE(grid.Points.size(), CombatEnvironment::kMaxExperienceCells);
    // Together with the checks on the last point, this tells a wider step from a list that merely
    // stops at the cap: a list cut short would leave the far side of the level empty.
    EXPECT_GT(grid.Points.size(), CombatEnvironment::kMaxExperienceCells / 2) << "coarsened, not cut short";
    EXPECT_TRUE(tw.Log().Contains("is too fine for the level bounds"));
    EXPECT_GT(grid.Points.back().x, 26.0f) << "the whole width is still covered";
    EXPECT_GT(grid.Points.back().y, 26.0f);
  } else {
    EXPECT_EQ(grid.Points.size(), c.Expected);
    EXPECT_FALSE(tw.Log().Contains("is too fine"));
  }
  for (const glm::vec2& p : grid.Points) {
    // The lower edge belongs to the grid and the upper one does not, so neighbouring bounds would
    // not share points.
    ASSERT_TRUE(p.x >= bounds.Min.x && p.x < bounds.Max.x && p.y >= bounds.Min.y && p.y < bounds.Max.y);
  }
}

// Zero, negative and NaN steps give no points and no warning; NaN needs its own case because it
// fails every ordered comparison, including a check for being at or below zero. A step of 1e-30
// would need about 5.6e31 cells a side, more than a 64-bit count can hold, so the cap has to act
// before such a number becomes an integer.
INSTANTIATE_TEST_SUITE_P(
    Steps, ExperienceGrid,
    testing::Values(GridCase{"Step10", 10.0f, 36, false}, GridCase{"Step7", 7.0f, 64, false},
                    GridCase{"StepZero", 0.0f, 0, false}, GridCase{"StepNegative", -3.0f, 0, false},
                    GridCase{"StepNaN", std::nanf(""), 0, false}, GridCase{"StepTiny", 1e-4f, 0, true},
                    GridCase{"StepOfAHair", 1e-30f, 0, true}),
    [](const testing::TestParamInfo<GridCase>& param) { return qvtest::CaseName(param.param.Name); });

class ExperiencePickups : public testing::Test {
 protected:
  // Builds a real arena from data, 40 by 40 with a block in the middle, so that there is a
  // navigation mesh to lay pickups on. Fatal assertions cannot be used in a constructor, so
  // failures are recorded here and each test checks env before using it.
  ExperiencePickups() {
    QV::ArenaData data;
    std::string error;
    EXPECT_TRUE(QV::ArenaData::FromJson(engine::Json::parse(R"({
        "Outline": [[-20, -20], [20, -20], [20, 20], [-20, 20]],
        "LevelBounds": {"Center": [0, 0], "Size": [40, 40]},
        "Obstacles": [{"Shape": "Box", "Position": [0, 0], "Size": [12, 12]}],
        "SpawnPoints": [[-15, -15]],
        "ExpStep": 4,
        "ExperiencePrefab": "Test/Exp",
        "SafeArea": {"Radius": 1, "InitialScale": 30, "MinScale": 2, "EffectUID": "SAFE_ZONE_DAMAGE"}})"),
                                        data, error))
        << error;
    env = QV::ArenaBuilder::Build(data);
  }
  qvtest::TestWorld tw;
  CombatEnvironment* env = nullptr;
};

TEST_F(ExperiencePickups, LieOnTheMeshTurnedAndUnderTheirContainer) {
  ASSERT_NE(env, nullptr);
  // The template is registered after the arena is built, so it is looked up when the pickups are
  // spawned.
  engine::AssetRegistry::Current().RegisterTemplate("Test/Exp", [](GameObject& root) { root.SetTag("Exp"); });
  env->SpawnExperiencePickups();
  // 10 x 10 cells; the block in the middle takes about a tenth of the floor.
  EXPECT_GT(env->ExperiencePickups.size(), 50u);
  EXPECT_LT(env->ExperiencePickups.size(), 100u);
  for (const auto& ref : env->ExperiencePickups) {
    ASSERT_TRUE(ref);
    const glm::vec3 at = ref->GetTransform().Position();
    // The tolerance of 0.01 means the pickup must lie on the mesh itself, not merely close to it.
    EXPECT_TRUE(engine::NavMesh::SamplePosition(at, 0.01f, engine::NavMesh::AllAreas).has_value());
    // The block is 12 wide and centred on the origin, so it reaches 6 each way.
    EXPECT_FALSE(std::fabs(at.x) < 6.0f && std::fabs(at.y) < 6.0f) << "not in the block";
    EXPECT_EQ(ref->Parent(), env->ExperienceContainer.Get());
    EXPECT_NEAR(ref->GetTransform().EulerAngles().z, 90.0f, 0.01f);
  }
  EXPECT_FALSE(env->InsideTheLevel->Enabled()) << "the bounds are on only while the grid is laid";
}

// Takes away one requirement at a time, and each call must leave the list empty.
TEST_F(ExperiencePickups, WithoutItsPartsTheGridIsLeftOut) {
  ASSERT_NE(env, nullptr);
  env->SpawnExperiencePickups();  // no such template
  EXPECT_TRUE(env->ExperiencePickups.empty());
  EXPECT_TRUE(tw.Log().Contains("No experience pickup template 'Test/Exp'"));

  // Registered now so that the missing bounds are the one reason left for the next call to fail.
  engine::AssetRegistry::Current().RegisterTemplate("Test/Exp", [](GameObject&) {});
  env->InsideTheLevel = nullptr;
  env->SpawnExperiencePickups();
  EXPECT_TRUE(tw.Log().Contains("Unable to get Level Bounds!"));
  EXPECT_TRUE(env->ExperiencePickups.empty());

  // The bounds are still missing here, yet nothing is logged, so the empty template name has to be
  // checked before the bounds.
  env->ExperiencePrefab.clear();
  tw.Log().Clear();
  env->SpawnExperiencePickups();
  EXPECT_TRUE(tw.Log().Entries().empty()) << "no template asked for: nothing to say";
}

}  // namespace
