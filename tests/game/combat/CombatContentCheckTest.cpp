/*
 * Runs the content check over the shipped registry, which must yield no problems, and then over
 * registries damaged in one way each, whose report must contain a given phrase. A damage case goes
 * from a table row into the parameterised test: the row's function edits the loaded assets in
 * place, the check runs, and its problem lines are joined into one text to search. Each test makes
 * its own TestWorld and loads the registry again before it changes anything.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/CombatContentCheck.h"
#include "game/combat/effects/EffectsFactory.h"
#include "tests/game/core/config/ConfigTestSupport.h"

namespace {

// Ends each line with a newline. An empty list gives an empty string, and the result serves both
// as the text to search and as the failure message.
std::string Join(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

TEST(CombatContentCheckTest, TheShippedContentHoldsEverythingTheBattleNames) {
  qvtest::TestWorld tw;
  QV::Configs* configs = qvtest::LoadRegistry(tw);
  ASSERT_TRUE(configs->IsContentLoaded());
  const auto levels = qvtest::LoadAsset<HBPlugin::ProgressConfigSO>(tw, QV::CombatContentCheck::kPawnLevelsAddress);
  ASSERT_NE(levels, nullptr);
  const auto problems = QV::CombatContentCheck::Run(*configs, levels.get());
  EXPECT_TRUE(problems.empty()) << Join(problems);
  // An empty report is not enough here: each effect the battle names must also resolve to an
  // implementation in the factory.
  for (const char* uid : QV::CombatContentCheck::kEffects) {
    SCOPED_TRACE(uid);
    EXPECT_NE(QV::EffectsFactory::GetImplementation(QV::Configs::GetEffect(uid)), nullptr);
  }
}

// One way to spoil the content. Expect is a part of the problem line, not the whole of it. Label
// becomes the test's name, so it must be unique and hold only letters, digits and underscores.
struct Damage {
  const char* Label;
  std::function<void(QV::Configs&)> Break;
  const char* Expect;
};

const Damage kDamages[] = {
    {"ABeamWithoutLifetime",
     [](QV::Configs& c) {
       // With both at zero, neither range over speed nor a set lifetime gives the projectile an
       // end.
       c.AllProjectiles->AllProjectiles.front().Speed = 0.0f;
       c.AllProjectiles->AllProjectiles.front().Lifetime = 0.0f;
     },
     "never ends"},
    {"AMissingBattleEffect",
     [](QV::Configs& c) {
       for (QV::FEffect& e : c.AllEffects->Data) {
         if (e.UID == "HugeArmor") e.UID = "HugeArmour";
       }
       // Rows that change effects or skills run OnEnable after the edit, so the check meets the
       // asset as enabled with the changed list.
       c.AllEffects->OnEnable();
     },
     "'HugeArmor' is missing"},
    {"AnOpponentSkillThatIsNotActive",
     [](QV::Configs& c) {
       for (QV::FSkill& s : c.AllSkills->Skills) {
         if (s.UID == "MINES") s.bActive = false;
       }
       c.AllSkills->OnEnable();
     },
     "AllSkills.MINES"},
    {"AnOpponentSkillMissing",
     [](QV::Configs& c) {
       std::erase_if(c.AllSkills->Skills, [](const QV::FSkill& s) { return s.UID == "INSTANT_RELOADING"; });
       c.AllSkills->OnEnable();
     },
     "the opponents' skill 'INSTANT_RELOADING' is missing"},
    {"TheExperiencePickupsEffectMissing",
     [](QV::Configs& c) {
       std::erase_if(c.AllEffects->Data, [](const QV::FEffect& e) { return e.UID == "XP_SMALL"; });
       c.AllEffects->OnEnable();
     },
     "the battle's effect 'XP_SMALL' is missing"},
    {"AZeroSpeedMultiplier",
     [](QV::Configs& c) {
       // A factor of 0 turns a speed into 0, and no second factor can bring the old speed back
       // from that.
       QV::FEffect e;
       e.UID = "STOP";
       e.ImplUID = "SPEED_MF";
       e.FVals = {0.0f};
       c.AllEffects->Data.push_back(e);
       c.AllEffects->OnEnable();
     },
     "cannot be undone"},
    {"AMineEffectWithoutTemplate",
     [](QV::Configs& c) {
       QV::FEffect e;
       e.UID = "DROP_NOTHING";
       e.ImplUID = "SPAWN_OBJECT";
       e.SVals = {"NoSuchThing"};
       c.AllEffects->Data.push_back(e);
       c.AllEffects->OnEnable();
     },
     "no template for 'NoSuchThing'"},
};

class CombatContentDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(CombatContentDamageTest, IsReported) {
  qvtest::TestWorld tw;
  QV::Configs* configs = qvtest::LoadRegistry(tw);
  const auto levels = qvtest::LoadAsset<HBPlugin::ProgressConfigSO>(tw, QV::CombatContentCheck::kPawnLevelsAddress);
  GetParam().Break(*configs);
  const std::string all = Join(QV::CombatContentCheck::Run(*configs, levels.get()));
  // The phrase may stand anywhere in the report, so further problems caused by the same damage do
  // not fail the case.
  EXPECT_NE(all.find(GetParam().Expect), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(Content, CombatContentDamageTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& p) { return std::string(p.param.Label); });

// A null level track is accepted as input and must come out as a problem line.
TEST(CombatContentCheckTest, AMissingLevelTrackIsReported) {
  qvtest::TestWorld tw;
  QV::Configs* configs = qvtest::LoadRegistry(tw);
  const std::string all = Join(QV::CombatContentCheck::Run(*configs, nullptr));
  EXPECT_NE(all.find("PawnLevels: missing"), std::string::npos) << all;
}

}  // namespace
