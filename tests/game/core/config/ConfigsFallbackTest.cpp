// The registry's accessors without a registry (the fixed fallbacks, value by value) and with one
// (index lookups at and past the ends of their lists).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/config/ConfigTestSupport.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/MechRegistry.h"
#include "support/TestWorld.h"

namespace {

using Davud::FMechPart;
using QV::Configs;
using QV::ECombatMode;

// Checks what the static Configs accessors answer with no registry, with an empty one and with
// small hand-made lists. The Text overloads turn each answer into a string, so that accessors of
// very different types fit into one table of expected values. That table is run twice, once in a
// world that never had a registry and once after a loaded registry has been destroyed. The
// remaining tests create an empty registry, set its fields directly without calling Load, and
// query it through the same accessors.
std::string Text(const glm::vec4& c) {
  std::ostringstream out;
  out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
  return out.str();
}
std::string Text(const HBPlugin::Item& item) { return item.ToString(); }
// Object pointers of any type convert to this overload, so the table tells only null from set and
// says nothing about the object behind the pointer.
std::string Text(const void* pointer) { return pointer == nullptr ? "null" : "set"; }
template <class T>
std::string Text(const std::optional<T>& value) {
  // Only the presence of a value is reported, so a row expecting "none" does not depend on the
  // type inside.
  return value ? "set" : "none";
}

// Actual is a callable, so the accessor runs when the test reaches the row and not while the table
// is being built.
struct FallbackRow {
  const char* Accessor;
  std::function<std::string()> Actual;
  std::string Expected;
};

std::vector<FallbackRow> NoRegistryTable() {
  // The lambdas below capture these locals by copy. They are called after this function has
  // returned, when references to the locals would dangle.
  FMechPart part;
  part.UID = "B_ANY";
  const std::map<std::string, int> owned;
  const std::vector<std::string> excluded;
  return {
      {"GetMaxUpgradeForADSoft", [] { return std::to_string(Configs::GetMaxUpgradeForADSoft()); }, "1500"},
      {"GetRateUsCanBeShownBattles", [] { return std::to_string(Configs::GetRateUsCanBeShownBattles()); }, "4"},
      {"LeaguesConfig", [] { return Text(Configs::LeaguesConfig()); }, "null"},
      {"GetArcadeConfig", [] { return Text(Configs::GetArcadeConfig()); }, "null"},
      {"GetRndPart(kind)", [] { return Text(Configs::GetRndPart(FMechPart::EType::GUN)); }, "none"},
      {"GetRndPart(kind, rarity)",
       [] { return Text(Configs::GetRndPart(FMechPart::EType::GUN, FMechPart::ERarity::RARE)); }, "none"},
      {"GetInitialPart", [] { return Text(Configs::GetInitialPart(0)); }, "none"},
      {"NewInventoryContent", [] { return Text(Configs::NewInventoryContent()); }, "null"},
      {"GetBox", [] { return Text(Configs::GetBox("CommonBox")); }, "null"},
      {"GetBoxToOpen", [] { return Text(Configs::GetBoxToOpen("CommonBox")); }, "none"},
      {"COMBAT_SETTINGS(QUICK_MATCH)", [] { return Text(Configs::COMBAT_SETTINGS(ECombatMode::QUICK_MATCH)); }, "null"},
      {"COMBAT_SETTINGS(ARCADE)", [] { return Text(Configs::COMBAT_SETTINGS(ECombatMode::ARCADE)); }, "null"},
      {"COMBAT_SETTINGS(BOSS_DUEL)", [] { return Text(Configs::COMBAT_SETTINGS(ECombatMode::BOSS_DUEL)); }, "null"},
      {"GetSkillsForSelection",
       [owned, excluded] { return Text(Configs::GetSkillsForSelection(3, 1, owned, excluded, 0)); }, "none"},
      {"GetSkill", [] { return Text(Configs::GetSkill("DAMAGE_UP")); }, "null"},
      {"GetSkillsColorsByType", [] { return Text(Configs::GetSkillsColorsByType(QV::FSkill::EType::B)); }, "null"},
      {"GetProjectile", [] { return Text(Configs::GetProjectile("Bullet_Light")); }, "null"},
      {"GetGunData",
       [] {
         const QV::FGun* gun = Configs::GetGunData("MachineGun");
         // Written as a std::string because both returns of the lambda must have the same type for
         // it to be deduced.
         if (gun == nullptr) return std::string("null");
         std::ostringstream out;
         // The gun is spelled out because this accessor gives a usable placeholder and not null:
         // ID NONE, a cooldown of 5, no damage and a single NoWeapon shot. Changing one of the
         // printed fields breaks the row.
         out << gun->ID << " type " << static_cast<int>(gun->Type) << " cooldown " << gun->FireCooldown << " dmg "
             << gun->DamageMF << " shots " << gun->Shots.size();
         for (const QV::FShotData& shot : gun->Shots) {
           out << " [" << shot.BulletUID << " " << shot.ScatterAngle << " " << shot.bRndAngle << " " << shot.Delay
               << "]";
         }
         return out.str();
       },
       "NONE type 0 cooldown 5 dmg 0 shots 1 [NoWeapon 0 0 0]"},
      {"GetEffect", [] { return Text(Configs::GetEffect("HEAL_20")); }, "null"},
      {"GetShopData", [] { return Text(Configs::GetShopData()); }, "null"},
      {"GetSecInGemCoeff", [] { return std::to_string(Configs::GetSecInGemCoeff()); }, std::to_string(1.0f)},
      {"GetColorByRarity", [] { return Text(Configs::GetColorByRarity(2)); }, "(1, 1, 1, 1)"},
      {"GetColorByRarity past the end", [] { return Text(Configs::GetColorByRarity(99)); }, "(1, 1, 1, 1)"},
      {"GetTextColorByRarity", [] { return Text(Configs::GetTextColorByRarity(-1)); }, "(1, 1, 1, 1)"},
      {"GetDailyDealData", [] { return Text(Configs::GetDailyDealData()); }, "null"},
      {"GetGameModeBattlesReq(BOSS_DUEL)",
       [] { return std::to_string(Configs::GetGameModeBattlesReq(ECombatMode::BOSS_DUEL)); }, "0"},
      {"GetGameModeBattlesReq(TBA)", [] { return std::to_string(Configs::GetGameModeBattlesReq(ECombatMode::TBA)); },
       "0"},
      {"GetABTestBossFightCombatsRequirements",
       [] { return std::to_string(Configs::GetABTestBossFightCombatsRequirements()); }, "0"},
      {"GetSales", [] { return Text(Configs::GetSales()); }, "null"},
      {"GetSaleData", [] { return Text(Configs::GetSaleData("STARTER")); }, "null"},
      {"GetSimultaneousSales", [] { return std::to_string(Configs::GetSimultaneousSales()); }, "1"},
      {"GetSalesPopupsCooldown", [] { return std::to_string(Configs::GetSalesPopupsCooldown()); }, "360"},
      {"GetSalesBattlesReq", [] { return std::to_string(Configs::GetSalesBattlesReq()); }, "3"},
      {"GetItemWithPrice", [] { return Text(Configs::GetItemWithPrice(FMechPart::EType::BASE, "B_STOMPER")); }, "null"},
      {"GetPartListByRarity", [] { return Text(Configs::GetPartListByRarity(FMechPart::ERarity::COMMON)); }, "null"},
      {"GetPartListByType", [] { return Text(Configs::GetPartListByType(FMechPart::EType::GUN)); }, "null"},
      {"GetSkins", [] { return Text(Configs::GetSkins()); }, "null"},
      {"GetSkinByUID", [] { return Text(Configs::GetSkinByUID("T_Davud_Honey")); }, "null"},
      {"GetDefaultSkin", [] { return Configs::GetDefaultSkin(); }, "T_Davud_Honey"},
      {"GetTab", [] { return Text(Configs::GetTab("BASE")); }, "null"},
      {"GetMechPartInfo", [] { return Text(Configs::GetMechPartInfo("B_STOMPER")); }, "none"},
      {"GetBonusStatsByPartType", [part] { return Text(Configs::GetBonusStatsByPartType(part)); }, "none"},
      {"GetBaseHealth", [] { return std::to_string(Configs::GetBaseHealth()); }, "3"},
      {"GetUpRequirements", [part] { return std::to_string(Configs::GetUpRequirements(part)); }, "44"},
      {"GetUpCost", [part] { return Text(Configs::GetUpCost(part)); }, "Item: Resource/HARD [9999999/0]"},
      {"MaxGunRange", [] { return std::to_string(Configs::MaxGunRange()); }, std::to_string(25.0f)},
      {"GetLevelUpConfigData",
       [] {
         // The output arguments start at values that differ from the expected ones: true must
         // become false, 0 must become 1 and the set pointer must become null. A call that left
         // one of them untouched would fail the row.
         bool apply = true;
         float scale = 0.0f;
         static const std::vector<std::string> before{"set before the call"};
         const std::vector<std::string>* skills = &before;
         Configs::GetLevelUpConfigData(7, apply, scale, skills);
         return std::string(apply ? "apply" : "no apply") + " scale " + std::to_string(scale) + " skills " +
                Text(skills);
       },
       "no apply scale " + std::to_string(1.0f) + " skills null"},
  };
}

// Supplies a world without a registry, so each test decides for itself what the accessors find.
class ConfigsFallbackTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
};

TEST_F(ConfigsFallbackTest, EveryAccessorGivesItsFixedValueWithoutARegistry) {
  // Guards the premise: a registry surviving from an earlier test would answer in place of the
  // fallbacks.
  ASSERT_FALSE(Configs::Exist());
  for (const FallbackRow& row : NoRegistryTable()) EXPECT_EQ(row.Actual(), row.Expected) << row.Accessor;
  EXPECT_TRUE(tw.Log().Entries().empty()) << "a missing registry is not worth a log line";
}

TEST_F(ConfigsFallbackTest, TheFallbacksComeBackOnceTheRegistryIsGone) {
  qvtest::LoadRegistry(tw);
  // Shows that the registry was really answering before it is removed; otherwise the fallbacks
  // below would prove nothing about its removal.
  ASSERT_NE(Configs::GetShopData(), nullptr);
  // The game object that carries the registry is destroyed, not the component alone, and a frame
  // is stepped before the accessors are asked again.
  engine::Destroy(&Configs::Get()->Owner());
  tw.StepFrames(1);
  ASSERT_FALSE(Configs::Exist());
  for (const FallbackRow& row : NoRegistryTable()) EXPECT_EQ(row.Actual(), row.Expected) << row.Accessor;
  // Compares addresses: the mech model must be back on the very object used when there is no
  // registry, not on one that merely gives equal answers.
  EXPECT_EQ(&Davud::MechRegistry::Current(), &Davud::MechRegistry::NoRegistry())
      << "the mech model's answers leave with the registry";
}

TEST_F(ConfigsFallbackTest, ARegistryStillLoadingAnswersItsAssetsAsIfAbsentButKeepsItsOwnScalars) {
  // Load is not called, so the assets are absent while the component's own fields can already be
  // read.
  Configs* configs = qvtest::MakeEmptyRegistry();
  // Differs from the fallback of 1500, so the answer 900 can only have come from the registry's
  // field.
  configs->MaxUpgradeForADSoft = 900;
  EXPECT_EQ(Configs::GetMaxUpgradeForADSoft(), 900);
  EXPECT_EQ(Configs::GetSecInGemCoeff(), 1.0f);
  EXPECT_EQ(Configs::GetSalesBattlesReq(), 3);
  EXPECT_EQ(Configs::GetBaseHealth(), 3);
  EXPECT_EQ(Configs::GetDefaultSkin(), "T_Davud_Honey");
  // Checked by address, so the gun must be the shared placeholder itself and not a copy of it.
  EXPECT_EQ(Configs::GetGunData("MachineGun"), &Davud::MechRegistry::PlaceholderGun());
  EXPECT_EQ(Configs::COMBAT_SETTINGS(ECombatMode::QUICK_MATCH), nullptr);
  // The registry's own lists exist even when empty: an index past them is the empty colour.
  EXPECT_EQ(Text(Configs::GetColorByRarity(0)), "(0, 0, 0, 0)");
}

TEST_F(ConfigsFallbackTest, IndexLookupsGiveTheElementInsideTheListAndTheEmptyValuePastIt) {
  Configs* configs = qvtest::MakeEmptyRegistry();
  // With two colours, indexes 0 and 1 are inside the list, while 2 and -1 must both give the zero
  // colour.
  configs->RarityColors = {glm::vec4(0.1f, 0.2f, 0.3f, 1.0f), glm::vec4(0.5f, 0.5f, 0.5f, 0.5f)};
  configs->RarityTextColors = {glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)};
  // The mode's numeric value is the index. The four numbers differ, so an answer taken from a
  // neighbouring place would be noticed.
  configs->GameModesBattlesReq = {0, 2, 5, 7};

  struct Case {
    const char* What;
    std::string Actual;
    std::string Expected;
  };
  // Unlike the rows of the fallback table, these answers are computed while the array is built, so
  // the registry's lists have to be filled before this point.
  const Case cases[] = {
      {"colour 1", Text(Configs::GetColorByRarity(1)), "(0.5, 0.5, 0.5, 0.5)"},
      {"colour 2 (past the end)", Text(Configs::GetColorByRarity(2)), "(0, 0, 0, 0)"},
      {"colour -1", Text(Configs::GetColorByRarity(-1)), "(0, 0, 0, 0)"},
      {"text colour 0", Text(Configs::GetTextColorByRarity(0)), "(1, 0, 0, 1)"},
      {"text colour 1 (past the end)", Text(Configs::GetTextColorByRarity(1)), "(0, 0, 0, 0)"},
      {"QUICK_MATCH", std::to_string(Configs::GetGameModeBattlesReq(ECombatMode::QUICK_MATCH)), "0"},
      {"ARCADE", std::to_string(Configs::GetGameModeBattlesReq(ECombatMode::ARCADE)), "2"},
      {"BOSS_DUEL (element 2)", std::to_string(Configs::GetGameModeBattlesReq(ECombatMode::BOSS_DUEL)), "5"},
      {"TBA (element 3)", std::to_string(Configs::GetGameModeBattlesReq(ECombatMode::TBA)), "7"},
      {"a mode past the list", std::to_string(Configs::GetGameModeBattlesReq(static_cast<ECombatMode>(9))), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.What;

  // With two elements left, both index 2 and index 3 lie past the end, and the requirement falls
  // back to 0.
  configs->GameModesBattlesReq = {0, 2};
  EXPECT_EQ(Configs::GetGameModeBattlesReq(ECombatMode::BOSS_DUEL), 0) << "element 2 is missing";
  EXPECT_EQ(Configs::GetGameModeBattlesReq(ECombatMode::TBA), 0) << "TBA gives element 3 only when configured";
}

TEST_F(ConfigsFallbackTest, InitialPartsAreNewCopiesAndEmptyOrMissingPlacesStayEmpty) {
  Configs* configs = qvtest::MakeEmptyRegistry();
  auto parts = std::make_shared<Davud::MechPartsConfig>();
  FMechPart base;
  base.UID = "B_ONE";
  base.Type = FMechPart::EType::BASE;
  FMechPart gun;
  gun.UID = "G_ONE";
  gun.Type = FMechPart::EType::GUN;
  parts->Bases = {base};
  parts->Guns = {gun};
  // The catalogue is built by hand, so the test calls OnEnable itself, after both part lists have
  // been filled.
  parts->OnEnable();
  configs->AllMechPartsConfig = parts;
  // Six places, of which only 0 and 5 name a part. Index 6 is therefore the first one past the
  // end.
  configs->InitialDavud = {"B_ONE", "", "", "", "", "G_ONE"};

  std::optional<FMechPart> first = Configs::GetInitialPart(0);
  ASSERT_TRUE(first.has_value());
  // Changes only the returned part. The next call must still report level 1, which it would not if
  // the accessor handed out the catalogue's own object.
  first->Lvl = 9;
  EXPECT_EQ(Configs::GetInitialPart(0)->Lvl, 1) << "a copy, never the catalogue's part";
  EXPECT_EQ(Configs::GetInitialPart(5)->UID, "G_ONE");
  // Covers an empty place, the first index past the end, a negative index and one far outside;
  // none of them may yield a part.
  for (const int index : {1, 6, -1, 100}) EXPECT_FALSE(Configs::GetInitialPart(index).has_value()) << index;
  configs->InitialDavud[1] = "C_UNKNOWN";
  EXPECT_FALSE(Configs::GetInitialPart(1).has_value()) << "a UID the catalogue lacks";
}

TEST_F(ConfigsFallbackTest, SkinsDefaultToTheFirstEntryAndToHoneyWhenThereIsNone) {
  Configs* configs = qvtest::MakeEmptyRegistry();
  configs->MechSkins = std::make_shared<HBPlugin::ItemsSO>();
  EXPECT_EQ(Configs::GetDefaultSkin(), "T_Davud_Honey") << "an empty catalogue";
  // The second entry has a UID, yet it is not used in place of the first: only the front entry can
  // be the default, and otherwise the fixed name is returned.
  configs->MechSkins->WithCost = {HBPlugin::ItemWithPrice("MechSkin", "", 1),
                                  HBPlugin::ItemWithPrice("MechSkin", "T_Second", 1)};
  EXPECT_EQ(Configs::GetDefaultSkin(), "T_Davud_Honey") << "a first entry without a UID";
  // The catalogue is edited in place, and the next call must already see the new UID, so the
  // default skin must not be remembered from an earlier answer.
  configs->MechSkins->WithCost.front().Data.UID = "T_First";
  EXPECT_EQ(Configs::GetDefaultSkin(), "T_First");
  EXPECT_EQ(Davud::MechRegistry::Current().GetDefaultSkin(), "T_First") << "the mech model reads the same answer";
  EXPECT_NE(Configs::GetSkinByUID("T_Second"), nullptr);
  EXPECT_EQ(Configs::GetSkinByUID("T_Third"), nullptr);
}

TEST_F(ConfigsFallbackTest, ABoxToOpenIsAReadyCopyOfTheCatalogueBox) {
  Configs* configs = qvtest::MakeEmptyRegistry();
  configs->LootBoxes = std::make_shared<HBPlugin::LootBoxConfigSO>();
  HBPlugin::FLootBox box;
  box.UID = "CommonBox";
  box.GACHAuid = "COMMON";
  box.RewardAmount = 3;
  // State is not set on the catalogue box, so the READY_TO_OPEN found below has to come from
  // GetBoxToOpen, while the reward amount is carried over from here.
  configs->LootBoxes->LootBoxes = {box};

  // Asked for in lower case although the catalogue says CommonBox. Code that compares these UIDs
  // elsewhere cannot assume the caller's spelling matches exactly.
  const std::optional<HBPlugin::FLootBox> ready = Configs::GetBoxToOpen("commonbox");
  ASSERT_TRUE(ready.has_value()) << "catalogue UIDs match in any letter case";
  EXPECT_EQ(ready->State, HBPlugin::FLootBox::EState::READY_TO_OPEN);
  EXPECT_EQ(ready->RewardAmount, 3);
  EXPECT_EQ(Configs::GetBox("CommonBox")->State, HBPlugin::FLootBox::EState::NONE) << "the catalogue is untouched";
  EXPECT_FALSE(Configs::GetBoxToOpen("RareBox").has_value());
  EXPECT_EQ(Configs::GetItemWithPrice(FMechPart::EType::OTHER, "anything"), nullptr);
}

}  // namespace
