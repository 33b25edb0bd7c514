// The arena's pickups in a battle: its effect pickups and its experience grid can be taken by a
// pawn, give their effect, and are hidden until the arena places them again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/json/Json.h"
#include "engine/physics2d/Collider2D.h"
#include "game/combat/CombatContentCheck.h"
#include "game/combat/ai/AIController.h"
#include "game/combat/arena/ArenaBuilder.h"
#include "game/combat/arena/ArenaData.h"
#include "game/combat/arena/ArenaPickupPoint.h"
#include "game/combat/arena/ArenaScenes.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/health/PickupItem.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

// Covers pickups from two sides: a pawn walking onto an effect pickup in a small rigged battle,
// and the shipped arena files held against the constants of the templates, the opponents and the
// content check. ShippedArena reads one arena file straight from the source assets, and two tests
// run it over kArenaSceneNames, so a UID or prefab name that has drifted apart from the code shows
// up here. A file that FromJson refuses is recorded as a failure without ending the test, so the
// caller goes on with whatever was filled in.
QV::ArenaData ShippedArena(std::string_view scene) {
  std::ifstream in(fs::path(QV_SOURCE_ASSETS_DIR) / (QV::ArenaAddress(scene) + ".json"));
  std::stringstream text;
  text << in.rdbuf();
  QV::ArenaData data;
  std::string error;
  EXPECT_TRUE(QV::ArenaData::FromJson(engine::Json::parse(text.str()), data, error)) << error;
  return data;
}

TEST(ArenaPickupsTest, AnArenasEffectPickupIsTakenOnceAndPlacedAgain) {
  qvtest::CombatRig rig({}, {qvtest::MakeEffect("HEAL_20", "DELTA_HP", 0.0f, {0.2f})});
  GameObject* arena = GameObject::Create("Arena");
  auto* env = arena->AddComponent<QV::CombatEnvironment>();
  GameObject* parent = GameObject::Create("EffectPickups", arena);
  GameObject* point = GameObject::Create("Pickup_0", parent);
  // The pickup lies ten units from where the pawn spawns, so nothing is taken until the pawn is
  // moved here.
  point->GetTransform().SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
  point->AddComponent<QV::ArenaPickupPoint>()->EffectToAdd = "HEAL_20";
  env->EffectPickupsParent = parent;
  // The point starts with its marker component alone. Once this routine has begun and a step has
  // run, it must also carry the pickup, a collider and the Pickup layer, without which a pawn
  // could not take it.
  env->StartRoutine(env->BeginPlayCoroutine());
  rig.tw.Step();
  ASSERT_NE(point->GetComponent<QV::EffectPickup>(), nullptr);
  ASSERT_NE(point->GetComponent<engine::Collider2D>(), nullptr);
  EXPECT_EQ(point->Layer(), QV::CombatLayers::Pickup);

  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(-5.0f, 0.0f, 0.0f));
  // The damage leaves room for the heal to show: 100 - 50 = 50, and the effect's 0.2 adds 20,
  // which gives the 70 expected below. A pickup taken twice would end at 90.
  pawn->Health->DeltaHP(-50, -1);
  rig.tw.Step();
  pawn->GetTransform().SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));
  // The pawn stays on the point for several steps, so a pickup that kept giving its effect would
  // be caught.
  rig.tw.StepFrames(3);
  EXPECT_FALSE(point->ActiveSelf()) << "the arena hides a taken pickup";
  EXPECT_EQ(pawn->Health->HP, 70) << "it gave its effect once";
  // Placing goes by effect UID: no point here carries HEAL_40, so that request is refused, while
  // HEAL_20 brings the hidden point back.
  EXPECT_FALSE(env->PlaceEffectPickup("HEAL_40", glm::vec3(0.0f)));
  EXPECT_TRUE(env->PlaceEffectPickup("HEAL_20", glm::vec3(0.0f)));
  EXPECT_TRUE(point->ActiveSelf());
}

TEST(ArenaPickupsTest, TheExperiencePickupTheArenasNameIsRegisteredAndGivesExperience) {
  qvtest::CombatRig rig({}, {qvtest::MakeEffect("XP_SMALL", "ADD_XP", 0.0f, {10.0f})});
  engine::AssetRegistry& registry = engine::AssetRegistry::Current();
  // Registration has to come first, because HasTemplate and Instantiate below ask this same
  // registry.
  QV::CombatTemplates::Register(registry, nullptr);
  for (std::string_view scene : QV::kArenaSceneNames) {
    SCOPED_TRACE(std::string(scene));
    const QV::ArenaData data = ShippedArena(scene);
    // An arena may name no experience prefab at all; only a name that is given has to be
    // registered.
    EXPECT_TRUE(data.ExperiencePrefab.empty() || registry.HasTemplate(data.ExperiencePrefab)) << data.ExperiencePrefab;
  }
  GameObject* pickup = registry.Instantiate(QV::CombatTemplates::kExperiencePickup);
  ASSERT_NE(pickup, nullptr);
  auto* effect = pickup->GetComponent<QV::EffectPickup>();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->EffectToAdd, QV::CombatTemplates::kExperienceEffect);
  EXPECT_EQ(pickup->Layer(), QV::CombatLayers::Pickup);
}

TEST(ArenaPickupsTest, EveryShippedArenaWithPickupsHasOneAnOpponentsDeathCanLeave) {
  std::set<std::string> drops;
  // Copied into strings so that the set can be searched with the EffectUID strings read from the
  // arena files.
  for (std::string_view uid : QV::AIController::kHealDropPickups) drops.insert(std::string(uid));
  for (std::string_view scene : QV::kArenaSceneNames) {
    SCOPED_TRACE(std::string(scene));
    const QV::ArenaData data = ShippedArena(scene);
    ASSERT_FALSE(data.EffectPickups.empty());
    bool bFound = false;
    // One match is enough; an arena's other pickups may carry effects that no opponent drops.
    for (const auto& pickup : data.EffectPickups) bFound = bFound || drops.contains(pickup.EffectUID);
    EXPECT_TRUE(bFound);
  }
  // The comparison runs one way: the content check may list more effects than the drops, but not
  // fewer. The skills in the next test are compared in the same way.
  std::set<std::string> checked(std::begin(QV::CombatContentCheck::kEffects),
                                std::end(QV::CombatContentCheck::kEffects));
  for (const std::string& uid : drops) EXPECT_TRUE(checked.contains(uid)) << uid << " is not in the content check";
}

TEST(ArenaPickupsTest, EverySkillTheOpponentsRulesNameIsInTheContentCheck) {
  std::set<std::string> checked(std::begin(QV::CombatContentCheck::kOpponentSkills),
                                std::end(QV::CombatContentCheck::kOpponentSkills));
  for (std::string_view uid : QV::AIController::kSkillsAgainstEnemy)
    EXPECT_TRUE(checked.contains(std::string(uid))) << uid;
  EXPECT_TRUE(checked.contains(std::string(QV::AIController::kHealSkill)));
}

}  // namespace
