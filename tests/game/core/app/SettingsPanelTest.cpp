/*
 * Opens the settings panel in a lobby or an arena scene and checks its buttons, its vibration
 * switch and leaving a battle. Both scenes run the same Build, so a difference in the panel comes
 * from the scene it finds itself in. Open loads the scene, which builds the panel inactive, and
 * then activates it. Tests therefore set haptics and similar state before calling Open.
 */
#include "game/core/app/SettingsPanel.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "framework/utils/VibroController.h"
#include "game/combat/modes/QuickMatchGameMode.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"
#include "support/TestWorld.h"

namespace {

class SettingsPanelTest : public ::testing::Test {
 protected:
  SettingsPanelTest() {
    for (const char* scene : {"Lobby", "Arena_1"}) {
      tw_.World().RegisterScene(scene, [this](engine::World&) { Build(); });
    }
    haptics_ = std::make_shared<engine::FakeHaptics>();
    engine::Platform::SetHaptics(haptics_);
    // The pulse helper keeps static state, so the last test's pulse time could otherwise hold back
    // a pulse in this one.
    HBPlugin::VibroController::Reset();
  }
  ~SettingsPanelTest() override { engine::Platform::SetHaptics(nullptr); }

  void Build() {
    engine::GameObject* root = &engine::UI::CreateCanvas("Canvas")->Owner();
    engine::GameObject* object = engine::UI::CreateElement("Settings", root);
    // Keeps the panel from waking before its references are set below; Open activates it when they
    // are complete.
    object->SetActive(false);
    panel_ = object->AddComponent<QV::SettingsPanel>();
    auto child = [&](const char* name) { return engine::UI::CreateElement(name, object); };
    panel_->ExitButton = engine::Ref<engine::GameObject>(child("Exit"));
    panel_->PrivacyButton = engine::Ref<engine::GameObject>(child("Privacy"));
    panel_->TermsButton = engine::Ref<engine::GameObject>(child("Terms"));
    panel_->Version = engine::Ref<engine::Text>(child("Version")->AddComponent<engine::Text>());
    panel_->VibroImage = engine::Ref<engine::Image>(child("Vibro")->AddComponent<engine::Image>());
  }

  // A failed ASSERT returns from this helper only, not from the calling test. Loading has already
  // run Build when it returns, so panel_ is the new scene's panel.
  void Open(const char* scene) {
    ASSERT_TRUE(tw_.World().LoadScene(scene));
    panel_->Owner().SetActive(true);
  }

  qvtest::TestWorld tw_;
  std::shared_ptr<engine::FakeHaptics> haptics_;
  // Owned by the scene and replaced on each load, so a pointer kept from before an Open must not
  // be used afterwards.
  QV::SettingsPanel* panel_ = nullptr;
};

TEST_F(SettingsPanelTest, LobbyShowsLinksAndBattleShowsExit) {
  struct Case {
    const char* Scene;
    bool Exit;
  };
  for (const Case& c : {Case{"Lobby", false}, Case{"Arena_1", true}}) {
    SCOPED_TRACE(c.Scene);
    Open(c.Scene);
    EXPECT_EQ(panel_->ExitButton->ActiveSelf(), c.Exit);
    EXPECT_EQ(panel_->PrivacyButton->ActiveSelf(), !c.Exit);
    EXPECT_EQ(panel_->TermsButton->ActiveSelf(), !c.Exit);
    // Position 0 means the text starts with "v."; the version after it is left open.
    EXPECT_EQ(panel_->Version->GetText().rfind("v.", 0), 0u);
  }
}

TEST_F(SettingsPanelTest, VibrationSwitchPulsesLightlyAndIsStored) {
  // Set before opening, since the panel takes its switch position from the haptics state when it
  // opens.
  haptics_->SetEnabled(false);
  Open("Lobby");
  EXPECT_FALSE(panel_->bVibroOn);
  EXPECT_EQ(panel_->VibroImage->GetTransform().LocalPosition().x, QV::SettingsPanel::kKnobOffX);

  // The pulse helper allows one pulse a quarter second from the start of the run.
  tw_.AdvanceSeconds(0.3);
  panel_->OnVibroClick();
  // The fallback is the opposite of the expected value, here and after the second click, so a
  // preference that was never written fails the check.
  EXPECT_EQ(engine::Prefs::GetInt(QV::QVGameInstance::kVibrationPref, 0), 1);
  EXPECT_TRUE(haptics_->Enabled());
  EXPECT_EQ(haptics_->Pulses(), std::vector<engine::IHaptics::HapticStrength>{engine::IHaptics::HapticStrength::Light});
  EXPECT_EQ(panel_->VibroImage->GetTransform().LocalPosition().x, QV::SettingsPanel::kKnobOnX);
  EXPECT_EQ(panel_->VibroImage->Color(), panel_->Colors[1]);

  panel_->OnVibroClick();
  EXPECT_EQ(engine::Prefs::GetInt(QV::QVGameInstance::kVibrationPref, 1), 0);
  EXPECT_FALSE(haptics_->Enabled());
}

TEST_F(SettingsPanelTest, ExitWithoutABattleOnlyCloses) {
  Open("Arena_1");
  // An arena scene alone is not a battle: without a game mode there is nothing to end, and the
  // click just logs that.
  panel_->OnExitClick();
  EXPECT_TRUE(tw_.Log().Contains("no battle game mode to leave"));
}

TEST_F(SettingsPanelTest, ExitInABattleLeavesItAsALoss) {
  Open("Arena_1");
  QV::QuickMatchCombatSettingsSO settings;
  auto* gm = engine::GameObject::Create("GameMode")->AddComponent<QV::QuickMatchGameMode>();
  gm->CSettings = &settings;
  // The mode has to begin before its state is changed by hand.
  ASSERT_TRUE(tw_.StepUntil([&] { return gm->HasBegun(); }, 10));
  gm->CState.bRunning = true;  // the battle runs (its participants do not matter here)
  std::vector<QV::CombatResult> results;
  gm->EventOnCombatEnded.Add(gm, "test", [&](const QV::CombatResult& r) { results.push_back(r); });
  // Leaving stops the battle at once, but the result is announced later, so time is advanced
  // before the list is read. Exactly one result must arrive, a loss with place 100.
  panel_->OnExitClick();
  EXPECT_FALSE(gm->CState.bRunning);
  tw_.AdvanceSeconds(1.3);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].Result, QV::CombatResult::EResult::LOSE);
  EXPECT_EQ(results[0].PlayerStats.Place, 100);
  EXPECT_FALSE(tw_.Log().Contains("no battle game mode to leave"));
}

}  // namespace
