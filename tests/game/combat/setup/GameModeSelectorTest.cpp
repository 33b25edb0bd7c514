// The battle scene's bootstrap: the registry first when it is missing, then the game-mode template
// of the selected mode and sub-mode; a scene with its own game mode loads none; a missing template
// says which and leaves a way out.

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "framework/ui/UILoaderBetween.h"
#include "framework/utils/Utils.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/combat/modes/QuickMatchGameMode.h"
#include "game/combat/setup/GameModeSelector.h"
#include "game/core/config/Configs.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

using QV::ECombatMode;
using QV::ECombatSubMode;
using QV::GameModeSelector;

// One row of the name table. Expected is the bare template name, without folder or extension;
// Label becomes the suffix of the generated test's name.
struct NameCase {
  const char* Label;
  ECombatMode Mode;
  ECombatSubMode SubMode;
  const char* Expected;
};

class TemplateName : public testing::TestWithParam<NameCase> {};

TEST_P(TemplateName, FollowsTheModeAndSubMode) {
  const NameCase& c = GetParam();
  EXPECT_EQ(GameModeSelector::TemplateName(c.Mode, c.SubMode), c.Expected);
  EXPECT_EQ(GameModeSelector::TemplateAddress(c.Expected),
            std::string("Assets/QV/Prefabs/Combat/GameModes/") + c.Expected + ".prefab");
}

// The quick_match row passes BOSS and still expects BP_QuickMatch, while for ARCADE the same BOSS
// turns BP_Arcade into BP_ArcadeBoss. TBA and the cast value 9 both expect the fallback BP_Combat,
// so a mode the selector has no name for still gives a usable template.
INSTANTIATE_TEST_SUITE_P(
    Modes, TemplateName,
    testing::Values(NameCase{"quick_match", ECombatMode::QUICK_MATCH, ECombatSubMode::BOSS, "BP_QuickMatch"},
                    NameCase{"arcade_boss", ECombatMode::ARCADE, ECombatSubMode::BOSS, "BP_ArcadeBoss"},
                    NameCase{"arcade_plain", ECombatMode::ARCADE, ECombatSubMode::NONE, "BP_Arcade"},
                    NameCase{"boss_duel", ECombatMode::BOSS_DUEL, ECombatSubMode::NONE, "BP_BossDuel"},
                    NameCase{"anything_else", ECombatMode::TBA, ECombatSubMode::NONE, "BP_Combat"},
                    NameCase{"outside_the_enumeration", static_cast<ECombatMode>(9), ECombatSubMode::NONE,
                             "BP_Combat"}),
    [](const auto& p) { return qvtest::CaseName(p.param.Label); });

class GameModeSelectorTest : public testing::Test {
 protected:
  // tw is declared last but, as a member, is built before this body runs, so its registry can be
  // filled here. Root and templates must be in place before Run; tests then override single
  // addresses.
  GameModeSelectorTest() {
    engine::AssetRegistry& assets = engine::AssetRegistry::Of(tw.World());
    assets.SetRoot(QV_SOURCE_ASSETS_DIR);
    QV::Configs::RegisterTemplate(assets);
    QV::RegisterBattleTemplates(assets);
  }
  // The callback is static and outlives the test. A handler that captures a test's local by
  // reference would dangle in the next test if it were not cleared.
  ~GameModeSelectorTest() override { QV::CombatGameMode::OnAnyCombatFailed = nullptr; }

  // Steps the world until the selector reports done, for at most 600 steps, then once more. A
  // timeout is recorded as a failure but does not stop the test, since gtest's ASSERT macros
  // cannot be used in a function that returns a value.
  GameModeSelector* Run() {
    auto* selector = engine::GameObject::Create("GameModeSelector")->AddComponent<GameModeSelector>();
    EXPECT_TRUE(tw.StepUntil([&] { return selector->IsDone(); }, 600));
    tw.Step();
    return selector;
  }
  engine::AssetRegistry& Assets() { return engine::AssetRegistry::Of(tw.World()); }

  qvtest::TestWorld tw;
};

TEST_F(GameModeSelectorTest, ASceneStartedOnItsOwnLoadsTheRegistryThenTheQuickMatch) {
  bool registryBeforeMode = false;
  // Registers this address again after the fixture did, with a builder that samples Configs::Exist
  // at the moment the mode is built. Checks made after Run could only show that both exist, not
  // which came first.
  Assets().RegisterTemplate(GameModeSelector::TemplateAddress("BP_QuickMatch"), [&](engine::GameObject& root) {
    registryBeforeMode = QV::Configs::Exist();
    root.AddComponent<QV::QuickMatchGameMode>();
  });
  GameModeSelector* selector = Run();
  EXPECT_TRUE(QV::Configs::Exist());
  EXPECT_TRUE(registryBeforeMode);
  EXPECT_EQ(selector->ChosenTemplate(), "BP_QuickMatch");
  ASSERT_TRUE(QV::CombatGameMode::Exist());
  EXPECT_EQ(QV::CombatGameMode::I()->Mode(), ECombatMode::QUICK_MATCH);
}

TEST_F(GameModeSelectorTest, ASceneWithItsOwnGameModeLoadsOnlyTheRegistry) {
  // The scene's own mode is created and stepped before the selector exists, so the selector meets
  // it already in place.
  engine::GameObject::Create("OwnMode")->AddComponent<QV::CombatGameMode>();
  tw.Step();
  GameModeSelector* selector = Run();
  EXPECT_TRUE(QV::Configs::Exist());
  EXPECT_TRUE(selector->ChosenTemplate().empty());
  EXPECT_EQ(tw.World().FindObjectsOfType<QV::CombatGameMode>(true).size(), 1u);
  // The plain CombatGameMode reports TBA; QUICK_MATCH here would mean that the loaded template had
  // taken its place.
  EXPECT_EQ(QV::CombatGameMode::I()->Mode(), ECombatMode::TBA);
}

TEST_F(GameModeSelectorTest, AMissingRegistryIsReportedAndTheGameModeStillComes) {
  Assets().ForceFailure(HBPlugin::Utils::ConfigsTemplateAddress, "test");
  Run();
  EXPECT_EQ(tw.Log().Count(GameModeSelector::kNoRegistry, engine::LogLevel::Error), 1);
  EXPECT_TRUE(QV::CombatGameMode::Exist());
}

TEST_F(GameModeSelectorTest, AMissingGameModeTemplateSaysWhichAndFailsTheBattle) {
  Assets().ForceFailure(GameModeSelector::TemplateAddress("BP_QuickMatch"), "test");
  std::string failure;
  // Must be set before Run, which is when the failure is raised. The string starts empty, so the
  // comparison below also proves that the handler was called.
  QV::CombatGameMode::OnAnyCombatFailed = [&](const std::string& why) { failure = why; };
  Run();
  EXPECT_FALSE(QV::CombatGameMode::Exist());
  EXPECT_EQ(tw.Log().Count("Unable to load Game Mode: BP_QuickMatch", engine::LogLevel::Error), 1);
  EXPECT_EQ(failure, "Unable to load Game Mode: BP_QuickMatch") << "a runner learns the battle cannot be held";
}

TEST_F(GameModeSelectorTest, WithoutAGameToGoBackToTheOverlayIsLiftedAtLeast) {
  engine::GameObject* loader = engine::GameObject::Create("Loader");
  auto* overlay = loader->AddComponent<HBPlugin::UILoaderBetween>();
  overlay->Show(nullptr, true);
  tw.AdvanceSeconds(1.0);
  // Confirms that the overlay is really up first; otherwise the final check would pass for one
  // that was never shown.
  ASSERT_TRUE(loader->ActiveSelf());
  Assets().ForceFailure(GameModeSelector::TemplateAddress("BP_QuickMatch"), "test");
  Run();
  tw.AdvanceSeconds(1.0);
  EXPECT_FALSE(loader->ActiveSelf()) << "the scene is not left under the overlay";
}

}  // namespace
