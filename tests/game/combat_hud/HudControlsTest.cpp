// The HUD's controls as the human player's controller meets them: a controller made after the HUD
// finds every control there (no stand-ins), and taps, drags and choices on the screen reach the
// pawn through it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/OnScreenJoystick.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/hud/HeadlessPlayerControls.h"
#include "game/combat/pawns/PlayerController.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/CombatGun.h"
#include "game/combat_hud/CombatHudControls.h"
#include "game/combat_hud/UIActiveSkillButton.h"
#include "game/combat_hud/UIActiveSkills.h"
#include "game/combat_hud/UIFireButton.h"
#include "game/combat_hud/UILvlProgress.h"
#include "game/combat_hud/UISkillButton.h"
#include "game/combat_hud/UISkillSelect.h"
#include "game/core/config/Configs.h"
#include "support/LogCapture.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using qvtest::HudPath;

// Builds a fight in which the HUD exists before the human player's controller, then feeds taps and
// drags in by object path and reads the effect from the controller, the pawn and the HUD views.
// The rig's constructor fixes that order and runs one frame, so a test starts with play already
// begun. Time passes only when a test steps the world, which makes the waits between a tap and its
// check part of what is tested. Input state is static, so the drag test resets it at both ends.
const std::string kJoystick = HudPath("InCombat/Overlay/Joystick");

// Makes a skill whose cooldown and type follow from the active flag. Skill("DASH", true) gives a
// 3-second cooldown, type D and the sprite "ICON_DASH"; a passive one gets no cooldown and type A.
QV::FSkill Skill(std::string uid, bool active) {
  QV::FSkill s;
  s.UID = std::move(uid);
  s.bActive = active;
  s.Cooldown = active ? 3.0f : 0.0f;
  s.MaxAmount = 3;
  s.Weight = 10;
  // Reads s.UID and not uid, because uid has been moved from by now.
  s.Sprite = "ICON_" + s.UID;
  s.Type = active ? QV::FSkill::EType::D : QV::FSkill::EType::A;
  return s;
}

/// The HUD, then the human player's controller and its pawn with one gun.
class PlayerRig : public qvtest::HudRig {
 public:
  // Neither pointer is owned here: both components sit on game objects in the world that the base
  // class holds.
  QV::PlayerController* Player = nullptr;
  QV::CombatPawn* Pawn = nullptr;

  // The base constructor has put up the HUD before this body runs, so the controller made below
  // can look its controls up. The pawn comes last because it is spawned with that controller.
  PlayerRig()
      : HudRig({qvtest::MakeProjectile("B", -5, 20, 10)}, {}, {Skill("PASSIVE", false), Skill("DASH", true)}) {
    engine::AssetRegistry& registry = engine::AssetRegistry::Of(tw.World());
    registry.SetRoot(QV_SOURCE_ASSETS_DIR);
    // Points the icon address of both skills at one existing picture, so that sprite names such as
    // "ICON_DASH", made up in Skill(), still lead to an image.
    for (const QV::FSkill& s : Registry->AllSkills->Skills) {
      registry.MapAddress(std::string(QV::UISkillButton::kIconFolder) + "/" + s.Sprite + ".png", "Resource/SOFT.png");
    }
    // As in a run: what the on-screen stick fed is read by the next frame.
    tw.World().AddSystem(engine::FramePhase::Input, [] { engine::Input::BeginFrame(); });
    Player = engine::GameObject::Create("PlayerController")->AddComponent<QV::PlayerController>();
    // One gun means slot 0 is filled and slot 1 is empty; the fire-button tests depend on both.
    Pawn = Spawn(0, 0, glm::vec3(0.0f), {qvtest::MakeGun("G", 1.0f, {qvtest::Shot("B")})}, 100, Player);
    // Lets the controller and the pawn begin to play, so the bindings can be checked right after
    // construction.
    tw.Step();
  }
};

TEST(HudControlsTest, APlayerControllerMadeAfterTheHudFindsEveryControlThere) {
  // Declared before the rig, so that messages logged while the controller searches for its
  // controls are captured too.
  qvtest::LogCapture log;
  PlayerRig rig;
  QV::PlayerController& player = *rig.Player;
  EXPECT_NE(dynamic_cast<QV::UIJoystick*>(player.JInput.Get()), nullptr);
  // Stops the test on a wrong count, since the loop below would otherwise pass while checking too
  // few buttons.
  ASSERT_EQ(player.FireButtons.size(), static_cast<size_t>(QV::CombatHudBuilder::kFireButtons));
  for (size_t i = 0; i < player.FireButtons.size(); ++i) {
    SCOPED_TRACE(i);
    auto* button = dynamic_cast<QV::UIFireButtonControl*>(player.FireButtons[i].Get());
    ASSERT_NE(button, nullptr);
    // The control must report the index of the view it wraps, because that index picks the gun a
    // tap fires.
    EXPECT_EQ(button->ButtonIndex(), button->Button()->ButtonIndex);
  }
  EXPECT_NE(dynamic_cast<QV::UIAutoFireControl*>(player.AutoFireButton.Get()), nullptr);
  EXPECT_NE(dynamic_cast<QV::UIActiveSkillsControl*>(player.ASkills.Get()), nullptr);
  EXPECT_NE(dynamic_cast<QV::UILevelBarControl*>(player.LvlProgress.Get()), nullptr);
  EXPECT_NE(dynamic_cast<QV::UISkillChoiceControl*>(player.SkillSelect.Get()), nullptr);
  EXPECT_EQ(rig.tw.World().FindObjectOfType<QV::HeadlessJoystick>(true), nullptr);
  EXPECT_EQ(log.Find("Unable to find"), nullptr) << "no control is missing";

  // Bound to the pawn when it began to play: the gun of slot 0, the level track.
  EXPECT_EQ(rig.UI->FireButtons[0]->CGun.Get(), rig.Pawn->FirePower->GetGunByIndex(0));
  EXPECT_EQ(rig.UI->FireButtons[1]->CGun.Get(), nullptr) << "no second gun";
  EXPECT_EQ(rig.UI->LvlProgress->MyHero.Get(), rig.Pawn);
}

// The empty slot is tapped first, while the count must still be 0; tapping slot 0 then has to make
// it exactly 1. Both taps are accepted by the driver, so an empty slot is a button that does
// nothing rather than a blocked one.
TEST(HudControlsTest, ATapOnAFireButtonByPathFiresItsGunAndTheOtherButtonFiresNothing) {
  PlayerRig rig;
  QV::CombatGun* gun = rig.Pawn->FirePower->GetGunByIndex(0);
  ASSERT_NE(gun, nullptr);
  int fired = 0;
  gun->EventOnStartFire.Add(gun, "probe", [&](int) { ++fired; });
  ASSERT_TRUE(rig.Driver.Press(HudPath("InCombat/Overlay/FireButton1")));
  EXPECT_EQ(fired, 0) << "slot 1 has no gun";
  ASSERT_TRUE(rig.Driver.Press(HudPath("InCombat/Overlay/FireButton0")));
  EXPECT_EQ(fired, 1);
  // Read without a step after the shot, so the fill has dropped to zero within the tap itself.
  EXPECT_EQ(rig.Driver.FillOf(HudPath("InCombat/Overlay/FireButton0")), 0.0f) << "the button shows the reload";
}

// No frame runs between a tap and its check: the controller has to record the new state during the
// press.
TEST(HudControlsTest, TheAutoFireSwitchIsRecordedByTheController) {
  PlayerRig rig;
  ASSERT_TRUE(rig.Driver.Press(HudPath("InCombat/Overlay/AutoFire")));
  EXPECT_FALSE(rig.Player->bAutoFire) << "the switch starts on and a tap turns it off";
  ASSERT_TRUE(rig.Driver.Press(HudPath("InCombat/Overlay/AutoFire")));
  EXPECT_TRUE(rig.Player->bAutoFire);
}

// The pointer stays down through the whole test. This way the stop in the second half can come
// only from switching the stick off, not from lifting the thumb.
TEST(HudControlsTest, DraggingTheOnScreenStickMovesThePawnAndSwitchingItOffStopsIt) {
  PlayerRig rig;
  // Input is static, so a direction left by another test would otherwise leak into this one.
  engine::Input::Reset();
  EXPECT_TRUE(rig.Driver.IsVisible(kJoystick));
  const glm::vec2 centre = rig.Driver.CenterOf(kJoystick);
  rig.Driver.PointerDown(centre + glm::vec2(1.0f, 0.0f));
  rig.Driver.PointerMove(centre + glm::vec2(60.0f, 0.0f));
  // The drag ends 200 units from the centre, yet the expected direction is (1, 0): past the rim
  // the length is capped at 1.
  rig.Driver.PointerMove(centre + glm::vec2(200.0f, 0.0f));
  // The stick's value is picked up when the next frame begins, so a step has to come before the
  // direction is read.
  rig.tw.Step();
  const glm::vec2 direction = rig.Player->InputDirection();
  EXPECT_NEAR(direction.x, 1.0f, 1e-3f) << "held at the rim to the right";
  EXPECT_NEAR(direction.y, 0.0f, 1e-3f);
  rig.Player->bActive = true;  // the game mode lets the player move once the fight is on
  const float startX = rig.Pawn->GetTransform().Position().x;
  rig.tw.AdvanceSeconds(0.5);
  // Half a unit in half a second asks for a mean speed above 1 unit per second, enough to tell
  // walking from drift.
  EXPECT_GT(rig.Pawn->GetTransform().Position().x, startX + 0.5f) << "the pawn walked right";

  rig.Player->JInput->SetJoystickEnabled(false);
  // One frame carries the zero direction through to the pawn before its resting position is taken.
  rig.tw.Step();
  EXPECT_EQ(rig.Player->JInput->Direction(), glm::vec2(0.0f));
  auto* stick = rig.Driver.Find(kJoystick)->GetComponent<engine::OnScreenJoystick>();
  EXPECT_FALSE(stick->Enabled()) << "the stick takes no press while the battle is over";
  EXPECT_FALSE(stick->IsHeld()) << "switching it off let the thumb go";
  const float stoppedX = rig.Pawn->GetTransform().Position().x;
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_NEAR(rig.Pawn->GetTransform().Position().x, stoppedX, 1e-3f);
  rig.Driver.PointerUp(centre + glm::vec2(200.0f, 0.0f));
  engine::Input::Reset();
}

// Follows a skill through its life: offered, chosen by a tap, given a bar button, cooled down and
// used.
TEST(HudControlsTest, AnOfferFromTheControllerIsChosenByATapAndTheActiveSkillGetsItsBarButton) {
  PlayerRig rig;
  const QV::FSkill* passive = QV::Configs::GetSkill("PASSIVE");
  const QV::FSkill* dash = QV::Configs::GetSkill("DASH");
  ASSERT_NE(passive, nullptr);
  ASSERT_NE(dash, nullptr);
  // One choice is owed; the tap below has to bring this down to 0.
  rig.Player->UnselectedSkills = 1;
  // The order of the offer decides the cards: PASSIVE becomes Card0 and DASH becomes Card1, the
  // one tapped later.
  rig.Player->SkillSelectRoutine({passive, dash});
  EXPECT_TRUE(rig.UI->SkillSelect->bIsInProgress) << "the chooser shows the offer";
  EXPECT_EQ(rig.Player->SkillsTable["DASH"], 0) << "nothing is chosen from inside the offer";
  // Gives the cards time to come in; the press that follows fails if they do not take taps by
  // then.
  rig.tw.AdvanceSeconds(2.5);
  ASSERT_TRUE(rig.Driver.Press(HudPath("SkillSelect/Cards/Card1/Face")));
  EXPECT_EQ(rig.Player->SkillsTable["DASH"], 1) << "the tapped card reached the controller";
  EXPECT_EQ(rig.Player->SkillsTable["PASSIVE"], 0);
  EXPECT_EQ(rig.Player->UnselectedSkills, 0);
  ASSERT_EQ(rig.Player->ActiveSkills.size(), 1u);
  EXPECT_NE(rig.UI->ActiveSkills->GetSkillTransform("DASH"), nullptr) << "one bar button, given by the controller";
  int buttons = 0;
  // Entries may be empty or not yet initialised, so the list's size would not tell how many
  // buttons are in use.
  for (const auto& button : rig.UI->ActiveSkills->Buttons) {
    if (button && button->bInitialized) ++buttons;
  }
  EXPECT_EQ(buttons, 1);
  rig.tw.AdvanceSeconds(0.6);
  for (int i = 0; i < QV::CombatHudBuilder::kCards; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(rig.Driver.IsVisible(HudPath("SkillSelect/Cards/Card" + std::to_string(i) + "/Face")))
        << "the row slid out takes every card off the screen";
  }

  // Its bar button uses it through the controller once it is ready.
  rig.tw.AdvanceSeconds(dash->Cooldown);
  ASSERT_TRUE(rig.Player->IsActiveSkillReadyToUse("DASH"));
  ASSERT_TRUE(rig.Driver.Press(HudPath("InCombat/Overlay/Skills/Skill0")));
  EXPECT_FALSE(rig.Player->IsActiveSkillReadyToUse("DASH")) << "the tap used it and it cools down";
}

TEST(HudControlsTest, EnteringTheSupplyPointGreysOutTheBarsButtons) {
  PlayerRig rig;
  const QV::FSkill* dash = QV::Configs::GetSkill("DASH");
  ASSERT_NE(dash, nullptr);
  // Hands the skill over directly, without the chooser, since only its bar button matters here.
  rig.Player->OnSkillSelected(*dash);
  rig.tw.AdvanceSeconds(dash->Cooldown + 0.5);
  ASSERT_TRUE(rig.Player->IsActiveSkillReadyToUse("DASH"));
  // Shows that the button took taps before the supply point, so the refusal below is caused by
  // entering it.
  ASSERT_TRUE(rig.Driver.CanPress(HudPath("InCombat/Overlay/Skills/Skill0")));
  rig.Player->OnSupplyPointEnterRoutine(glm::vec3(2.0f, 0.0f, 0.0f));
  rig.tw.Step();
  EXPECT_FALSE(rig.Driver.Press(HudPath("InCombat/Overlay/Skills/Skill0")));
  EXPECT_TRUE(rig.Player->IsActiveSkillReadyToUse("DASH")) << "a greyed-out button uses nothing";
}

}  // namespace
