// The shipped skill, effect, gun, projectile and level-up catalogues: they load without a
// complaint, cover what the battle runs, refer only to records that exist, and have their names in
// both locale tables.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/json/Json.h"
#include "engine/math/Random.h"
#include "game/core/catalog/CatalogTestSupport.h"
#include "game/core/mech/FMechPart.h"
#include "support/TestWorld.h"

namespace {

using QV::FEffect;
using QV::FSkill;

// A catalogue that fails to load ends SetUp with a fatal failure, and the test body is then not
// run, so the tests can use the catalogues without checking them again. tw is declared before
// shipped because shipped is built from it.
class CatalogContentTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(shipped.Loaded()) << qvtest::WarningsOf(tw.Log()); }

  qvtest::TestWorld tw;
  qvtest::ShippedCatalog shipped{tw};
};

TEST_F(CatalogContentTest, LoadsAndCrossChecksWithoutAWarning) {
  // Validate reports through the log. The log is not cleared first, so a warning from loading
  // fails this test as well.
  shipped.Guns->Validate(shipped.Projectiles.get());
  shipped.LevelUp->Validate(shipped.Skills.get());
  EXPECT_EQ(qvtest::WarningsOf(tw.Log()), "");
}

TEST_F(CatalogContentTest, EveryEffectKindTheBattleRunsIsAuthoredAndValid) {
  std::set<std::string> kinds;
  for (const FEffect& effect : shipped.Effects->Data) {
    EXPECT_EQ(FEffect::Check(effect), "") << effect.UID;
    // A lookup that returns another record's address means two records share the UID and this one
    // can't be reached.
    EXPECT_EQ(shipped.Effects->Get(effect.UID), &effect) << effect.UID << " is shadowed by a duplicate";
    kinds.insert(effect.ImplUID);
  }
  // The other direction: each kind in KnownKinds needs at least one record. A set counts a kind as
  // 0 or 1 however many effects use it.
  for (std::string_view kind : FEffect::KnownKinds) EXPECT_EQ(kinds.count(std::string(kind)), 1u) << kind;
}

TEST_F(CatalogContentTest, SkillsCoverEveryKindWithActivesAndMatchTheEffectCatalogue) {
  std::map<FSkill::EType, int> offeredByKind;
  int actives = 0;
  for (const FSkill& skill : shipped.Skills->Skills) {
    SCOPED_TRACE(skill.UID);
    ASSERT_FALSE(skill.Effects.empty());
    for (const FEffect& effect : skill.Effects) {
      // A skill carries its own copy of each record; it must not drift from the catalogue.
      const FEffect* catalogued = shipped.Effects->Get(effect.UID);
      ASSERT_NE(catalogued, nullptr) << effect.UID;
      // The whole record is compared, so changing an effect in one place only fails here.
      EXPECT_EQ(effect, *catalogued);
    }
    // Skills of weight 0 can't be drawn, so they don't count as covering their kind.
    if (skill.Weight > 0) ++offeredByKind[skill.Type];
    if (skill.bActive) {
      ++actives;
      // The limit on active skills removes kind D from an offer, so an active skill of another
      // kind would slip past it.
      EXPECT_EQ(skill.Type, FSkill::EType::D) << "active skills use the active button style";
      EXPECT_GT(skill.Cooldown, 0.0f);
      EXPECT_EQ(skill.MaxAmount, 1);
    }
  }
  for (FSkill::EType kind :
       {FSkill::EType::A, FSkill::EType::B, FSkill::EType::C, FSkill::EType::D, FSkill::EType::E}) {
    // A kind that was never counted is created here with 0 and fails.
    EXPECT_GT(offeredByKind[kind], 0) << "kind " << static_cast<int>(kind);
  }
  // With no more actives than the limit allows, the limit would never have anything to hold back.
  EXPECT_GT(actives, shipped.Skills->MaxActiveSkills);
  // E is left out because its colours are those of A.
  for (FSkill::EType kind : {FSkill::EType::A, FSkill::EType::B, FSkill::EType::C, FSkill::EType::D}) {
    EXPECT_GE(shipped.Skills->GetColors(kind).size(), 4u) << "the card gradient needs four corners";
  }
  ASSERT_FALSE(shipped.LevelUp->LvlUpSkills.empty());
  for (const std::string& uid : shipped.LevelUp->LvlUpSkills) {
    const FSkill* skill = shipped.Skills->Get(uid);
    ASSERT_NE(skill, nullptr) << uid;
    EXPECT_EQ(skill->Weight, 0) << uid << " is granted on level-up, never offered";
  }
}

TEST_F(CatalogContentTest, OffersAtEveryLevelAreFullAndRespectTheActiveLimit) {
  // A fixed seed makes the offers the same on every run.
  engine::Random::InitState(11);
  for (int level = 0; level <= 12; ++level) {
    const auto offer = shipped.Skills->GetRandom(3, level, {}, {}, 0);
    EXPECT_EQ(offer.size(), 3u) << "level " << level;
    // Passing the maximum as the number of active skills already owned puts the player at the
    // limit, so kind D must be gone. Only the kinds are checked here, not the size of the offer.
    const auto capped = shipped.Skills->GetRandom(3, level, {}, {}, shipped.Skills->MaxActiveSkills);
    for (const FSkill* skill : capped) EXPECT_NE(skill->Type, FSkill::EType::D);
  }
  EXPECT_EQ(qvtest::WarningsOf(tw.Log()), "");
}

TEST_F(CatalogContentTest, GunsFireProjectilesThatExistAndHarm) {
  // Collects what the guns fire, so that the loop at the end can find projectiles no gun uses.
  // Together the two loops check the references both ways.
  std::set<std::string> used;
  for (const QV::FGun& gun : shipped.Guns->Data) {
    SCOPED_TRACE(gun.ID);
    EXPECT_EQ(gun.Type, QV::FGun::EType::RANGE);
    EXPECT_GT(gun.FireCooldown, 0.0f);
    ASSERT_FALSE(gun.Shots.empty());
    for (const QV::FShotData& shot : gun.Shots) {
      const QV::FProjectile* projectile = shipped.Projectiles->Get(shot.BulletUID);
      ASSERT_NE(projectile, nullptr) << shot.BulletUID;
      used.insert(projectile->UID);
      EXPECT_LT(projectile->Damage, 0.0f) << "damage is stored negative";
      EXPECT_GT(projectile->Range, 0.0f);
      // Keeps each projectile within the range the stats give as the largest for a gun.
      EXPECT_LE(projectile->Range, shipped.Stats->MaxGunRange);
    }
  }
  for (const QV::FProjectile& projectile : shipped.Projectiles->AllProjectiles) {
    EXPECT_EQ(used.count(projectile.UID), 1u) << projectile.UID << " is fired by no gun";
  }
}

// Returns an empty table when the file can't be read or parsed or has no "Data" array, so the
// caller must check for that. Entries without a text "SID" and "LString" are skipped, and of two
// entries with the same SID the later one wins.
std::map<std::string, std::string> LocaleTable(const std::string& language) {
  std::ifstream file(std::string(QV_SOURCE_ASSETS_DIR) + "/locale/Locale_" + language + ".json");
  std::stringstream text;
  text << file.rdbuf();
  const engine::ParseResult parsed = engine::ParseJson(text.str());
  std::map<std::string, std::string> table;
  if (!parsed.ok || !parsed.value.contains("Data") || !parsed.value["Data"].is_array()) return table;
  for (const engine::Json& entry : parsed.value["Data"]) {
    if (entry.contains("SID") && entry.contains("LString") && entry["SID"].is_string() &&
        entry["LString"].is_string()) {
      table[entry["SID"].get<std::string>()] = entry["LString"].get<std::string>();
    }
  }
  return table;
}

TEST_F(CatalogContentTest, PartSkillRangeAndRarityNamesAreInBothLanguages) {
  std::vector<std::string> keys;
  for (const auto* list :
       {&shipped.Parts->Bases, &shipped.Parts->Cockpits, &shipped.Parts->Guns, &shipped.Parts->Backpacks}) {
    for (const Davud::FMechPart& part : *list) keys.push_back("SID_" + part.UID);
  }
  for (const FSkill& skill : shipped.Skills->Skills) keys.push_back("SID_SKILL_" + skill.UID);
  // Range names run from 0 to 3 and rarity names from 0 to 5. A value added to either enum needs a
  // higher bound here, or its name goes unchecked.
  for (int r = 0; r <= 3; ++r)
    keys.push_back(std::string("SID_RANGE_") + QV::FGun::RangeName(static_cast<QV::FGun::ERange>(r)));
  for (int r = 0; r <= 5; ++r)
    keys.push_back(std::string("SID_ITEM_") + Davud::RarityName(static_cast<Davud::FMechPart::ERarity>(r)));
  const auto english = LocaleTable("en");
  const auto russian = LocaleTable("ru");
  ASSERT_FALSE(english.empty());
  ASSERT_FALSE(russian.empty());
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    // The keys are asserted first because at() throws for a missing one. The first missing key
    // ends the test, so later ones are not reported.
    ASSERT_EQ(english.count(key), 1u);
    ASSERT_EQ(russian.count(key), 1u);
    EXPECT_FALSE(english.at(key).empty());
    // Equal texts count as untranslated, so a name written the same way in both languages fails
    // too.
    EXPECT_NE(russian.at(key), english.at(key)) << "a real translation";
  }
}

}  // namespace
