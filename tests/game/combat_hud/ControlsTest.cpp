/*
 * Drives the combat HUD's controls in a test rig and checks what a player would see or trigger:
 * fire buttons, the auto-fire toggle, skill buttons, the level bar and the overlays above pawns. A
 * typical test builds a HudRig, adds the pawns, skills or listeners it needs, moves the rig's
 * clock, then reads widgets back by hierarchy path through the driver or straight from component
 * fields. Where the display catches up frame by frame, the clock has to move between a change and
 * its check; a check with no step in between demands an immediate reaction. The rounding and
 * colour-band tables call static functions and need no rig.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat_hud/CombatPawnOverlays.h"
#include "game/combat_hud/UIActiveSkillButton.h"
#include "game/combat_hud/UIActiveSkills.h"
#include "game/combat_hud/UIAutoFireToggle.h"
#include "game/combat_hud/UICombatPawn.h"
#include "game/combat_hud/UIFireButton.h"
#include "game/combat_hud/UILvlProgress.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using qvtest::HudPath;
using qvtest::HudRig;
using qvtest::MakeGun;
using qvtest::MakeProjectile;
using qvtest::Shot;

const std::string kFire0 = HudPath("InCombat/Overlay/FireButton0");
// Also the prefix for the button's parts: the cooldown test appends "/Icon" and "/Timer" to it.
const std::string kSkill0 = HudPath("InCombat/Overlay/Skills/Skill0");

/// Skill icons resolve to a picture that exists.
void MapIcon(HudRig& rig, const std::string& sprite) {
  // The registry is looked up from the rig's world, so the mapping has to be made for the rig
  // under test, and the tests make it before they activate the skill.
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(rig.tw.World());
  registry.SetRoot(QV_SOURCE_ASSETS_DIR);
  // The address is the folder, a slash, the sprite name and ".png", so the caller passes the same
  // text as FSkill::Sprite, without an extension. Each mapped icon leads to the same picture,
  // which is why the icon's sprite later reads "SOFT" whatever the skill is.
  registry.MapAddress(std::string(QV::UIActiveSkillButton::kIconFolder) + "/" + sprite + ".png", "Resource/SOFT.png");
}

// Builds an active skill whose sprite name is derived from its id: "DASH" gives "ICON_DASH", the
// name a test must hand to MapIcon if the icon is to load.
QV::FSkill ActiveSkill(std::string uid, float cooldown) {
  QV::FSkill s;
  s.UID = std::move(uid);
  s.bActive = true;
  s.Cooldown = cooldown;
  // Reads s.UID and not uid, because uid was moved from above and no longer has a dependable
  // value.
  s.Sprite = "ICON_" + s.UID;
  s.Type = QV::FSkill::EType::D;
  return s;
}

// ---- fire buttons

TEST(ControlsTest, TheFireButtonsFillFollowsTheGunsReloadAndTheAimMarkReturnsWhenReady) {
  HudRig rig({MakeProjectile("B", -5, 20, 10)});
  QV::CombatPawn* pawn = rig.Spawn(0, 0, glm::vec3(0.0f), {MakeGun("G", 1.0f, {Shot("B")})});
  // With the controller's routines stopped, the explicit Fire call below is what starts the
  // reload.
  pawn->Controller->StopAllRoutines();
  rig.tw.Step();
  rig.Hud->BindPlayer(pawn);
  QV::UIFireButton* button = rig.UI->FireButtons[0].Get();
  QV::CombatGun* gun = pawn->FirePower->GetGunByIndex(0);
  ASSERT_EQ(button->CGun.Get(), gun) << "the button of slot 0 shows gun 0";
  EXPECT_EQ(rig.UI->FireButtons[1]->CGun.Get(), nullptr) << "no second gun";

  // No step follows the shot, so the empty fill, the visible reload image and the hidden aim mark
  // must be in place as soon as Fire returns.
  pawn->FirePower->Fire(0);
  EXPECT_EQ(rig.Driver.FillOf(kFire0), 0.0f);
  EXPECT_TRUE(button->ReloadingImage->Owner().ActiveSelf());
  EXPECT_FALSE(button->AimImage->ActiveSelf());
  // Four waits of 0.2 s reach 0.8 s into the reload, where the fill has to be above 0.7. The
  // tolerance of 0.02 leaves room for a small lag between the gun's value and the drawn one.
  for (int i = 0; i < 4; ++i) {
    rig.tw.AdvanceSeconds(0.2);
    SCOPED_TRACE(i);
    EXPECT_NEAR(rig.Driver.FillOf(kFire0), gun->ReloadingPercent, 0.02f);
    EXPECT_NEAR(button->ReloadingImage->FillAmount(), gun->ReloadingPercent, 0.02f);
  }
  EXPECT_GT(rig.Driver.FillOf(kFire0), 0.7f);
  // This brings the time since the shot to about 1.2 s, by which the reload must be over and the
  // two images swapped back.
  rig.tw.AdvanceSeconds(0.4);
  EXPECT_EQ(rig.Driver.FillOf(kFire0), 1.0f);
  EXPECT_FALSE(button->ReloadingImage->Owner().ActiveSelf());
  EXPECT_TRUE(button->AimImage->ActiveSelf());
}

TEST(ControlsTest, AFireButtonReportsDownHeldAndUpAndATapByPathDoesBoth) {
  HudRig rig;
  QV::UIFireButton* button = rig.UI->FireButtons[0].Get();
  int downs = 0;
  int ups = 0;
  button->EventPointerDown.Add(button, "probe", [&](const engine::PointerEventData&) { ++downs; });
  button->EventPointerUp.Add(button, "probe", [&](const engine::PointerEventData&) { ++ups; });
  // One point serves both the down and the up event, so the release lands on the same button as
  // the press.
  const glm::vec2 at = rig.Driver.CenterOf(kFire0);
  rig.Driver.PointerDown(at);
  EXPECT_TRUE(button->IsHeld());
  // No pointer event arrives during these frames; the held state must last by itself until the
  // release.
  rig.tw.StepFrames(10);
  EXPECT_TRUE(button->IsHeld());
  rig.Driver.PointerUp(at);
  EXPECT_FALSE(button->IsHeld());
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  // Press delivers a down and an up together, so each counter goes from 1 to 2.
  ASSERT_TRUE(rig.Driver.Press(kFire0));
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(button->ButtonIndex, 0);
  EXPECT_EQ(rig.UI->FireButtons[1]->ButtonIndex, 1);
}

TEST(ControlsTest, TheAutoFireToggleFlipsReportsAndRecolours) {
  HudRig rig;
  auto* toggle = rig.Driver.Find(HudPath("InCombat/Overlay/AutoFire"))->GetComponent<QV::UIAutoFireToggle>();
  std::vector<bool> told;
  toggle->EventAutoFireToggle.Add(toggle, "probe", [&](bool on) { told.push_back(on); });
  EXPECT_EQ(toggle->ButtonImage->Color(), toggle->EnableColor) << "coloured when it starts";
  ASSERT_TRUE(rig.Driver.Press(HudPath("InCombat/Overlay/AutoFire")));
  ASSERT_TRUE(rig.Driver.Press(HudPath("InCombat/Overlay/AutoFire")));
  ASSERT_TRUE(rig.Driver.Press(HudPath("InCombat/Overlay/AutoFire")));
  // The toggle starts switched on, so the three presses report the new states false, true, false.
  // An odd number of presses leaves it off, hence the disabled colour below.
  EXPECT_EQ(told, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(toggle->ButtonImage->Color(), toggle->DisableColor);
}

// ---- active skills

TEST(ControlsTest, CooldownSecondsAreShownRoundedHalfToEven) {
  // Exact halves go to the even neighbour: 2.5 shows 2 and 3.5 shows 4, where rounding halves up
  // would show 3 and 4. Just above a half rounds up as usual, so 0.51 shows 1 while 0.5 shows 0.
  const struct {
    float Remained;
    int Shown;
  } table[] = {{2.5f, 2}, {3.5f, 4}, {1.49f, 1}, {0.5f, 0}, {0.51f, 1}, {0.0f, 0}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.Remained);
    EXPECT_EQ(QV::UIActiveSkillButton::ShownSeconds(row.Remained), row.Shown);
  }
}

TEST(ControlsTest, ATapOnAnActiveSkillUsesItAndCountsItsCooldownDownOnTheButton) {
  HudRig rig;
  MapIcon(rig, "ICON_DASH");
  QV::UIActiveSkills* bar = rig.UI->ActiveSkills.Get();
  std::vector<std::string> used;
  bar->EventOnActiveSkillClick.Add(bar, "probe", [&](const std::string& uid) { used.push_back(uid); });
  EXPECT_FALSE(rig.Driver.CanPress(kSkill0)) << "an empty button is not shown";
  engine::Transform* slot = bar->ActivateSkill(ActiveSkill("DASH", 2.5f));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(bar->GetSkillTransform("DASH"), slot);
  EXPECT_EQ(bar->GetSkillTransform(""), nullptr);
  EXPECT_EQ(bar->GetSkillTransform("OTHER"), nullptr);
  // The button is not expected to be pressable right after ActivateSkill, so the test polls with a
  // limit of 10. CanPress returns an object that also carries a Status; the cast reduces it to the
  // bool the predicate needs.
  ASSERT_TRUE(rig.tw.StepUntil([&] { return static_cast<bool>(rig.Driver.CanPress(kSkill0)); }, 10))
      << "shown once its icon has loaded";
  EXPECT_EQ(rig.Driver.SpriteOf(kSkill0 + "/Icon"), "SOFT");

  ASSERT_TRUE(rig.Driver.Press(kSkill0));
  EXPECT_EQ(used, std::vector<std::string>{"DASH"});
  EXPECT_EQ(rig.Driver.Label(kSkill0 + "/Timer"), "2") << "2.5 s shows 2 at the tap";
  // A button that is cooling down is refused as NotInteractable, which differs from the Disabled
  // status of one that is switched off.
  EXPECT_EQ(rig.Driver.CanPress(kSkill0).Status, engine::PressStatus::NotInteractable);
  // Three waits of 0.7 s take the 2.5 s cooldown to 1.8, 1.1 and 0.4 s left, which round to 2, 1
  // and 0. The timer may therefore read 0 while the button is still cooling; the last wait of 0.5
  // s passes the end at 2.6 s.
  rig.tw.AdvanceSeconds(0.7);
  EXPECT_EQ(rig.Driver.Label(kSkill0 + "/Timer"), "2") << "1.8 s left";
  // The fill is the elapsed share of the cooldown, here 0.7 / 2.5 = 0.28, and it grows to 1 when
  // the skill is ready.
  EXPECT_NEAR(rig.Driver.FillOf(kSkill0), 0.7f / 2.5f, 0.03f);
  rig.tw.AdvanceSeconds(0.7);
  EXPECT_EQ(rig.Driver.Label(kSkill0 + "/Timer"), "1") << "1.1 s left";
  rig.tw.AdvanceSeconds(0.7);
  EXPECT_EQ(rig.Driver.Label(kSkill0 + "/Timer"), "0") << "0.4 s left";
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_TRUE(rig.Driver.CanPress(kSkill0)) << "ready again";
  EXPECT_FALSE(rig.Driver.IsVisible(kSkill0 + "/Timer"));
  EXPECT_EQ(rig.Driver.FillOf(kSkill0), 1.0f);
  // One tap gives one report; the end of the cooldown must not raise the event again.
  EXPECT_EQ(used.size(), 1u);
}

TEST(ControlsTest, AfterTheSkillsAreSwitchedOffEveryButtonStaysOffAlsoOneFilledLater) {
  HudRig rig;
  // Both icons are mapped, so a missing picture cannot be the reason why the buttons are off at
  // the end.
  MapIcon(rig, "ICON_A");
  MapIcon(rig, "ICON_B");
  QV::UIActiveSkills* bar = rig.UI->ActiveSkills.Get();
  bar->ActivateSkill(ActiveSkill("A", 1.0f));
  rig.tw.StepFrames(3);
  bar->ToggleActiveSkills(false);
  // Filled after the switch-off: the bar has to remember that it is off and apply this to a button
  // that gets its skill and icon later.
  bar->ActivateSkill(ActiveSkill("B", 1.0f));
  rig.tw.StepFrames(3);
  for (const char* path : {"InCombat/Overlay/Skills/Skill0", "InCombat/Overlay/Skills/Skill1"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(rig.Driver.CanPress(HudPath(path)).Status, engine::PressStatus::Disabled);
  }
  EXPECT_TRUE(bar->Buttons[1]->bInitialized) << "the later skill still got its button";
}

TEST(ControlsTest, EveryButtonTakenLeavesTheSkillWithoutOneAndAFailedIconKeepsTheButtonHidden) {
  HudRig rig;
  QV::UIActiveSkills* bar = rig.UI->ActiveSkills.Get();
  // The bar has three buttons. A skill takes one at once, without waiting for its icon, so the
  // fourth call gets null although no frame has passed.
  for (const char* uid : {"A", "B", "C"}) EXPECT_NE(bar->ActivateSkill(ActiveSkill(uid, 1.0f)), nullptr);
  EXPECT_EQ(bar->ActivateSkill(ActiveSkill("D", 1.0f)), nullptr);
  // No icon was mapped in this test, so the loads fail during these frames. The button stays
  // inactive and the log names the full address that was tried.
  rig.tw.StepFrames(3);
  EXPECT_FALSE(bar->Buttons[0]->Owner().ActiveSelf()) << "no icon exists for it";
  EXPECT_TRUE(rig.tw.Log().Contains("Unable to load Sprite for Skill! Assets/QV/Art/SkillIcons/ICON_A.png"));
}

// ---- level bar

TEST(ControlsTest, TheLevelBarFollowsThePawnsLevelTrack) {
  HudRig rig;
  auto track = std::make_shared<HBPlugin::ProgressConfigSO>();
  // The thresholds are experience totals, not amounts per level. A total of 15 lies between 10 and
  // 30, so it gives level 1, and the slider runs from 10 to 30 with its value at the total itself.
  for (int required : {0, 10, 30, 60}) {
    HBPlugin::AProgress::Level level;
    level.Required = required;
    track->Levels.push_back(level);
  }
  rig.MakePool();
  QV::PawnSetup setup;
  setup.Player.UID = 0;
  setup.Player.HeroName = "Hero";
  setup.Levels = track;
  auto* controller = engine::GameObject::Create("Controller")->AddComponent<QV::CombatPawnController>();
  // The factory is called directly so that the setup can carry the level track.
  QV::CombatPawn* pawn = QV::CombatPawnFactory::Spawn(setup, *controller);
  rig.Hud->BindPlayer(pawn);
  // Longer than the half-second tween, so the bar has come to rest before it is read.
  rig.tw.AdvanceSeconds(0.6);
  const std::string label = HudPath("InCombat/Overlay/LevelBar/Level");
  EXPECT_EQ(rig.Driver.Label(label), "SID_LVL  0");
  pawn->AddXP(15);
  rig.tw.AdvanceSeconds(0.6);
  EXPECT_EQ(rig.Driver.Label(label), "SID_LVL  1");
  engine::Slider* slider = rig.UI->LvlProgress->ProgressSlider.Get();
  EXPECT_EQ(slider->MinValue(), 10.0f);
  EXPECT_EQ(slider->MaxValue(), 30.0f);
  EXPECT_NEAR(slider->Value(), 15.0f, 1e-3f) << "tweened to the amount over half a second";
}

// ---- pawn overlays

TEST(ControlsTest, HealthBarColoursComeInBandsOfThirtyPercent) {
  // The index is the number of full 0.3 steps in the share of health, and a boundary belongs to
  // the higher band: 0.29 gives 0, 0.3 gives 1.
  const struct {
    float Percent;
    int Index;
  } table[] = {{0.0f, 0}, {0.29f, 0}, {0.3f, 1}, {0.45f, 1}, {0.6f, 2}, {0.89f, 2}, {0.9f, 3}, {1.0f, 3}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.Percent);
    EXPECT_EQ(QV::UICombatPawn::ColorIndex(row.Percent, 4), row.Index);
  }
  // A full bar falls in band 3, but with two colours the last valid index is 1.
  EXPECT_EQ(QV::UICombatPawn::ColorIndex(1.0f, 2), 1) << "clamped to the colours there are";
}

TEST(ControlsTest, EveryPawnGetsAnOverlayThatSitsWhereTheCameraSeesIt) {
  HudRig rig({MakeProjectile("B", -5, 20, 10)});
  QV::CombatPawn* hero = rig.Spawn(0, 0, glm::vec3(-4.0f, 2.0f, 0.0f));
  QV::CombatPawn* rival =
      rig.Spawn(3, 3, glm::vec3(5.0f, -3.0f, 0.0f), {MakeGun("G", 1.0f, {Shot("B")}), MakeGun("H", 1.0f, {Shot("B")})});
  rig.tw.Step();
  // Overlays are found by the player's UID, here 0 and 3, not by the order in which the pawns were
  // spawned.
  const std::string heroPath = HudPath("PawnOverlays/Overlay_0");
  const std::string rivalPath = HudPath("PawnOverlays/Overlay_3");
  ASSERT_NE(rig.Driver.Find(heroPath), nullptr);
  ASSERT_NE(rig.Driver.Find(rivalPath), nullptr);

  for (QV::CombatPawn* pawn : {hero, rival}) {
    SCOPED_TRACE(pawn->FCPlayer.UID);
    auto* overlay = rig.Hud->Owner().GetComponent<QV::CombatPawnOverlays>()->OverlayOf(pawn);
    ASSERT_NE(overlay, nullptr);
    // The offset is added in world space before the projection, so the overlay's distance from the
    // pawn on screen depends on the camera.
    const glm::vec3 expect = rig.Camera->WorldToScreenPoint(pawn->GetTransform().Position() + overlay->WorldOffset);
    const glm::vec3 at = overlay->GetTransform().Position();
    EXPECT_NEAR(at.x, expect.x, 0.5f);
    EXPECT_NEAR(at.y, expect.y, 0.5f);
  }
  EXPECT_EQ(rig.Driver.Label(heroPath + "/Name"), "Pawn0");
  auto* heroOverlay = rig.Driver.Find(heroPath)->GetComponent<QV::UICombatPawn>();
  auto* rivalOverlay = rig.Driver.Find(rivalPath)->GetComponent<QV::UICombatPawn>();
  EXPECT_EQ(heroOverlay->Nickname->Color(), heroOverlay->PlayerNameColor);
  EXPECT_EQ(rivalOverlay->Nickname->Color(), rivalOverlay->EnemyNameColor);
  // The overlay has three reload sliders and shows as many as the pawn has guns, counted from
  // index 0.
  EXPECT_TRUE(rig.Driver.Find(rivalPath + "/Reload1")->ActiveSelf());
  EXPECT_FALSE(rig.Driver.Find(rivalPath + "/Reload2")->ActiveSelf()) << "two guns, three sliders";
  EXPECT_FALSE(rig.Driver.Find(heroPath + "/Reload0")->ActiveSelf()) << "no guns";

  // The pawn moves; its overlay follows by the next frame.
  hero->GetTransform().SetPosition(glm::vec3(3.0f, 6.0f, 0.0f));
  rig.tw.Step();
  const glm::vec3 expect = rig.Camera->WorldToScreenPoint(glm::vec3(3.0f, 6.0f, 0.0f) + heroOverlay->WorldOffset);
  EXPECT_NEAR(heroOverlay->GetTransform().Position().x, expect.x, 0.5f);
  EXPECT_NEAR(heroOverlay->GetTransform().Position().y, expect.y, 0.5f);
  EXPECT_NEAR(rig.Driver.CenterOf(heroPath).x, expect.x, 1.0f);
}

TEST(ControlsTest, AnOverlayShowsHitPointsInBandsAndHidesAtZero) {
  HudRig rig;
  QV::CombatPawn* pawn = rig.Spawn(2, 2, glm::vec3(0.0f), {}, 100);
  rig.tw.Step();
  const std::string path = HudPath("PawnOverlays/Overlay_2");
  auto* overlay = rig.Driver.Find(path)->GetComponent<QV::UICombatPawn>();
  EXPECT_EQ(rig.Driver.Label(path + "/HPLabel"), "100");
  // No step follows the hit, so the label and bar must change with the health itself. 100 - 55
  // leaves 45, a share of 0.45, which falls in band 1.
  pawn->Health->DeltaHP(-55, 1);
  EXPECT_EQ(rig.Driver.Label(path + "/HPLabel"), "45");
  EXPECT_NEAR(rig.Driver.SliderValueOf(path + "/HP"), 0.45f, 1e-4f);
  EXPECT_EQ(overlay->Fill->Color(), overlay->HPColors[1]) << "45 % with four colours";
  pawn->Health->DeltaHP(-45, 1);
  EXPECT_FALSE(rig.Driver.Find(path)->ActiveSelf());
  // The frame update that places overlays must not switch a dead pawn's overlay back on.
  rig.tw.Step();
  EXPECT_FALSE(rig.Driver.Find(path)->ActiveSelf()) << "stays hidden while the pawn is dead";
}

TEST(ControlsTest, AnOverlayReloadSliderFillsWhileItsGunReloads) {
  HudRig rig({MakeProjectile("B", -5, 20, 10)});
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f), {MakeGun("G", 1.0f, {Shot("B")})});
  pawn->Controller->StopAllRoutines();
  rig.tw.Step();
  const std::string path = HudPath("PawnOverlays/Overlay_1");
  auto* overlay = rig.Driver.Find(path)->GetComponent<QV::UICombatPawn>();
  EXPECT_EQ(rig.Driver.SliderValueOf(path + "/Reload0"), 1.0f) << "ready from the first frame it is shown";
  EXPECT_EQ(overlay->FillImages[0]->Color(), overlay->ReloadingSliderReadyColor);
  pawn->FirePower->Fire(0);
  // Half a second lands in the middle of the reload, where the slider is partly full and must have
  // the progress colour.
  rig.tw.AdvanceSeconds(0.5);
  QV::CombatGun* gun = pawn->FirePower->GetGunByIndex(0);
  EXPECT_NEAR(rig.Driver.SliderValueOf(path + "/Reload0"), gun->ReloadingPercent, 0.02f);
  EXPECT_EQ(overlay->FillImages[0]->Color(), overlay->ReloadingSliderProgressColor);
}

}  // namespace
