// The six shipped arenas as battle scenes: each loads, validates and builds, turned by one of its
// angles, a navigation mesh that agents walk on; a broken arena file leaves its scene without a
// battle and says which file and field; the application's battle request finds the scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <glm/geometric.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/DollyTrack.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/combat/arena/ArenaBuilder.h"
#include "game/combat/arena/ArenaData.h"
#include "game/combat/arena/ArenaPickupPoint.h"
#include "game/combat/arena/ArenaScenes.h"
#include "game/combat/arena/BossCamCinematicHelper.h"
#include "game/combat/arena/BossTriggerPoint.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/arena/SafeArea.h"
#include "game/combat/arena/SupplyPointTriggerEnter.h"
#include "game/core/config/CombatSettingsSO.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using QV::CombatEnvironment;

// Takes arenas from file to running battle: it loads scenes through ArenaSceneLoader, builds some
// directly with ArenaBuilder, and then probes the navigation mesh, the safe area and the log.
// Loading takes several steps, so the tests wait for IsDone before they touch Environment. Turn,
// tint and scatter come from the global random source, which therefore has to be seeded before the
// scene is loaded. OnMesh is the common probe: it asks whether the active mesh has a point within
// the given distance, so a small distance makes a positive check strict and a large one makes a
// negative check strict.
bool OnMesh(const glm::vec3& p, float within = 0.05f) {
  return engine::NavMesh::SamplePosition(p, within, engine::NavMesh::AllAreas).has_value();
}

// A file that can't be opened gives an empty string rather than an error, so the failure surfaces
// later, when the caller parses the text.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Loads a scene and steps until its arena has been read and built (or refused).
QV::ArenaSceneLoader* LoadArenaScene(qvtest::TestWorld& tw, std::string_view name) {
  // Null means that the scene is unknown or has no loader. A loader that is returned may still be
  // unfinished, since the wait gives up after 120 steps and its result isn't passed on; callers
  // check IsDone themselves.
  if (!tw.World().LoadScene(name)) return nullptr;
  auto* loader = tw.World().FindObjectOfType<QV::ArenaSceneLoader>();
  if (loader == nullptr) return nullptr;
  tw.StepUntil([&] { return loader->IsDone(); }, 120);
  return loader;
}

// Gives each scene name a world whose registry points at the shipped assets, with the arena scenes
// already registered. The tests only have to load the scene.
class ShippedArena : public testing::TestWithParam<std::string_view> {
 protected:
  ShippedArena() {
    engine::AssetRegistry::Of(tw.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
    QV::RegisterArenaScenes(tw.World());
  }
  qvtest::TestWorld tw;
};

TEST_P(ShippedArena, LoadsTurnedAndAgentsWalkItsMesh) {
  const std::string name(GetParam());
  // Different seeds draw different turns; the mesh must follow each of them.
  std::set<int> anglesSeen;
  // The seeds share one world, and the scene is loaded anew for each of them.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The seed is set before loading because the turn is drawn while the arena is being built.
    engine::Random::InitState(seed);
    QV::ArenaSceneLoader* loader = LoadArenaScene(tw, name);
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->IsDone());
    ASSERT_FALSE(loader->Failed());
    CombatEnvironment* env = loader->Environment.Get();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(tw.Log().Count("", engine::LogLevel::Error), 0);

    // The arena stands turned by one of its own angles.
    const float angle = env->Owner().GetTransform().LocalEulerAngles().z;
    bool listed = false;
    for (float candidate : env->PossibleAngles) {
      // The remainder folds the difference into -180 to 180, so equal directions match however
      // they are written: 270 against -90 differs by 360, which folds to 0.
      listed = listed || std::fabs(std::remainder(angle - candidate, 360.0f)) < 0.01f;
    }
    EXPECT_TRUE(listed) << "turned by " << angle;
    // Folded and rounded to whole degrees, so that float noise, or 270 in one run and -90 in
    // another, doesn't count as a second turn.
    anglesSeen.insert(static_cast<int>(std::lround(std::remainder(angle, 360.0f))));

    // Spawn points, pickups and the boss's places all lie on the mesh where the turn put them,
    // inside the area at its full size; obstacles do not.
    GameObject* spawns = env->SpawnPosParent.Get();
    ASSERT_NE(spawns, nullptr);
    // An ASSERT rather than an EXPECT, since the walk below needs a first point and others to
    // choose from.
    ASSERT_GE(spawns->ChildCount(), 4u) << "room for a full quick match";
    for (size_t i = 0; i < spawns->ChildCount(); ++i) {
      const glm::vec3 at = spawns->Child(i)->GetTransform().Position();
      EXPECT_TRUE(OnMesh(at)) << "spawn point " << i;
      // The distance is positive inside the area, so a spawn point exactly on the edge fails too.
      EXPECT_GT(env->SafeAreaDistance(at), 0.0f) << "spawn point " << i;
    }
    for (QV::ArenaPickupPoint* pickup : env->Owner().GetComponentsInChildren<QV::ArenaPickupPoint>()) {
      EXPECT_TRUE(OnMesh(pickup->Owner().GetTransform().Position())) << pickup->Owner().Name();
      EXPECT_FALSE(pickup->EffectToAdd.empty());
    }
    GameObject* obstacles = env->Owner().FindChild("Obstacles");
    ASSERT_NE(obstacles, nullptr);
    for (size_t i = 0; i < obstacles->ChildCount(); ++i) {
      // The wider distance makes this stricter than a plain miss: no walkable floor may lie even
      // 0.3 from the obstacle's position.
      EXPECT_FALSE(OnMesh(obstacles->Child(i)->GetTransform().Position(), 0.3f)) << obstacles->Child(i)->Name();
    }

    // An agent crosses the arena from the first spawn point to the one farthest from it.
    const glm::vec3 from = spawns->Child(0)->GetTransform().Position();
    // Starting from the origin point itself gives a distance of 0, so the first spawn point that
    // lies elsewhere replaces it. The distances are straight lines, not path lengths.
    glm::vec3 to = from;
    for (size_t i = 1; i < spawns->ChildCount(); ++i) {
      const glm::vec3 p = spawns->Child(i)->GetTransform().Position();
      if (glm::distance(p, from) > glm::distance(to, from)) to = p;
    }
    GameObject* walker = GameObject::Create("Walker");
    walker->GetTransform().SetPosition(from);
    auto* agent = walker->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(8.0f);
    ASSERT_TRUE(agent->SetDestination(to));
    // A partial path could also be accepted as a destination, so the status is checked separately:
    // the route has to lead all the way.
    EXPECT_EQ(agent->PathStatus(), engine::NavMeshPathStatus::Complete);
    // At 8 units a second, 20 seconds cover a route of up to about 160 units, which leaves room
    // for detours around obstacles.
    tw.AdvanceSeconds(20.0);
    // Only x and y are compared, so a height offset between agent and mesh doesn't matter.
    EXPECT_LT(glm::distance(glm::vec2(walker->GetTransform().Position()), glm::vec2(to)), 0.5f);

    // The name's prefix alone decides what is expected, and the check below works both ways: a
    // boss arena must have a trigger and an ordinary one must not.
    const bool boss = name.starts_with("Arena_Boss");
    GameObject* root = &env->Owner();
    EXPECT_EQ(root->FindChild("BossTrigger") != nullptr, boss);
    if (boss) {
      ASSERT_NE(root->FindChild("BossTrigger")->GetComponent<QV::BossTriggerPoint>(), nullptr);
      EXPECT_TRUE(OnMesh(root->FindChild("BossTrigger")->GetTransform().Position(), 0.5f));
      const auto* pad = root->FindChild("SkillPad")->GetComponent<QV::SupplyPointTriggerEnter>();
      ASSERT_NE(pad, nullptr);
      EXPECT_EQ(pad->MyType, QV::EPointType::SKILL);
      EXPECT_TRUE(OnMesh(pad->Owner().GetTransform().Position(), 0.5f));
      GameObject* intro = root->FindChild("BossIntro");
      ASSERT_NE(intro, nullptr);
      EXPECT_FALSE(intro->ActiveSelf()) << "the intro waits for the battle";
      // The camera needs a start and an end to travel between, so a single waypoint would be no
      // track.
      EXPECT_GE(root->FindChild("IntroTrack")->GetComponent<engine::DollyTrack>()->Waypoints.size(), 2u);
    }
  }
  // The angles are gathered over the six loads. A single one would mean that the seed doesn't
  // reach the turn, so a shipped arena has to list at least two different angles.
  EXPECT_GE(anglesSeen.size(), 2u) << "six seeds drew a single turn";
}

// One case per scene name, so a new entry in kArenaSceneNames is tested without a change here. The
// names pass through CaseName because gtest restricts the characters of a case name.
INSTANTIATE_TEST_SUITE_P(Scenes, ShippedArena, testing::ValuesIn(QV::kArenaSceneNames),
                         [](const testing::TestParamInfo<std::string_view>& param) {
                           return qvtest::CaseName(param.param);
                         });

// The only possible angle is 90, so no seed is needed. A quarter turn takes (x, y) to (-y, x): the
// block at (12, 0) moves to (0, 12) and the spawn point at (-15, 0) to (0, -15). A mesh built
// before the turn would fail the checks at both ends of the hall.
TEST(ArenaBuilderTest, TheMeshIsBuiltAfterTheTurn) {
  qvtest::TestWorld tw;
  // A long hall with one block off-centre: turned a quarter, the block stands where the hall's
  // unturned floor would have been, and the floor where the unturned block was.
  QV::ArenaData data;
  std::string error;
  ASSERT_TRUE(QV::ArenaData::FromJson(engine::Json::parse(R"({
      "Outline": [[-20, -4], [20, -4], [20, 4], [-20, 4]],
      "LevelBounds": {"Center": [0, 0], "Size": [38, 6]},
      "Obstacles": [{"Shape": "Box", "Position": [12, 0], "Size": [2, 2]}],
      "SpawnPoints": [[-15, 0]],
      "SafeArea": {"Radius": 1, "InitialScale": 25, "MinScale": 2, "EffectUID": "SAFE_ZONE_DAMAGE"},
      "PossibleAngles": [90]})"),
                                      data, error))
      << error;
  CombatEnvironment* env = QV::ArenaBuilder::Build(data);
  ASSERT_NE(env, nullptr);
  EXPECT_FALSE(OnMesh({0.0f, 12.0f, 0.0f}, 0.3f)) << "the block, turned";
  // This was (16, 0) before the turn: past the block, which covers 11 to 13 along the hall, and
  // short of the end wall at 20.
  EXPECT_TRUE(OnMesh({0.0f, 16.0f, 0.0f}));
  // The turned hall reaches only from -4 to 4 in x, so even a search one unit wide must find
  // nothing here.
  EXPECT_FALSE(OnMesh({16.0f, 0.0f, 0.0f}, 1.0f)) << "the hall's unturned end";
  EXPECT_TRUE(OnMesh(env->Owner().FindChild("SpawnPoints/SpawnPoint_0")->GetTransform().Position()));
  // The exact height shows that the spawn point turned with the arena and in the same direction as
  // the mesh.
  EXPECT_NEAR(env->Owner().FindChild("SpawnPoints/SpawnPoint_0")->GetTransform().Position().y, -15.0f, 1e-4f);
}

// Separates the two stages of refusal. FromJson accepts the file because its fields are sound, and
// only Build finds that a hall one unit wide leaves no floor. The result is null, a logged reason
// and no environment left behind in the world.
TEST(ArenaBuilderTest, AnArenaWhoseMeshCannotBeBuiltIsNotMade) {
  qvtest::TestWorld tw;
  QV::ArenaData data;
  std::string error;
  // Sound as a file, but too narrow for an agent once the walls keep their distance.
  ASSERT_TRUE(QV::ArenaData::FromJson(engine::Json::parse(R"({
      "Outline": [[-5, -0.5], [5, -0.5], [5, 0.5], [-5, 0.5]],
      "LevelBounds": {"Center": [0, 0], "Size": [10, 1]},
      "SpawnPoints": [[0, 0]],
      "SafeArea": {"Radius": 1, "InitialScale": 6, "MinScale": 1, "EffectUID": "SAFE_ZONE_DAMAGE"}})"),
                                      data, error))
      << error;
  EXPECT_EQ(QV::ArenaBuilder::Build(data), nullptr);
  EXPECT_TRUE(tw.Log().Contains("its navigation mesh couldn't be built, so it has no battle"));
  EXPECT_EQ(tw.World().FindObjectOfType<CombatEnvironment>(true), nullptr);
}

// ---------------------------------------------------------------- broken files

struct BrokenFileCase {
  // Also names the case's scratch folder, so two cases must not share it.
  std::string Name;
  /// The file's text; empty writes no file at all.
  std::string Text;
  /// Parts of the logged error.
  std::vector<std::string> Expected;
};

// Gives each case an asset root of its own in the temporary folder, so a broken Arena_02 can be
// loaded under its usual name while the shipped file stays untouched.
class BrokenArenaFile : public testing::TestWithParam<BrokenFileCase> {
 protected:
  BrokenArenaFile() {
    root = fs::temp_directory_path() / ("qv_arena_" + qvtest::CaseName(GetParam().Name));
    // Cleared before use as well as after: a file left by an interrupted run would otherwise be
    // found by the case that expects none.
    fs::remove_all(root);
    fs::create_directories(root / "arenas");
    engine::AssetRegistry::Of(tw.World()).SetRoot(root);
    QV::RegisterArenaScenes(tw.World());
  }
  ~BrokenArenaFile() override { fs::remove_all(root); }
  qvtest::TestWorld tw;
  fs::path root;
};

TEST_P(BrokenArenaFile, GivesAClearErrorAndNoBattle) {
  const BrokenFileCase& c = GetParam();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the loader reads it.
  if (!c.Text.empty()) std::ofstream(root / "arenas" / "Arena_02.json") << c.Text;
  QV::ArenaSceneLoader* loader = LoadArenaScene(tw, "Arena_02");
  ASSERT_NE(loader, nullptr);
  // Done and failed are separate states: a refused arena must still end its loading, or whoever
  // waits on IsDone would wait forever.
  ASSERT_TRUE(loader->IsDone());
  EXPECT_TRUE(loader->Failed());
  EXPECT_EQ(tw.World().FindObjectOfType<CombatEnvironment>(true), nullptr);
  // Neither half of an arena may remain, so the mesh is checked as well as the environment.
  EXPECT_EQ(engine::NavMesh::Active(), nullptr);
  // These parts tell the cases apart, while the message checked after them is common to all the
  // cases.
  for (const std::string& part : c.Expected) EXPECT_TRUE(tw.Log().Contains(part)) << part;
  EXPECT_TRUE(tw.Log().Contains("Arena 'arenas/Arena_02' couldn't be read, so this scene has no battle"));
}

// Returns the shipped Arena_02 with the first occurrence of one text replaced. If that text isn't
// found, the file comes back unchanged and would load normally, so the case using it fails instead
// of passing unnoticed.
std::string ShippedWith(const std::string& from, const std::string& to) {
  std::string text = ReadText(fs::path(QV_SOURCE_ASSETS_DIR) / "arenas" / "Arena_02.json");
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// UnknownField slips a new key in front of the shipped spawn list, so the old list becomes the
// value of Unused and the JSON stays well formed. NotJson breaks off inside an array, and Missing
// writes no file, so its error can only be matched by the arena's address.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenArenaFile,
    testing::Values(BrokenFileCase{"UnknownField",
                                   ShippedWith("\"SpawnPoints\": [", "\"SpawnPoints\": [], \"Unused\": ["),
                                   {"Arena_02.json", "field 'Unused': unknown field"}},
                    BrokenFileCase{"NoSpawnPoints",
                                   R"({"Outline": [[0,0],[9,0],[0,9]], "LevelBounds": {"Center": [0,0],
                         "Size": [4,4]}, "SpawnPoints": [], "SafeArea": {"Radius": 1, "InitialScale": 2,
                         "MinScale": 1, "EffectUID": "X"}})",
                                   {"Arena_02.json", "field 'SpawnPoints': an arena needs at least one spawn point"}},
                    BrokenFileCase{"NotJson", "{\"Outline\": [", {"Arena_02.json"}},
                    BrokenFileCase{"Missing", "", {"arenas/Arena_02"}}),
    [](const testing::TestParamInfo<BrokenFileCase>& param) { return qvtest::CaseName(param.param.Name); });

// ---------------------------------------------------------------- the battle's scene names

TEST(ArenaScenesTest, EverySceneTheCombatSettingsNameIsRegistered) {
  qvtest::TestWorld tw;
  QV::RegisterArenaScenes(tw.World());
  std::set<std::string> named;
  // The whole config folder is searched for SceneNames, so a new settings file is covered without
  // being listed here.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(QV_SOURCE_ASSETS_DIR) / "config")) {
    if (entry.path().extension() != ".json") continue;
    const engine::ParseResult parsed = engine::ParseJson(ReadText(entry.path()));
    // Any config file that doesn't parse ends the test, even one without scene names, since it
    // can't be known what it would have named.
    ASSERT_TRUE(parsed.ok) << entry.path();
    // The type is checked first because a config file may hold an array at its top level, which
    // has no keys to look up.
    if (!parsed.value.is_object() || !parsed.value.contains("SceneNames")) continue;
    for (const auto& scene : parsed.value["SceneNames"]) named.insert(scene.get<std::string>());
  }
  // Without this, a renamed key would leave the set empty and the loop below would pass without
  // checking anything.
  ASSERT_FALSE(named.empty());
  for (const std::string& scene : named) EXPECT_TRUE(tw.World().HasScene(scene)) << scene;
  // The other direction: a registered scene must also have its arena file on disk, whether or not
  // the settings name it.
  for (std::string_view scene : QV::kArenaSceneNames) {
    EXPECT_TRUE(fs::exists(fs::path(QV_SOURCE_ASSETS_DIR) / (QV::ArenaAddress(scene) + ".json"))) << scene;
  }
}

// Follows the effect UIDs from the arena files into the effect catalogue, for the safe area and
// the pickups alike, so an arena can't ask for an effect that the catalogue lacks.
TEST(ArenaScenesTest, ShippedArenasUseEffectsOfTheCatalogue) {
  const engine::ParseResult effects =
      engine::ParseJson(ReadText(fs::path(QV_SOURCE_ASSETS_DIR) / "config" / "combat" / "Effects.json"));
  ASSERT_TRUE(effects.ok);
  std::set<std::string> known;
  for (const auto& effect : effects.value["Data"]) known.insert(effect["UID"].get<std::string>());
  for (std::string_view scene : QV::kArenaSceneNames) {
    SCOPED_TRACE(std::string(scene));
    const engine::ParseResult parsed =
        engine::ParseJson(ReadText(fs::path(QV_SOURCE_ASSETS_DIR) / (QV::ArenaAddress(scene) + ".json")));
    QV::ArenaData data;
    std::string error;
    // The parse result is tested first, so FromJson runs only on text that parsed. If the parsing
    // itself failed, the printed error is empty.
    ASSERT_TRUE(parsed.ok && QV::ArenaData::FromJson(parsed.value, data, error)) << error;
    EXPECT_EQ(data.Name, scene);
    EXPECT_TRUE(known.contains(data.SafeArea.EffectUID)) << data.SafeArea.EffectUID;
    for (const auto& pickup : data.EffectPickups) EXPECT_TRUE(known.contains(pickup.EffectUID)) << pickup.EffectUID;
    // Boss data and the name's prefix must agree in both directions, since the loading test goes
    // by the prefix to decide which objects to expect.
    EXPECT_EQ(data.Boss.has_value(), scene.starts_with("Arena_Boss"));
  }
}

// Puts the arenas behind the application's own battle request. The profile config hands out
// settings_ for whichever mode is asked, so the tests control the scene and the match time.
class LoadCombatTest : public qvtest::GameFixture {
 protected:
  LoadCombatTest()
      : scenes_([this] {
          QV::ProfileConfig config = MakeConfig();
          // Returns the address, not a copy, so the values that the constructor's body sets
          // afterwards are seen when the battle is requested.
          config.CombatSettings = [this](QV::ECombatMode) -> QV::CombatSettingsSO* { return &settings_; };
          return config;
        }()) {
    // With a single name to choose from, the requested scene is certain.
    settings_.SceneNames = {"Arena_Boss_02"};
    settings_.MatchTimeSec = 90.0f;
    QV::RegisterArenaScenes(tw_.World());
  }
  // Declared before scenes_, so it is built first and destroyed last: the config installed by
  // scenes_ points at it for as long as it is in force.
  QV::CombatSettingsSO settings_;
  QV::ScopedProfileConfig scenes_;
};

// LoadCombat switches the active scene at once, but the arena is built over the following steps.
// The scene name can therefore be checked directly, while the environment needs the wait.
TEST_F(LoadCombatTest, TheApplicationsBattleRequestBuildsTheArena) {
  QV::QVGameInstance* instance = MakeInstance();
  instance->LoadCombat();
  EXPECT_EQ(tw_.World().ActiveSceneName(), "Arena_Boss_02");
  auto* loader = tw_.World().FindObjectOfType<QV::ArenaSceneLoader>();
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(tw_.StepUntil([&] { return loader->IsDone(); }, 60));
  ASSERT_NE(loader->Environment.Get(), nullptr);
  EXPECT_EQ(loader->Environment->Owner().Name(), "Arena_Boss_02");
  EXPECT_NE(engine::NavMesh::Active(), nullptr);
}

}  // namespace

namespace {

TEST_F(LoadCombatTest, TheAreaCollapsesOverTheSettingsMatchTimeOnceTheBattleRuns) {
  QV::QVGameInstance* instance = MakeInstance();
  instance->LoadCombat();
  auto* loader = tw_.World().FindObjectOfType<QV::ArenaSceneLoader>();
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(tw_.StepUntil([&] { return loader->IsDone(); }, 60));
  CombatEnvironment* env = loader->Environment.Get();
  ASSERT_NE(env, nullptr);
  QV::SafeArea* area = env->SArea.Get();
  ASSERT_NE(area, nullptr);
  const float full = area->CurrentRadius();
  // The least radius is the collider's radius times the smallest scale; a radius of 1 with a
  // MinScale of 2 gives 2.
  const float least = area->MyCollider->Radius() * area->MinScale.x;

  engine::RoutineHandle begin = env->StartRoutine(env->BeginPlayCoroutine());
  // The routine has to end before its results are read, because it fills the spawn points and
  // passes the match time on to the area.
  ASSERT_TRUE(tw_.StepUntil([&] { return !tw_.World().IsRoutineRunning(begin.Id); }, 10));
  EXPECT_FLOAT_EQ(area->CollapseTime, 90.0f);
  EXPECT_EQ(env->SpawnPoints.size(), env->SpawnPosParent->ChildCount());
  tw_.AdvanceSeconds(5.0);  // the loading hint
  // Time alone doesn't shrink the area; the collapse waits for StartBattle, so the time spent
  // loading takes nothing from the match.
  EXPECT_FLOAT_EQ(area->CurrentRadius(), full);

  env->StartBattle();
  tw_.AdvanceSeconds(45.0);
  // The collapse is even over time, so 45 of 90 seconds lead halfway: a full radius of 25 and a
  // least of 2 would give 13.5.
  EXPECT_NEAR(area->CurrentRadius(), (full + least) / 2.0f, 0.05f);
  // Later, the outer spawn points are behind the edge, for good.
  tw_.AdvanceSeconds(15.0);
  // The list is brought up to date by hand here, after 60 of the 90 seconds, when the area has
  // lost two thirds of its range. Some points must be gone by then, but not all, or nobody could
  // spawn.
  env->UpdateSafeSpawnPoints();
  EXPECT_LT(env->SafeSpawnPoints.size(), env->SpawnPoints.size());
  EXPECT_FALSE(env->SafeSpawnPoints.empty());
  EXPECT_EQ(tw_.Log().Count("", engine::LogLevel::Error), 0);
}

}  // namespace

namespace {

TEST(ArenaDeterminismTest, TheSameSeedGivesTheSameArena) {
  // Turn, tint, first spawn point and experience scatter are all drawn from the one seeded source.
  struct Outcome {
    float Angle;
    glm::vec4 Tint;
    int SpawnIndex;
    std::vector<glm::vec3> Experience;
  };
  // Each call makes a world of its own, so the seed is the only thing that differs between two
  // runs.
  auto play = [](uint32_t seed) {
    qvtest::TestWorld tw;
    engine::AssetRegistry::Of(tw.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
    // An empty template is enough, because only the positions of the experience pickups are
    // compared.
    engine::AssetRegistry::Of(tw.World())
        .RegisterTemplate("Assets/QV/Prefabs/Combat/BP_ExperiencePickup.prefab", [](GameObject&) {});
    QV::RegisterArenaScenes(tw.World());
    // Seeded after the setup and before the load, so that the draws of the arena start at the same
    // place in the sequence.
    engine::Random::InitState(seed);
    QV::ArenaSceneLoader* loader = LoadArenaScene(tw, "Arena_03");
    Outcome outcome{};
    // A failed load gives an empty outcome. Two of those would compare equal, which is why the
    // experience list is asserted not to be empty before the comparison.
    if (loader == nullptr || loader->Environment.Get() == nullptr) return outcome;
    CombatEnvironment* env = loader->Environment.Get();
    env->StartRoutine(env->BeginPlayCoroutine());
    tw.Step();
    outcome.Angle = env->Owner().GetTransform().LocalEulerAngles().z;
    outcome.Tint = env->RenderersToApplyTheTint.front()->SharedMaterial()->Color();
    outcome.SpawnIndex = env->CurrentSpawnPointIndex;
    for (const auto& pickup : env->ExperiencePickups) outcome.Experience.push_back(pickup->GetTransform().Position());
    return outcome;
  };
  const Outcome first = play(77);
  const Outcome again = play(77);
  ASSERT_FALSE(first.Experience.empty());
  // Compared exactly, without a tolerance: the same draws in the same order must give identical
  // values, and a small difference would already mean another sequence.
  EXPECT_EQ(first.Angle, again.Angle);
  EXPECT_EQ(first.Tint, again.Tint);
  EXPECT_EQ(first.SpawnIndex, again.SpawnIndex);
  EXPECT_EQ(first.Experience, again.Experience);

  bool differs = false;
  // Two seeds could happen to give the same result, so up to five are tried and the first that
  // differs ends the search.
  for (uint32_t seed = 1; seed <= 5 && !differs; ++seed) {
    const Outcome other = play(seed);
    differs = other.Experience != first.Experience;
  }
  EXPECT_TRUE(differs) << "the seed plays a part";
}

}  // namespace
