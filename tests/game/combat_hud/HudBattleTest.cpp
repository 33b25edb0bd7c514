// The HUD in a small headless battle: a real gun kills a dummy, the game mode's part is played by
// the test (statistics, the feed, experience), the level-up's choice is tapped, and the pawns'
// overlays follow them.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/ui/Text.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/state/CombatState.h"
#include "game/combat_hud/CombatPawnOverlays.h"
#include "game/combat_hud/DamageVisual.h"
#include "game/combat_hud/UICombatEventEntry.h"
#include "game/combat_hud/UICombatPawn.h"
#include "game/combat_hud/UISkillButton.h"
#include "game/combat_hud/UISkillSelect.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using qvtest::HudPath;
using qvtest::HudRig;
using qvtest::MakeEffect;
using qvtest::MakeGun;
using qvtest::MakeProjectile;
using qvtest::Shot;

/// The human player's controller: aims at the nearest opponent and hands offers to the display.
class HumanController : public QV::CombatPawnController {
 public:
  QV::CombatPawn* GetNearestEnemy() override { return FindNearestOtherTeamPawn(); }
  void SkillSelectRoutine(const std::vector<const QV::FSkill*>& Skills) override {
    // A negative result means that nothing was chosen on the spot, so nothing is applied here. In
    // the battle below the offer then stays open, with UnselectedSkills at 1, until a card is
    // tapped.
    const int chosen = QV::ICombatHud::Current().ChooseSkill(*this, Skills);
    if (chosen >= 0) OnSkillSelected(*Skills[static_cast<size_t>(chosen)]);
  }
};

QV::FSkill Speed(std::string uid) {
  QV::FSkill s;
  s.UID = uid;
  s.Weight = 1;
  s.MaxAmount = 3;
  s.Sprite = "ICON";
  // The effect's name is built from the skill's id, so the three skills get distinct effects. The
  // value 1.5 is the same in each, so the result does not depend on which card is tapped.
  s.Effects = {MakeEffect(uid + "_FX", "SPEED_MF", 0.0f, {1.5f})};
  return s;
}

TEST(HudBattleTest, AKillShowsInTheFeedItsLevelUpIsChosenByATapAndOverlaysFollowThePawns) {
  HudRig rig({MakeProjectile("B", -10, 25, 12)}, {}, {Speed("SPEED_A"), Speed("SPEED_B"), Speed("SPEED_C")});
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(rig.tw.World());
  registry.SetRoot(QV_SOURCE_ASSETS_DIR);
  registry.MapAddress(std::string(QV::UISkillButton::kIconFolder) + "/ICON.png", "Resource/SOFT.png");

  auto track = std::make_shared<HBPlugin::ProgressConfigSO>();
  // The kill is worth 30 experience, exactly the second threshold, so it brings one level-up and
  // one skill to choose.
  for (int required : {0, 30, 60}) {
    HBPlugin::AProgress::Level level;
    level.Required = required;
    track->Levels.push_back(level);
  }
  auto* human = engine::GameObject::Create("HumanController")->AddComponent<HumanController>();
  QV::PawnSetup setup;
  setup.Player.UID = 0;
  setup.Player.HeroName = "Hero";
  setup.Position = glm::vec3(-3.0f, 0.0f, 0.0f);
  setup.Guns = {MakeGun("G", 0.3f, {Shot("B")})};
  setup.Levels = track;
  setup.Speed = 4.0f;
  QV::CombatPawn* hero = QV::CombatPawnFactory::Spawn(setup, *human);
  ASSERT_NE(hero, nullptr);
  human->bActive = true;
  // With 30 hit points against projectiles of -10 the dummy takes three hits, which is the lower
  // bound checked for the counted losses.
  QV::CombatPawn* dummy = rig.Spawn(1, 1, glm::vec3(2.0f, 0.0f, 0.0f), {}, 30);
  rig.Hud->BindPlayer(hero);

  QV::CombatState state;
  // An empty function, so statistics reported through it go nowhere.
  state.CStatistics.UserStat = [](std::string_view, int) {};
  state.OnCombatInitComplete({QV::CombatHero{0, true, true, true}, QV::CombatHero{1, false, true, true}});
  state.bRunning = true;
  rig.UI->OnCombatInitComplete(state);
  // The game mode's part of a death.
  auto onDead = [&](QV::CombatPawnController* dead, int killer) {
    // The state is brought up to date before HandleKill receives it, so the corner can show one
    // kill and one hero left.
    state.OnHeroKill(killer, dead->Pawn()->FCPlayer.UID);
    state.SetHeroAlive(dead->Pawn()->FCPlayer.UID, false);
    // The killer may have no controller. The feed then gets a null pawn and the experience is
    // skipped.
    QV::CombatPawnController* by = QV::CombatPawnController::FindByPlayerUID(killer);
    rig.UI->HandleKill(state, dead->Pawn()->FCPlayer, by != nullptr ? by->Pawn() : nullptr, killer);
    dead->HandlePawnDeath();
    // Reads the dead pawn's position after HandlePawnDeath, so the pawn must still be reachable
    // from its controller at this point.
    if (by != nullptr) by->AddXP(30, dead->Pawn()->GetTransform().Position());
  };
  dummy->Controller->EventOnHeroDead.Add(dummy->Controller.Get(), "mode", onDead);

  int numbers = 0;
  dummy->Health->EventOnChange.Add(dummy->Health.Get(), "probe", [&](int, int, int delta, int) {
    // Counts losses and ignores healing.
    if (delta < 0) ++numbers;
  });
  // The limit of 600 makes the test fail instead of looping on if the fight never ends.
  ASSERT_TRUE(rig.tw.StepUntil([&] { return !dummy->Live(); }, 600)) << "the hero's gun kills the dummy";
  EXPECT_GE(numbers, 3);

  // The feed and the corner.
  const QV::UICombatEventEntry* line = nullptr;
  std::string linePath;
  engine::GameObject* feed = rig.Driver.Find(HudPath("InCombat/Feed"));
  // Feed lines can share a name, and the driver's path tells them apart by a number in brackets,
  // so the third child of one name is "[2]". Inactive children count too, which is why the index
  // is taken before they are skipped. If several are active, the last one is kept.
  std::map<std::string, int> seen;
  for (size_t i = 0; i < feed->ChildCount(); ++i) {
    const std::string name = feed->Child(i)->Name();
    const int index = seen[name]++;
    if (!feed->Child(i)->ActiveSelf()) continue;
    line = feed->Child(i)->GetComponent<QV::UICombatEventEntry>();
    linePath = HudPath("InCombat/Feed/" + name + "[" + std::to_string(index) + "]");
  }
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->KillerLabel->GetText(), "Hero");
  EXPECT_EQ(line->DeadLabel->GetText(), "Pawn1");
  // Drawn where a player sees them, side by side.
  EXPECT_TRUE(rig.Driver.IsVisible(linePath + "/Killer"));
  EXPECT_TRUE(rig.Driver.IsVisible(linePath + "/Dead"));
  EXPECT_LT(rig.Driver.CenterOf(linePath + "/Killer").x, rig.Driver.CenterOf(linePath + "/Dead").x);
  EXPECT_EQ(rig.Driver.Label(HudPath("InCombat/Kills")), "1");
  EXPECT_EQ(rig.Driver.Label(HudPath("InCombat/Left")), "1");
  EXPECT_FALSE(rig.Driver.Find(HudPath("PawnOverlays/Overlay_1"))->ActiveSelf()) << "the dead dummy's overlay";

  // The level-up's choice, by a tap.
  EXPECT_EQ(human->UnselectedSkills, 1);
  rig.tw.AdvanceSeconds(0.4);
  ASSERT_TRUE(rig.Driver.Press(HudPath("SkillSelect/Cards/Card2/Face")));
  // The test assumes no order of the offered skills; it reads the id from the tapped card and
  // looks up that id in the controller's table.
  const std::string chosen =
      rig.Driver.Find(HudPath("SkillSelect/Cards/Card2"))->GetComponent<QV::UISkillButton>()->MyData.UID;
  EXPECT_EQ(human->UnselectedSkills, 0);
  EXPECT_EQ(human->SkillsTable[chosen], 1);
  rig.tw.Step();
  // The setup's speed of 4.0 times the effect's 1.5 gives 6.0, read after one step.
  EXPECT_FLOAT_EQ(hero->MoveComp->Speed, 6.0f) << "the chosen skill's effect acts on the pawn";

  // The hero walks; its overlay goes with it.
  auto* overlays = rig.Hud->Owner().GetComponent<QV::CombatPawnOverlays>();
  QV::UICombatPawn* heroOverlay = overlays->OverlayOf(hero);
  ASSERT_NE(heroOverlay, nullptr);
  for (int i = 0; i < 30; ++i) {
    // Movement is requested anew before each step.
    hero->MoveComp->Move(glm::vec2(0.0f, 1.0f));
    rig.tw.Step();
  }
  const glm::vec3 at = hero->GetTransform().Position();
  // Makes sure the hero really walked; otherwise an overlay that never moves could pass the checks
  // below.
  EXPECT_GT(at.y, 1.0f);
  const glm::vec3 screen = rig.Camera->WorldToScreenPoint(at + heroOverlay->WorldOffset);
  EXPECT_NEAR(rig.Driver.CenterOf(HudPath("PawnOverlays/Overlay_0")).x, screen.x, 1.0f);
  EXPECT_NEAR(rig.Driver.CenterOf(HudPath("PawnOverlays/Overlay_0")).y, screen.y, 1.0f);
}

}  // namespace
