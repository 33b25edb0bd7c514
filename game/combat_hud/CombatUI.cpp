#include "game/combat_hud/CombatUI.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/utils/TimerFormat.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/state/CombatState.h"
#include "game/combat/state/FCombatPlayer.h"
#include "game/combat_hud/KillStreak.h"
#include "game/combat_hud/RevivePanel.h"
#include "game/combat_hud/UICombatEnd.h"
#include "game/combat_hud/UICombatEvents.h"
#include "game/core/app/SettingsPanel.h"
#include "game/lobby/AdErrorPanel.h"

namespace QV {

void CombatUI::Start() {
  if (engine::Button* menu = MenuButton.Get()) menu->OnClick.Add(this, &CombatUI::OnMenuClick);
}

void CombatUI::OnMenuClick() {
  engine::GameObject* fight = InCombatUI.Get();
  if (fight != nullptr && !fight->ActiveSelf()) return;
  if (SettingsPanel* popup = SettingsPopup.Get()) popup->Show();
}

AdErrorPanel* CombatUI::ShowAdErrorPanel(std::function<void(bool)> Callback, const std::string& Placement) {
  if (!AdErrorPanelTemplate.Build) return nullptr;
  engine::GameObject* made = engine::AssetRegistry::Of(GetWorld()).Instantiate(AdErrorPanelTemplate, &Owner());
  AdErrorPanel* panel = made != nullptr ? made->GetComponent<AdErrorPanel>() : nullptr;
  if (panel == nullptr) {
    if (made != nullptr) engine::Destroy(made);
    return nullptr;
  }
  panel->Init(std::move(Callback), Placement);
  return panel;
}

void CombatUI::OnCombatInitComplete(const CombatState& CState) {
  TimerTime = 0;
  StopRoutine(clock_);
  clock_ = StartRoutine(ClockRoutine());
  RefreshStats(CState);
}

engine::Routine CombatUI::ClockRoutine() {
  while (TimerTime >= 0) {
    if (engine::Text* text = TimerText.Get()) text->SetText(HBPlugin::TimerFormat::TimeWithoutLocale(TimerTime));
    ++TimerTime;
    co_await engine::WaitSeconds{1.0f};
  }
}

void CombatUI::HandleKill(const CombatState& CState, const FCombatPlayer& DeadHero, CombatPawn* Killer,
                          int KillerID) {
  if (UICombatEvents* feed = UICombatEventsRef.Get()) {
    feed->AddEventEntry(DeadHero, Killer != nullptr ? &Killer->FCPlayer : nullptr);
  }
  RefreshStats(CState);
  if (KillStreak* streak = KillStreakRef.Get()) streak->TrySetNewStreak(&CState, KillerID);
}

void CombatUI::AddStreakEventEntry(CombatPawn* Hero, const std::string& Text, const glm::vec4& Colour) {
  if (UICombatEvents* feed = UICombatEventsRef.Get()) {
    feed->AddStreakEntry(Hero != nullptr ? &Hero->FCPlayer : nullptr, Text, Colour);
  }
}

void CombatUI::RefreshStats(const CombatState& CState) {
  if (engine::Text* kills = KillsStatLabel.Get()) {
    if (const CombatPlayerStatistics* player = CState.CStatistics.Find(0)) kills->SetText(std::to_string(player->Kills));
  }
  if (engine::Text* left = LeftStatLabel.Get()) left->SetText(std::to_string(CState.RemainedPlayersCount()));
}

void CombatUI::ShowRevivePanel(const HBPlugin::Item& Cost, std::function<void()> ReviveCallback,
                               std::function<void()> ExitCallback) {
  HideCombatUI();
  RevivePanel* panel = RevivePanelRef.Get();
  if (panel == nullptr) {
    // Nothing to offer with: the player gives up at once rather than waiting for ever.
    engine::Log::Error("CombatUI: no revive panel", this);
    ShowCombatUI();
    if (ExitCallback) ExitCallback();
    return;
  }
  engine::Ref<CombatUI> self(this);
  panel->Init(Cost, std::move(ReviveCallback), std::move(ExitCallback), [self] {
    if (CombatUI* ui = self.Get()) ui->ShowCombatUI();
  });
}

void CombatUI::HideCombatUI() {
  if (engine::CanvasGroup* group = OverlayGroup.Get()) {
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
    group->SetAlpha(0.0f);
  }
}

void CombatUI::ShowCombatUI() {
  if (engine::CanvasGroup* group = OverlayGroup.Get()) {
    group->SetInteractable(true);
    group->SetBlocksRaycasts(true);
    group->SetAlpha(1.0f);
  }
}

void CombatUI::OnCombatEnd(const CombatResult& Result, ECombatMode Mode, float ElapsedSeconds,
                          std::vector<HBPlugin::AProgress::Level> PerfLevels) {
  if (UICombatEnd* end = UICombatEndRef.Get()) end->Init(Result, Mode, ElapsedSeconds, std::move(PerfLevels));
  OnCombatEnd();
}

void CombatUI::OnCombatEnd() {
  if (engine::GameObject* fight = InCombatUI.Get()) fight->SetActive(false);
  if (SettingsPanel* popup = SettingsPopup.Get()) popup->Owner().SetActive(false);
  StopAllRoutines();
  clock_ = {};
}

}  // namespace QV
