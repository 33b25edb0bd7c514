// A broken catalogue file is rejected with a message naming its address, its path and the field,
// and the caller falls back (the mech model then answers as without that asset). A misspelt
// field is only a warning.
#include <gtest/gtest.h>

#include "game/core/catalog/AllSkillsSO.h"
#include "game/core/catalog/CatalogTestSupport.h"
#include "game/core/catalog/EffectsConfigSO.h"
#include "game/core/catalog/GunsSO.h"
#include "game/core/catalog/LevelUpConfigSO.h"
#include "game/core/catalog/ProjectilesSO.h"
#include "game/core/mech/MechPartsConfig.h"
#include "game/core/mech/MechStatsConfig.h"
#include "support/TestWorld.h"

namespace {

using LoadFn = bool (*)(qvtest::TestWorld&, const qvtest::ScratchAssets&, const std::string&, std::string&);

// Each instantiation has the same plain function signature, so a table row can pick its asset type
// through a LoadFn pointer. The typed result is reduced to a bool because the asset pointers of
// different types share no common type.
template <class T>
bool LoadAs(qvtest::TestWorld& tw, const qvtest::ScratchAssets& scratch, const std::string& address,
            std::string& error) {
  // The loaded asset is released on return. What remains for the caller is the verdict, the error
  // text and the log.
  return qvtest::LoadConfigAsset<T>(tw, address, &error, scratch.Root()) != nullptr;
}

struct BrokenFile {
  const char* File;
  LoadFn Load;
  const char* Text;
  // A fragment rather than the full message. It is searched for both in the returned error and in
  // the log.
  const char* Expected;  // what the message must name
};

// Several rows place a valid element before the bad one, so the path must carry the right index:
// Data[1] or FVals[1], not 0. The value 1e12 is a whole number but does not fit a 32-bit integer.
// The last row is cut-off JSON with no field to blame, so it expects just the address.
const BrokenFile kBroken[] = {
    {"combat/Guns", &LoadAs<QV::GunsSO>, R"({"Data":[{"ID":"A","Type":1},{"ID":"B","FireCooldown":"fast"}]})",
     "field 'Data[1].FireCooldown': expected a number, found string"},
    {"combat/Projectiles", &LoadAs<QV::ProjectilesSO>, R"({"AllProjectiles":{"UID":"P"}})",
     "field 'AllProjectiles': expected an array"},
    {"combat/Effects", &LoadAs<QV::EffectsConfigSO>, R"({"Data":[{"UID":"X","ImplUID":"DELTA_HP","FVals":[1,"two"]}]})",
     "field 'Data[0].FVals[1]': expected a number"},
    {"combat/Skills", &LoadAs<QV::AllSkillsSO>, R"({"Skills":[{"UID":"S","Weight":2.5}]})",
     "field 'Skills[0].Weight': expected an integer"},
    {"combat/Skills", &LoadAs<QV::AllSkillsSO>, R"({"Skills":[],"BColors":["#00FF00","green"]})",
     "field 'BColors[1]': expected a colour"},
    {"combat/Skills", &LoadAs<QV::AllSkillsSO>, R"({"MaxActiveSkills":-2})", "field 'MaxActiveSkills'"},
    {"combat/LevelUpConfig", &LoadAs<QV::LevelUpConfigSO>, R"({"LevelScaleCurve":{"Keys":[{"Time":"one"}]}})",
     "field 'LevelScaleCurve.Keys[0].Time': expected a number"},
    {"mech/MechPartsConfig", &LoadAs<Davud::MechPartsConfig>, R"({"Bases":[{"UID":"B","Rarity":"EPIC"}]})",
     "field 'Bases[0].Rarity': expected an integer"},
    {"mech/MechStatsConfig", &LoadAs<Davud::MechStatsConfig>, R"({"UpCost":[{"A":1},{"A":"x"}]})",
     "field 'UpCost[1].A': expected a number"},
    {"mech/MechStatsConfig", &LoadAs<Davud::MechStatsConfig>, R"({"BaseHealth":1e12})",
     "field 'BaseHealth': integer out of range"},
    {"combat/Guns", &LoadAs<QV::GunsSO>, R"([{"ID":"A"}])", "expected a JSON object"},
    {"combat/Effects", &LoadAs<QV::EffectsConfigSO>, R"({"Data":[)", "config/combat/Effects"},
};

TEST(CatalogLoadFailureTest, BrokenFilesAreRejectedNamingAddressPathAndField) {
  for (const BrokenFile& broken : kBroken) {
    SCOPED_TRACE(broken.Text);
    // Several rows write the same file, such as combat/Skills. A new world and a new scratch
    // folder per row keep one row's text and log lines from reaching the next.
    qvtest::TestWorld tw;
    qvtest::ScratchAssets scratch;
    // The path on disk has the .json ending and the address does not. The two are checked
    // separately below, because the address alone is also part of the path.
    const std::string relative = std::string("config/") + broken.File + ".json";
    scratch.Write(relative, broken.Text);
    std::string error;
    EXPECT_FALSE(broken.Load(tw, scratch, std::string("config/") + broken.File, error));
    EXPECT_NE(error.find(std::string("Config 'config/") + broken.File + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(relative), std::string::npos) << error;
    EXPECT_NE(error.find(broken.Expected), std::string::npos) << error;
    // The failure must be logged once as an error as well as returned, so a caller that ignores
    // the error string still leaves a trace. The collected warnings are printed if the count is
    // off.
    EXPECT_EQ(tw.Log().Count(broken.Expected, engine::LogLevel::Error), 1) << qvtest::WarningsOf(tw.Log());
  }
}

TEST(CatalogLoadFailureTest, MisspeltFieldIsAWarningAndTheRestLoads) {
  qvtest::TestWorld tw;
  qvtest::ScratchAssets scratch;
  // FireColdown lacks an "o", so its value 2 is dropped. Extra sits at the top level and must be
  // reported by its bare name, without an index.
  scratch.Write("config/combat/Guns.json",
                R"({"Data":[{"ID":"A","Type":1,"FireColdown":2,"Shots":[{"BulletUID":"P"}]}],"Extra":true})");
  std::string error;
  const auto guns = qvtest::LoadConfigAsset<QV::GunsSO>(tw, "config/combat/Guns", &error, scratch.Root());
  ASSERT_NE(guns, nullptr) << error;
  ASSERT_NE(guns->Get("A"), nullptr);
  // The correctly named field was never given, so it stays at 0 and does not pick up the 2. The
  // record itself is still found by its key.
  EXPECT_FLOAT_EQ(guns->Get("A")->FireCooldown, 0.0f);
  EXPECT_EQ(tw.Log().Count("GunsSO: unknown field 'Data[0].FireColdown' is ignored", engine::LogLevel::Warning), 1);
  EXPECT_EQ(tw.Log().Count("GunsSO: unknown field 'Extra' is ignored", engine::LogLevel::Warning), 1);
}

TEST(CatalogLoadFailureTest, WithoutItsStatsAssetTheMechModelUsesTheFallbacks) {
  qvtest::TestWorld tw;
  qvtest::ScratchAssets scratch;
  scratch.Write("config/mech/MechPartsConfig.json",
                R"({"Bases":[{"UID":"B1","Type":0,"Rarity":3,"VisualID":"V","Lvl":2,"Stats":[]}]})");
  // The text in place of an array makes the whole stats asset fail, while the parts file beside it
  // is sound. That separates a missing stats asset from a missing catalogue.
  scratch.Write("config/mech/MechStatsConfig.json", R"({"UpRequirements": "lots"})");
  const auto parts =
      qvtest::LoadConfigAsset<Davud::MechPartsConfig>(tw, "config/mech/MechPartsConfig", nullptr, scratch.Root());
  std::string error;
  const auto stats =
      qvtest::LoadConfigAsset<Davud::MechStatsConfig>(tw, "config/mech/MechStatsConfig", &error, scratch.Root());
  ASSERT_NE(parts, nullptr);
  EXPECT_EQ(stats, nullptr);
  EXPECT_NE(error.find("field 'UpRequirements': expected an array"), std::string::npos) << error;

  // The registry holds raw pointers, so the shared pointers above must outlive it. Stats is null
  // here because that load failed.
  Davud::CatalogMechRegistry registry;
  registry.Parts = parts.get();
  registry.Stats = stats.get();
  // Declared after the registry, so it is destroyed first and the registry is uninstalled before
  // it goes away.
  Davud::ScopedMechRegistry installed(registry);
  const std::optional<Davud::FMechPart> part = registry.GetMechPartInfo("B1");
  // Asserted before the arrow accesses below, since dereferencing an empty optional is undefined.
  ASSERT_TRUE(part.has_value());
  // Neither scratch file supplies an upgrade requirement, an upgrade cost, a base health or a gun
  // range. The values from here on therefore come from the fallbacks in the code, and changing one
  // there means changing it here.
  EXPECT_EQ(part->GetUpRequirements(), 44);
  EXPECT_EQ(part->GetUpCost(), HBPlugin::Item("Resource", "HARD", 9999999, 0));
  EXPECT_EQ(registry.GetBaseHealth(), 3);
  EXPECT_FLOAT_EQ(registry.MaxGunRange(), 25.0f);
  EXPECT_FALSE(part->GetBonusStats().has_value());
}

}  // namespace
