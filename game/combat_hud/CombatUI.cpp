/*
 * Drives the battle screen from the calls of the game mode. Set-up starts a once-a-second clock
 * routine and fills the counters; a death then updates the feed, the counters and the streak in
 * that order. The revive offer hides the controls layer and gives the panel a callback that
 * restores it, and the end of the match switches the fight's object off and stops the routines.
 * The small shop arrives asynchronously, so a flag and a reference together keep it to one at a
 * time.
 */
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
#include "game/combat_hud/UISmallShopPanel.h"
#include "game/core/app/SettingsPanel.h"
#include "game/lobby/AdErrorPanel.h"

namespace QV {

void CombatUI::Start() {
  if (engine::Button* menu = MenuButton.Get()) menu->OnClick.Add(this, &CombatUI::OnMenuClick);
}

void CombatUI::OnMenuClick() {
  engine::GameObject* fight = InCombatUI.Get();
  // OnCombatEnd switches this object off, which is what makes the menu button dead after the
  // match. An unset reference does not block the menu.
  if (fight != nullptr && !fight->ActiveSelf()) return;
  if (SettingsPanel* popup = SettingsPopup.Get()) popup->Show();
}

AdErrorPanel* CombatUI::ShowAdErrorPanel(std::function<void(bool)> Callback, const std::string& Placement) {
  if (!AdErrorPanelTemplate.Build) return nullptr;
  engine::GameObject* made = engine::AssetRegistry::Of(GetWorld()).Instantiate(AdErrorPanelTemplate, &Owner());
  AdErrorPanel* panel = made != nullptr ? made->GetComponent<AdErrorPanel>() : nullptr;
  if (panel == nullptr) {
    // An instance without the panel component is of no use, so it is destroyed rather than left
    // under the root.
    if (made != nullptr) engine::Destroy(made);
    return nullptr;
  }
  panel->Init(std::move(Callback), Placement);
  return panel;
}

void CombatUI::OnCombatInitComplete(const CombatState& CState) {
  TimerTime = 0;
  // The old routine must stop before a new one starts, or two of them would advance TimerTime and
  // the clock would run at double speed.
  StopRoutine(clock_);
  clock_ = StartRoutine(ClockRoutine());
  RefreshStats(CState);
}

// Writes the time, then counts up, so during the wait TimerTime is already one ahead of the text:
// 0 is written, TimerTime becomes 1, and 1 is written a second later. Setting TimerTime negative
// from outside ends the routine at its next check.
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
    // Without a killing pawn the feed gets null as the killer, while the streak below still
    // receives KillerID.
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
    // Record 0 is the player's own. Without it the label keeps its last text instead of falling to
    // zero.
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
  // The panel holds this callback for later, so it captures a reference that can turn null instead
  // of a bare pointer to this screen.
  engine::Ref<CombatUI> self(this);
  panel->Init(Cost, std::move(ReviveCallback), std::move(ExitCallback), [self] {
    if (CombatUI* ui = self.Get()) ui->ShowCombatUI();
  });
}

// Changes only the group's settings and leaves the object active. ShowCombatUI sets the same three
// values back, so a setting added here needs its counterpart there.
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
  // The end screen takes the result before the fight's views are switched off by the other
  // overload.
  if (UICombatEnd* end = UICombatEndRef.Get()) end->Init(Result, Mode, ElapsedSeconds, std::move(PerfLevels));
  OnCombatEnd();
}

void CombatUI::OnCombatEnd() {
  if (engine::GameObject* fight = InCombatUI.Get()) fight->SetActive(false);
  if (SettingsPanel* popup = SettingsPopup.Get()) popup->Owner().SetActive(false);
  StopAllRoutines();
  // Clearing the handle as well keeps IsClockRunning from reporting a clock that has been stopped.
  clock_ = {};
}

bool CombatUI::ShowSmallShopPanel(std::function<void(bool)> CloseCallback) {
  // The flag covers the time between the request and the arrival, when smallShop_ is not yet set.
  // A shop that is already closing does not block a new one.
  if (bShopOnItsWay_ || (smallShop_ && !smallShop_->IsClosing())) {
    engine::Log::Info("CombatUI: the small shop is already open", this);
    return false;
  }
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  if (UISmallShopPanelRef.empty() || !registry.HasTemplate(UISmallShopPanelRef)) {
    engine::Log::Error("CombatUI: no small shop template '" + UISmallShopPanelRef + "'", this);
    return false;
  }
  // Set before the request, so that even a completion that runs at once finds it set and clears
  // it; set afterwards, it would stay on and refuse later shops.
  bShopOnItsWay_ = true;
  engine::AssetHandle<engine::GameObject> handle = registry.InstantiateAsync(UISmallShopPanelRef, &Owner());
  engine::Ref<CombatUI> self(this);
  handle.OnCompleted(this, [self, callback = std::move(CloseCallback)](const engine::AssetHandle<engine::GameObject>& done) {
    CombatUI* ui = self.Get();
    if (ui == nullptr) return;
    ui->bShopOnItsWay_ = false;
    auto* made = const_cast<engine::GameObject*>(done.Result());
    UISmallShopPanel* shop = made != nullptr ? made->GetComponent<UISmallShopPanel>() : nullptr;
    if (shop == nullptr) {
      engine::Log::Error("CombatUI: the small shop did not arrive", ui);
      if (made != nullptr) engine::AssetRegistry::Of(ui->GetWorld()).ReleaseInstance(made);
      if (callback) callback(false);
      return;
    }
    // Stored before Init, so SmallShop already returns the new shop to code that runs during its
    // initialisation.
    ui->smallShop_ = engine::Ref<UISmallShopPanel>(shop);
    shop->Init(callback);
  });
  return true;
}

void CombatUI::CloseSmallShopPanel() {
  // Uses the shop's own close handler, so closing from code and by button take the same path.
  if (UISmallShopPanel* shop = smallShop_.Get()) shop->OnCloseClick();
}

}  // namespace QV
