/*
 * Feeds the loot-box controller's slots to the slot views and turns taps into controller calls.
 * Init subscribes to the updates and draws once; after that RefreshBoxes hands the views their
 * boxes, together with a click callback. A tap comes back through BoxActionButtonClickCallback,
 * which shows a notice or the popup, or goes on to BoxAction.
 */
#include "game/lobby/UILootBoxes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/lootbox/LootBoxController.h"
#include "game/core/app/QVGameInstance.h"
#include "game/lobby/CombatRewardAnimation.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LootboxPanel.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UILootBox.h"

namespace QV {

using EState = HBPlugin::FLootBox::EState;

void UILootBoxes::Start() { Init(); }

void UILootBoxes::Init() {
  // The flag is set before the controller is looked up, so a second call neither subscribes twice
  // nor repeats a failed lookup.
  if (bInitialised) return;
  bInitialised = true;
  if (QVGameInstance::Exist()) Controller = QVGameInstance::I()->LBController;
  HBPlugin::LootBoxController* c = Controller.Get();
  if (c == nullptr) {
    engine::Log::Error("LootBox UI is not initialized!", this);
    return;
  }
  c->EventOnUpdate.Add(this, &UILootBoxes::RefreshBoxes);
  // The event only reports later changes, so the present slots are drawn here.
  RefreshBoxes(c->PlayerBoxes);
}

void UILootBoxes::OnDestroy() {
  if (HBPlugin::LootBoxController* c = Controller.Get()) c->EventOnUpdate.Remove(this, &UILootBoxes::RefreshBoxes);
}

void UILootBoxes::RefreshBoxes(const HBPlugin::FLootBoxStore& PlayerBoxes) {
  if (UIBoxes.empty()) {
    engine::Log::Error("Dynamically changins slots count is not supported yet!", this);
    return;
  }
  engine::Ref<UILootBoxes> self(this);
  for (size_t i = 0; i < UIBoxes.size(); ++i) {
    UILootBox* view = UIBoxes[i].Get();
    if (view == nullptr) continue;
    // A view past the end of the store is drawn as a free slot: with 3 stored slots, view 3 gets
    // null.
    const HBPlugin::FLootBox* box =
        i < PlayerBoxes.Slots.size() && PlayerBoxes.Slots[i] ? &*PlayerBoxes.Slots[i] : nullptr;
    view->Refresh(box, static_cast<int>(i), [self](const HBPlugin::FLootBox& b, int index) {
      if (UILootBoxes* row = self.Get()) row->BoxActionButtonClickCallback(b, index);
    });
  }
}

void UILootBoxes::ShowCombatReward() {
  // May be called before Start has run; the animation needs views that already show their boxes.
  Init();
  if (CombatRewardAnimation* anim = CRAnim.Get()) anim->Init(UIBoxes);
}

void UILootBoxes::BoxActionButtonClickCallback(const HBPlugin::FLootBox& MyBox, int Index) {
  if (MyBox.IsEmpty()) return;
  if (MyBox.IsSupply() && MyBox.State != EState::READY_TO_OPEN) {
    if (LobbyGameMode::Exist()) {
      if (UILobby* hub = LobbyGameMode::I()->UILobby.Get()) {
        // The time left is the difference of the two amounts: 600 wanted and 200 reached gives
        // 400.
        hub->ShowInfoPanel(HBPlugin::InfoPanelType::COMING_SOON,
                           MyBox.OpenConditions.MaxAmount - MyBox.OpenConditions.Amount, "");
      }
    }
    return;
  }
  if (MyBox.State != EState::READY_TO_OPEN && MyBox.State != EState::NEW) {
    if (QV::LootboxPanel* panel = LootboxPanel.Get()) panel->Init(MyBox, Index);
    return;
  }
  BoxAction(Index);
}

void UILootBoxes::BoxAction(int Index) {
  HBPlugin::LootBoxController* c = Controller.Get();
  if (c == nullptr) return;
  // The box is read again from the controller, because the copy held by the view may be older than
  // the slot.
  const HBPlugin::FLootBox* box = c->GetMyBox(Index);
  if (box == nullptr) return;
  // Only the two states a tap acts on: a stale view of an unlocking box must not speed it up.
  if (box->State == EState::NEW) {
    c->SetIdle(Index);
  } else if (box->State == EState::READY_TO_OPEN) {
    c->OpenSlot(Index);
  }
}

}  // namespace QV
