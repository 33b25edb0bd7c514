// The shipped battle icons: every skill of the catalogue names a sprite that loads from the skill
// icon folder, every achievement of a battle has its badge, every shop entry (the battle's small
// shop shows them too) has its picture, and an active skill given to the HUD's bar shows its
// button with its picture.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/combat/state/CombatStatistics.h"
#include "game/combat_hud/UIActiveSkillButton.h"
#include "game/combat_hud/UIActiveSkills.h"
#include "game/core/catalog/FSkill.h"
#include "game/core/config/Assets.h"
#include "game/core/config/Configs.h"
#include "game/core/config/ShopSettingsSO.h"
#include "support/LogCapture.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"
#include "tests/game/core/config/ConfigTestSupport.h"

namespace {

TEST(SkillIconsTest, EverySkillOfTheCatalogueHasAnIconThatLoads) {
  qvtest::TestWorld tw;
  QV::Configs* configs = qvtest::LoadRegistry(tw);
  ASSERT_NE(configs, nullptr);
  ASSERT_TRUE(configs->AllSkills);
  ASSERT_FALSE(configs->AllSkills->Skills.empty());
  // A set, so a picture shared by several skills is loaded once. Empty names are reported above
  // and kept out, which lets the loop go on to check the remaining skills.
  std::set<std::string> sprites;
  for (const QV::FSkill& skill : configs->AllSkills->Skills) {
    SCOPED_TRACE(skill.UID);
    EXPECT_FALSE(skill.Sprite.empty()) << "a skill without a sprite shows no icon";
    if (!skill.Sprite.empty()) sprites.insert(skill.Sprite);
  }
  for (const std::string& name : sprites) {
    SCOPED_TRACE(name);
    std::shared_ptr<const engine::Sprite> got;
    // Kept apart from the pointer, because a null sprite is also an answer. The flag tells a load
    // that reported failure from one that has not reported yet.
    bool called = false;
    QV::Assets::LoadSpriteByName(QV::UIActiveSkillButton::kIconFolder, name,
                                 [&](std::shared_ptr<const engine::Sprite> sprite) {
                                   called = true;
                                   got = std::move(sprite);
                                 });
    // The answer may come during the call or some frames later. The loop stops at the first answer
    // and gives up after five frames.
    for (int i = 0; i < 5 && !called; ++i) tw.Step();
    ASSERT_TRUE(called);
    ASSERT_NE(got, nullptr) << QV::Assets::SpriteAddress(QV::UIActiveSkillButton::kIconFolder, name);
    // Skill icons have to be exactly 64 by 64; the badge and shop tests below check only that a
    // picture arrives.
    EXPECT_EQ(got->Width, 64);
    EXPECT_EQ(got->Height, 64);
  }
}

TEST(SkillIconsTest, EveryAchievementABattleGivesHasABadgeThatLoads) {
  qvtest::TestWorld tw;
  // No catalogue is needed for the badges, so this test sets the asset root itself instead of
  // loading the registry.
  engine::AssetRegistry::Of(tw.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
  // First blood and the kill streaks of two to five (the statistics' achievement names).
  for (const char* name : {QV::CombatStatistics::kFirstBlood, "Doublekill", "Triplekill", "Multikill", "Unstoppable"}) {
    SCOPED_TRACE(name);
    std::shared_ptr<const engine::Sprite> got;
    bool called = false;
    // The achievement's name doubles as the file name in the Badges folder, so renaming one
    // without the other breaks the badge.
    QV::Assets::LoadSpriteByName("Badges", name, [&](std::shared_ptr<const engine::Sprite> sprite) {
      called = true;
      got = std::move(sprite);
    });
    for (int i = 0; i < 5 && !called; ++i) tw.Step();
    ASSERT_TRUE(called);
    EXPECT_NE(got, nullptr);
  }
}

TEST(SkillIconsTest, EveryShopEntryHasAPictureThatLoads) {
  qvtest::TestWorld tw;
  QV::Configs* configs = qvtest::LoadRegistry(tw);
  ASSERT_NE(configs, nullptr);
  ASSERT_TRUE(configs->ShopSettings);
  ASSERT_FALSE(configs->ShopSettings->ShopItems.empty());
  for (const QV::ShopItemData& entry : configs->ShopSettings->ShopItems) {
    SCOPED_TRACE(entry.UID);
    std::shared_ptr<const engine::Sprite> got;
    bool called = false;
    // A shop entry has no separate picture name here: its UID is used. A new entry therefore needs
    // a picture of the same name in ShopResources.
    QV::Assets::LoadSpriteByName("ShopResources", entry.UID, [&](std::shared_ptr<const engine::Sprite> sprite) {
      called = true;
      got = std::move(sprite);
    });
    for (int i = 0; i < 5 && !called; ++i) tw.Step();
    ASSERT_TRUE(called);
    EXPECT_NE(got, nullptr) << QV::Assets::SpriteAddress("ShopResources", entry.UID);
  }
}

TEST(SkillIconsTest, AnActiveCatalogueSkillGivenToTheBarShowsItsButtonWithItsIcon) {
  // Declared before the rig, so it already listens while the HUD is built and is destroyed after
  // it. A load error at any point of the test is caught by the last check.
  qvtest::LogCapture log;
  qvtest::HudRig rig;
  engine::AssetRegistry::Of(rig.tw.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
  // Built by hand rather than taken from the catalogue; the sprite name is the part that must
  // match a shipped file.
  QV::FSkill dash;
  dash.UID = "ACTIVE_DASH";
  dash.bActive = true;
  dash.Cooldown = 5.0f;
  dash.Sprite = "Skill_ActiveDash";
  QV::UIActiveSkills* bar = rig.UI->ActiveSkills.Get();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->ActivateSkill(dash), nullptr);
  // The button stays hidden until its icon has loaded, so a few frames pass before it is looked
  // at.
  for (int i = 0; i < 5; ++i) rig.tw.Step();
  QV::UIActiveSkillButton* button = bar->Buttons[0].Get();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->Owner().ActiveSelf()) << "the button shows once its icon is in";
  ASSERT_NE(button->SkillIcon->GetSprite(), nullptr);
  // The address is searched for the file name only, so the check does not depend on the folder in
  // front of it.
  EXPECT_NE(button->SkillIcon->GetSprite()->Address.find("Skill_ActiveDash.png"), std::string::npos);
  // A null result means that the icon error was not logged, so the button is showing because of a
  // real load.
  EXPECT_EQ(log.Find(QV::UIActiveSkillButton::kIconError), nullptr);
}

}  // namespace
