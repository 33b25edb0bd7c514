// The revive offer shows the destroyed mech on the popup: the pawn visual's base borrowed under
// the popup in the full-resolution skin, every part shown, fires on the cockpit and the left and
// right guns (none on the top gun), and all of it given back when the offer closes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/combat/health/Health.h"
#include "game/combat/setup/CombatInitialization.h"
#include "game/combat/visuals/CombatMechVisuals.h"
#include "game/combat/visuals/CombatPawnVisual.h"
#include "game/combat_hud/RevivePanel.h"
#include "game/core/mech/FMech.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechPart.h"
#include "support/CaseName.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using EType = Davud::FMechPart::EType;
using ESlot = Davud::EMechSlot;
using qvtest::HudPath;

Davud::FMechPart Part(const char* uid, EType type, const char* visual) {
  Davud::FMechPart part;
  part.UID = uid;
  part.Type = type;
  part.VisualID = visual;
  return part;
}

// The tests compare textures by pointer, so each call yields a distinct texture even for an equal
// name.
std::shared_ptr<engine::Texture> Named(const std::string& name) {
  auto texture = std::make_shared<engine::Texture>();
  texture->Name = name;
  return texture;
}

/// The HUD over a battle whose player pawn (UID 0) wears a mech with guns on the top, left and
/// right; the set-up holds the skin's battle texture and, unless told otherwise, its
/// full-resolution one.
class RevivePreview : public testing::Test {
 protected:
  // Builds the scene in dependency order: visuals registered, set-up and textures, pawn, mech,
  // then the panel's references to the pawn and the set-up. Tests call it themselves because each
  // picks its own variant. Without a mech, both mech and visual stay null.
  void Make(bool bHighTexture, bool bWithMech = true) {
    QV::CombatMechVisuals::Register(engine::AssetRegistry::Of(rig.tw.World()));
    setup = engine::GameObject::Create("CombatInitialization")->AddComponent<QV::CombatInitialization>();
    battleTexture = Named("SKIN_T_Low");
    setup->MechTextures.push_back(battleTexture);
    if (bHighTexture) {
      highTexture = Named("SKIN_T");
      setup->UserMechTextureHigh = highTexture;
    }
    pawn = rig.Spawn(0, 0, {0.0f, 0.0f, 0.0f});
    // Shorter than the 0.7 seconds DieAndOffer waits after the death, so the pawn is already
    // disabled when the offer opens.
    pawn->DisableAfterDeathDelay = 0.5f;
    if (bWithMech) {
      auto data = std::make_shared<Davud::FMech>();
      data->Base = Part("B_TEST", EType::BASE, "Base_Walker_01");
      data->Cockpit = Part("C_TEST", EType::COCKPIT, "Cockpit_Box_01");
      data->TGun = Part("G_TOP", EType::GUN, "Gun_Blaster_01");
      data->LGun = Part("G_LEFT", EType::GUN, "Gun_Blaster_01");
      data->RGun = Part("G_RIGHT", EType::GUN, "Gun_Blaster_01");
      data->ActiveSkin = "SKIN_T";
      mech = QV::CombatMechVisuals::Create(&pawn->Owner(), data);
      mech->StartRoutine(QV::CombatMechVisuals::ConstructAndDress(pawn, mech));
      // Construction runs as a routine over several steps, so the test steps the world until the
      // pawn has its visual and fails after 120 steps without one.
      ASSERT_TRUE(rig.tw.StepUntil([this] { return static_cast<bool>(pawn->MyVisual); }, 120));
      visual = pawn->MyVisual.Get();
      // Puts the battle texture on explicitly, giving the later checks a known skin to see
      // replaced and restored.
      mech->SetActiveSkinTexture(battleTexture);
      // The tests dereference these guns without a check of their own, so a mech built without
      // them stops here.
      ASSERT_NE(mech->GetGun(ESlot::L), nullptr);
      ASSERT_NE(mech->GetGun(ESlot::R), nullptr);
      ASSERT_NE(mech->GetGun(ESlot::T), nullptr);
    }
    panel = rig.UI->RevivePanelRef.Get();
    panel->PreviewPawn = engine::Ref<QV::CombatPawn>(pawn);
    panel->SkinSetup = engine::Ref<QV::CombatInitialization>(setup);
    rig.tw.Step();
  }
  /// The pawn is destroyed (its parts thrown, then disabled) and the offer opens.
  void DieAndOffer() {
    // The damage is far beyond what the pawn can take, and the death is then handled through the
    // controller, before any time passes.
    pawn->Health->DeltaHP(-100000, 9);
    pawn->Controller->HandlePawnDeath();
    rig.tw.AdvanceSeconds(0.7);
    rig.UI->ShowRevivePanel(HBPlugin::Item("Resource", "HARD", 10), [] {}, [this] { ++exits; });
    rig.tw.AdvanceSeconds(0.6);
  }
  // Reads through mech, so it may be called only when Make built one.
  std::shared_ptr<const engine::Texture> Worn() const { return mech->AMaterial()->MainTexture(); }
  // Index 0 is the fire that stays on the popup; 1, 2 and 3 go to the cockpit, the left gun and
  // the right gun.
  engine::GameObject* Fire(size_t i) const { return panel->FireVFX[i].Get(); }

  qvtest::HudRig rig;
  QV::CombatInitialization* setup = nullptr;
  QV::CombatPawn* pawn = nullptr;
  Davud::Mech* mech = nullptr;
  // Null also serves as the sign that the pawn has no mech, which the parameterized test checks
  // before it looks at the base or the skin.
  QV::CombatPawnVisual* visual = nullptr;
  QV::RevivePanel* panel = nullptr;
  std::shared_ptr<engine::Texture> battleTexture;
  std::shared_ptr<engine::Texture> highTexture;
  int exits = 0;
};

// Follows one loan from start to finish: base, skin and fires are checked while the offer is open,
// then again once it has closed.
TEST_F(RevivePreview, TheMechShowsInItsFullSkinWithFiresOnTheCockpitAndTheSideGunsOnly) {
  Make(true);
  DieAndOffer();
  ASSERT_FALSE(pawn->Owner().ActiveSelf()) << "the destroyed pawn is disabled";
  ASSERT_TRUE(visual->Base);
  EXPECT_EQ(visual->Base->Parent(), panel->Placement.Get()) << "the base is borrowed by the popup";
  // The pawn itself is inactive at this point, so the base can be active in the hierarchy only
  // because it hangs under the popup instead.
  EXPECT_TRUE(visual->Base->ActiveInHierarchy()) << "and shows there";
  EXPECT_EQ(Worn(), highTexture) << "in the full-resolution skin";
  for (const auto& part : mech->AllParts) {
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->Owner().ActiveSelf()) << "every part shown";
  }
  EXPECT_EQ(Fire(0)->Parent(), panel->FiresPlacement.Get()) << "the first fire stays in place";
  EXPECT_EQ(Fire(1)->Parent(), &mech->GetCockpit()->Owner());
  EXPECT_EQ(Fire(2)->Parent(), &mech->GetGun(ESlot::L)->Owner());
  EXPECT_EQ(Fire(3)->Parent(), &mech->GetGun(ESlot::R)->Owner());
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(Fire(i)->ActiveSelf()) << i;
  // All four fires are compared with the top gun, so one placed there under the wrong index would
  // be caught too.
  const engine::GameObject& top = mech->GetGun(ESlot::T)->Owner();
  for (size_t i = 0; i < 4; ++i) EXPECT_NE(Fire(i)->Parent(), &top) << "the top gun gets no fire";

  ASSERT_TRUE(rig.Driver.Press(HudPath("RevivePanel/Inner/Close")));
  // Closing takes time; the base, the skin and the fires are checked only after it has finished.
  rig.tw.AdvanceSeconds(0.8);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(visual->Base->Parent(), &visual->Owner()) << "the base goes back to the pawn's visual";
  EXPECT_EQ(Worn(), battleTexture) << "in the battle skin";
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Fire(i)->Parent(), panel->FiresPlacement.Get()) << i;
    EXPECT_FALSE(Fire(i)->ActiveSelf()) << i;
  }
}

// A second round shows that the first left nothing behind: the base must be back under the visual
// before it can be borrowed again, and the high texture must replace the battle one anew.
TEST_F(RevivePreview, EachOfferShowsTheMechAgainAfterTheLastGaveItBack) {
  Make(true);
  for (int offer = 0; offer < 2; ++offer) {
    SCOPED_TRACE(offer);
    DieAndOffer();
    EXPECT_EQ(visual->Base->Parent(), panel->Placement.Get());
    EXPECT_EQ(Worn(), highTexture);
    ASSERT_TRUE(rig.Driver.Press(HudPath("RevivePanel/Inner/Close")));
    rig.tw.AdvanceSeconds(0.8);
    EXPECT_EQ(visual->Base->Parent(), &visual->Owner());
    // The battle brings the pawn back for the next death.
    pawn->Owner().SetActive(true);
    // Undoes the earlier damage of 100000, so the next round's identical hit kills the pawn again.
    pawn->Health->DeltaHP(100000, 0);
    rig.tw.Step();
  }
  EXPECT_EQ(exits, 2);
}

struct NothingCase {
  const char* Label;
  bool bHighTexture;
  bool bWithMech;
};

// RevivePreview already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RevivePreviewNothing : public RevivePreview, public testing::WithParamInterface<NothingCase> {};

// Covers the two conditions that rule out a preview: no full-resolution texture in the set-up, or
// a pawn with no mech. In both, the fires stay off and the close button still ends the offer with
// one exit.
TEST_P(RevivePreviewNothing, ShowsNothingAndTheOfferStillWorks) {
  const NothingCase& c = GetParam();
  Make(c.bHighTexture, c.bWithMech);
  DieAndOffer();
  if (visual != nullptr) {
    EXPECT_EQ(visual->Base->Parent(), &visual->Owner()) << "nothing borrowed";
    EXPECT_EQ(Worn(), battleTexture);
  }
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(Fire(i)->ActiveSelf()) << i;
  ASSERT_TRUE(rig.Driver.Press(HudPath("RevivePanel/Inner/Close")));
  rig.tw.AdvanceSeconds(0.8);
  EXPECT_EQ(exits, 1);
  if (visual != nullptr) {
    EXPECT_EQ(visual->Base->Parent(), &visual->Owner());
  }
}

// The labels contain spaces, which GoogleTest does not accept in test names, so they pass through
// CaseName first.
INSTANTIATE_TEST_SUITE_P(Preview, RevivePreviewNothing,
                         testing::Values(NothingCase{"no full resolution skin", false, true},
                                         NothingCase{"pawn without a mech", true, false}),
                         [](const testing::TestParamInfo<NothingCase>& p) { return qvtest::CaseName(p.param.Label); });

}  // namespace
