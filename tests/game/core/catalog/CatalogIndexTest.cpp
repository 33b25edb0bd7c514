// The effect, gun, projectile and level-up assets: lookups, the duplicate rule, the slips they warn
// about, and the level-up scale.
#include <gtest/gtest.h>

#include "game/core/catalog/AllSkillsSO.h"
#include "game/core/catalog/EffectsConfigSO.h"
#include "game/core/catalog/GunsSO.h"
#include "game/core/catalog/LevelUpConfigSO.h"
#include "game/core/catalog/ProjectilesSO.h"
#include "support/TestWorld.h"

namespace {

using QV::FEffect;
using QV::FGun;
using QV::FProjectile;

// Takes the strings and lists by value and moves them in. Leaving out values or texts gives an
// empty list, which is how the later table builds records with a missing number or text.
FEffect Effect(std::string uid, std::string kind, std::vector<float> values = {}, std::vector<std::string> texts = {}) {
  FEffect e;
  e.UID = std::move(uid);
  e.ImplUID = std::move(kind);
  e.FVals = std::move(values);
  e.SVals = std::move(texts);
  return e;
}

TEST(EffectsConfigSOTest, DuplicateUidKeepsTheFirstRecord) {
  qvtest::TestWorld tw;
  QV::EffectsConfigSO so;
  // The two HEAL records carry different numbers, 0.5 and -1, so it matters which of them is kept.
  // The third record has no UID and must not become reachable through an empty key.
  so.Data = {Effect("HEAL", "DELTA_HP", {0.5f}), Effect("HEAL", "DELTA_HP", {-1.0f}), Effect("", "DELTA_HP", {1})};
  so.OnEnable();
  EXPECT_EQ(tw.Log().Count("Duplicated effects UID! HEAL", engine::LogLevel::Error), 1);
  ASSERT_NE(so.Get("HEAL"), nullptr);
  // Comparing addresses, not contents, shows that the first record won and that the lookup points
  // into Data itself. Such a pointer is valid only while Data is not resized or replaced.
  EXPECT_EQ(so.Get("HEAL"), &so.Data[0]);
  EXPECT_EQ(so.Get(""), nullptr);
  EXPECT_EQ(so.Get("NONE"), nullptr);
}

TEST(EffectsConfigSOTest, RecordsTheBattleCannotRunAreReportedWhenTheCatalogueLoads) {
  struct Case {
    FEffect Record;
    const char* Complaint;  // null: nothing to say
  };
  // Rows A and B differ only in letter case, so the kind is matched case-sensitively. Rows E and F
  // show that MAXHP_MF needs two numbers and that a 0 factor is accepted there, unlike in rows C
  // and D.
  const Case cases[] = {
      {Effect("A", "SPEED_MF", {1.2f}), nullptr},       {Effect("B", "Speed_MF", {1.2f}), "does not run"},
      {Effect("C", "DMG_MF", {0.0f}), "factor 0"},      {Effect("D", "RELOAD_MF", {0.0f}), "factor 0"},
      {Effect("E", "MAXHP_MF", {1.0f}), "two numbers"}, {Effect("F", "MAXHP_MF", {0.0f, 50.0f}), nullptr},
      {Effect("G", "ARMOR_MF", {0.0f}), nullptr},  // invulnerability is allowed
      {Effect("H", "DELTA_HP"), "without a number"},    {Effect("I", "SPAWN_OBJECT"), "without a text"},
      {Effect("J", "INSTANT_RELOADING"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Record.UID);
    // A fresh world for each row starts the log counts at zero. Rows C and D expect the same
    // "factor 0" text exactly once each.
    qvtest::TestWorld tw;
    QV::EffectsConfigSO so;
    so.Data = {c.Record};
    so.OnEnable();
    if (c.Complaint == nullptr) {
      EXPECT_EQ(tw.Log().Count("EffectsConfigSO"), 0);
    } else {
      EXPECT_EQ(tw.Log().Count(c.Complaint, engine::LogLevel::Warning), 1);
      // The same load must also say where the record is. The list holds one record, so the index
      // is 0 in each row.
      EXPECT_EQ(tw.Log().Count("Data[0] '" + c.Record.UID + "'"), 1);
    }
    EXPECT_NE(so.Get(c.Record.UID), nullptr) << "reported records stay in the table";
  }
}

TEST(GunsAndProjectilesTest, LookupsFindTheFirstMatchAndNothingForEmptyKeys) {
  qvtest::TestWorld tw;
  QV::ProjectilesSO projectiles;
  projectiles.AllProjectiles = {{"P", -1, 10, 5, 0, ""}, {"P", -9, 10, 5, 0, ""}, {"Q", -2, 0, 5, 0.5f, "Boom"}};
  // The lookup works before Validate has run, so it needs no build step. Of the two P records the
  // one at index 0 answers, not the one with -9.
  EXPECT_EQ(projectiles.Get("P"), &projectiles.AllProjectiles[0]);
  EXPECT_EQ(projectiles.Get("Q")->SpawnOnDestroy, "Boom");
  EXPECT_EQ(projectiles.Get(""), nullptr);
  EXPECT_EQ(projectiles.Get("R"), nullptr);
  projectiles.Validate();
  EXPECT_EQ(tw.Log().Count("AllProjectiles[1] 'P' repeats a UID", engine::LogLevel::Error), 1);

  QV::GunsSO guns;
  FGun gun;
  gun.ID = "G";
  gun.Shots = {{"P", 5, true, 0.1f}, {"Missing", 0, false, 0}};
  guns.Data = {gun};
  EXPECT_EQ(guns.Get("G"), &guns.Data[0]);
  EXPECT_EQ(guns.Get(""), nullptr);
  // Dereferencing makes a full copy, including the Shots list. Changing the copy must leave the
  // catalogue at 0.1 and 1, or one user's changes would leak into later lookups.
  FGun copy = *guns.Get("G");
  copy.Shots[0].Delay = 9;
  copy.DamageMF = 3;
  EXPECT_FLOAT_EQ(guns.Data[0].Shots[0].Delay, 0.1f);
  EXPECT_FLOAT_EQ(guns.Data[0].DamageMF, 1.0f);
  // The projectile asset is passed in so that shot names can be resolved against it. P exists
  // there, so the complaint is about index 1.
  guns.Validate(&projectiles);
  EXPECT_EQ(tw.Log().Count("Shots[1] names the unknown projectile 'Missing'", engine::LogLevel::Warning), 1);
}

TEST(LevelUpConfigSOTest, ScaleFollowsTheCurveAndNeverCollapses) {
  qvtest::TestWorld tw;
  QV::LevelUpConfigSO so;
  EXPECT_FLOAT_EQ(so.GetScale(3), 1.0f);  // no keys: unchanged size
  // The curve rises from 1 at level 1 to 2 at level 11. Level 6 is halfway and gives 1.5, while
  // levels 50 and -4 are held at the nearest end.
  so.LevelScaleCurve = engine::AnimationCurve::Linear(1.0f, 1.0f, 11.0f, 2.0f);
  EXPECT_FLOAT_EQ(so.GetScale(1), 1.0f);
  EXPECT_FLOAT_EQ(so.GetScale(6), 1.5f);
  EXPECT_FLOAT_EQ(so.GetScale(50), 2.0f);
  EXPECT_FLOAT_EQ(so.GetScale(-4), 1.0f);
  // This curve gives -1 at level 2. A scale of zero or below would collapse or mirror the object,
  // so the answer falls back to 1.
  so.LevelScaleCurve = engine::AnimationCurve::Linear(1.0f, 0.0f, 2.0f, -1.0f);
  EXPECT_FLOAT_EQ(so.GetScale(2), 1.0f);
  QV::AllSkillsSO skills;
  so.LvlUpSkills = {"NOT_A_SKILL"};
  so.Validate(&skills);
  EXPECT_EQ(tw.Log().Count("LvlUpSkills[0] names the unknown skill 'NOT_A_SKILL'", engine::LogLevel::Warning), 1);
  // The log covers the whole test, so this total includes anything the GetScale call above wrote
  // as well as what Validate adds.
  EXPECT_EQ(tw.Log().Count("has a scale that is not positive", engine::LogLevel::Warning), 2);
}

}  // namespace
