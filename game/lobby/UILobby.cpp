/*
 * Connects the lobby's screens, widgets and effects through references that are checked before
 * use, so a lobby lacking one of them skips that step or logs it. Opening and closing the wardrobe
 * are mirrored sequences guarded by bWardrobeOpen and the panel's animation flags. Panels made
 * from templates go through Spawn, which finishes later and hands the panel to a callback; the
 * callbacks therefore carry copies of their data. Notices use the same path until the list is
 * full, after which the oldest one is filled again. Reward effects are temporary UI elements
 * created under the hub.
 */
#include "game/lobby/UILobby.h"

#include <algorithm>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UIShowHideElement.h"
#include "game/lobby/AdErrorPanel.h"
#include "game/lobby/LobbyCamera.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/LootboxPanel.h"
#include "game/lobby/NewRewardPanel.h"
#include "game/lobby/OpenedBoxPanel.h"
#include "game/lobby/ResVFX.h"
#include "game/lobby/UILobbyRess.h"
#include "game/lobby/sales/SalesPanel.h"
#include "game/lobby/sales/UISalesButton.h"
#include "game/lobby/UILootBoxes.h"
#include "game/lobby/UIChooseModeButton.h"
#include "game/lobby/UIUserPanel.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/wardrobe/UIDavudStats.h"

namespace QV {

namespace {

void ShowPanel(const engine::Ref<HBPlugin::Panel>& panel, const char* what, const engine::Object* context) {
  if (HBPlugin::Panel* p = panel.Get()) {
    p->Show();
  } else {
    engine::Log::Info(std::string("UILobby: no ") + what + " in this lobby", context);
  }
}

}  // namespace

// Looks at direct children only, so an element deeper in the tree takes no part in Show and Hide.
void UILobby::Awake() {
  ShowHideElems.clear();
  for (size_t i = 0; i < Owner().ChildCount(); ++i) {
    if (auto* element = Owner().Child(i)->GetComponent<HBPlugin::UIShowHideElement>()) ShowHideElems.emplace_back(element);
  }
}

// The hub's object is activated before its elements are told to show. Passing false leaves the
// currency bar and the tap hint as they are; it does not hide them.
void UILobby::Show(bool bShowRess) {
  Owner().SetActive(true);
  for (auto& e : ShowHideElems) {
    if (HBPlugin::UIShowHideElement* element = e.Get()) element->Show(false);
  }
  if (bShowRess) {
    if (UILobbyRess* bar = LobbyRess.Get()) bar->Owner().SetActive(true);
    if (engine::GameObject* hint = TapHint.Get()) hint->SetActive(true);
  }
}

// Slides the elements out but leaves the hub's own object active, so the hub can go on working
// while another screen covers it.
void UILobby::Hide(bool bHideRess) {
  for (auto& e : ShowHideElems) {
    if (HBPlugin::UIShowHideElement* element = e.Get()) element->Hide(false);
  }
  if (bHideRess) {
    if (UILobbyRess* bar = LobbyRess.Get()) bar->Owner().SetActive(false);
    if (engine::GameObject* hint = TapHint.Get()) hint->SetActive(false);
  }
}

void UILobby::OpenHeroInventory() {
  HBPlugin::Panel* wardrobe = WardrobePanel.Get();
  if (bWardrobeOpen || (LobbyGameMode::Exist() && LobbyGameMode::I()->bMatchSearching)) return;
  // Besides an open wardrobe and a running search, a panel still animating refuses the call, so a
  // quick tap after closing cannot start the opening in the middle of the closing animation.
  if (wardrobe != nullptr && (wardrobe->IsShowingAnim || wardrobe->IsClosingAnim)) return;
  if (wardrobe == nullptr) {
    engine::Log::Info("UILobby: no wardrobe in this lobby", this);
    return;
  }
  // Set only after the missing-panel check; otherwise the flag would stay on, since
  // CloseHeroInventory returns early without a panel.
  bWardrobeOpen = true;
  if (LobbyCamera* cam = LCam.Get()) cam->ShowForInventory();
  wardrobe->Show();
  if (engine::GameObject* b = BottomButtons.Get()) b->SetActive(false);
  // false keeps the currency bar on screen over the wardrobe.
  Hide(false);
  if (UIDavudStats* stats = DavudStats.Get()) stats->Show();
  LobbyWidgets::PlaySound("MechSelect");
}

void UILobby::CloseHeroInventory() {
  HBPlugin::Panel* wardrobe = WardrobePanel.Get();
  // The call is dropped, not queued, while the panel animates; the wardrobe stays open and the
  // caller has to ask again.
  if (!bWardrobeOpen || wardrobe == nullptr || wardrobe->IsShowingAnim || wardrobe->IsClosingAnim) return;
  bWardrobeOpen = false;
  if (LobbyCamera* cam = LCam.Get()) cam->ShowForMenu();
  wardrobe->Close();
  if (engine::GameObject* b = BottomButtons.Get()) b->SetActive(true);
  // true also switches on the bar and the tap hint, whatever state they were in before the
  // wardrobe opened.
  Show(true);
  if (UIDavudStats* stats = DavudStats.Get()) stats->Hide();
  LobbyWidgets::PlaySound("MechSelect");
}

void UILobby::OnSettingsClick() { ShowPanel(SettingsPanel, "settings panel", this); }
void UILobby::ShowRoadmap() { ShowPanel(RatingRoadmap, "rating road", this); }
void UILobby::ShowGameModePanel() { ShowPanel(GameModePanel, "game-mode panel", this); }
void UILobby::ShowArcadePanel() { ShowPanel(ArcadePanel, "arcade panel", this); }
void UILobby::ShowTasksPanel() { ShowPanel(TasksPanel, "tasks panel", this); }

void UILobby::OnUpperRessClick() {
  ShowPanel(ShopPanel, "shop panel", this);
  if (UILobbyRess* bar = LobbyRess.Get()) {
    if (engine::GameObject* n = bar->Notification.Get()) n->SetActive(false);
  }
}

void UILobby::ShowSalesPopupIfNeeded() {
  UISalesButton* button = SalesButton.Get();
  // The routine runs on the button, not on the hub, and is started only while the button is active
  // in the hierarchy.
  if (button != nullptr && button->Owner().ActiveInHierarchy()) button->StartRoutine(button->ShowPopUpIfNeeded());
}

void UILobby::OpenSalesPanel(const HBPlugin::FSaleData& Sale, double SecondsLeft, int ActiveCount) {
  if (SalesPanel* panel = SalesOfferPanel.Get()) {
    panel->ShowSale(Sale, &Owner(), SecondsLeft, ActiveCount);
  } else {
    engine::Log::Info("UILobby: no sale offer panel in this lobby", this);
  }
}

void UILobby::SetStats(Davud::Mech* ActiveMech) {
  if (UIDavudStats* stats = DavudStats.Get()) stats->UpdateDavudStats(ActiveMech);
}

// With 3 the label reads "3" and its parent is switched on; with 0 or less the old text stays,
// hidden along with the parent.
void UILobby::SetCanUpgradeAmount(int CanUpgradeAmount) {
  engine::Text* label = CanUpgradeLabel.Get();
  if (label == nullptr) return;
  if (CanUpgradeAmount > 0) label->SetText(std::to_string(CanUpgradeAmount));
  if (engine::GameObject* parent = label->Owner().Parent()) parent->SetActive(CanUpgradeAmount > 0);
}

void UILobby::SetNotification(int CanUpgradeAmount) {
  if (UIUserPanel* user = UserPanel.Get()) user->SetNotification(CanUpgradeAmount);
}

void UILobby::SetChooseModeButton(ECombatMode Mode, const glm::vec4& Color) {
  if (UIChooseModeButton* button = ChooseModeButton.Get()) button->UpdateImage(Mode, Color);
}

void UILobby::OnNewGameModeCheckedOut(ECombatMode Mode) {
  // The mode is passed as the one to leave out, so its badge goes even if its "looked at"
  // preference has not been stored yet.
  if (UIChooseModeButton* button = ChooseModeButton.Get()) button->RefreshNewGMIndication(static_cast<int>(Mode));
}

void UILobby::ShowCombatReward() {
  if (UILootBoxes* boxes = UIBoxes.Get()) boxes->ShowCombatReward();
}

void UILobby::ShowOpenedBoxReward(const HBPlugin::FLootBox& Box, const std::vector<HBPlugin::Item>& Reward) {
  // Box and Reward are captured by value because the panel may arrive after the caller's
  // references have ended.
  Spawn(OpenedBoxPanelRef, [Box, Reward](HBPlugin::Panel* panel) {
    if (auto* opened = dynamic_cast<OpenedBoxPanel*>(panel)) opened->Init(Box, Reward);
  });
}

void UILobby::ShowNewRewardPanel(const std::vector<HBPlugin::Item>& Reward) {
  Spawn(NewRewardPanelRef, [Reward](HBPlugin::Panel* panel) {
    if (auto* p = dynamic_cast<NewRewardPanel*>(panel)) p->Init(Reward);
  });
}

void UILobby::ShowNewChapterPanel() {
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  // Checked up front so that a lobby without this template logs the reason instead of requesting
  // an instance.
  if (!registry.HasTemplate(NewChapterPanelRef)) {
    engine::Log::Info("UILobby: no new-chapter panel in this lobby", this);
    return;
  }
  Spawn(NewChapterPanelRef, [](HBPlugin::Panel* panel) {
    if (panel != nullptr) panel->Show();
  });
}

void UILobby::ShowBuyLootboxPanel(const HBPlugin::FLootBox& Box, const HBPlugin::Item& Cost,
                                  std::function<void(int)> BuyLootboxAction) {
  Spawn(LootboxPanelRef, [Box, Cost, BuyLootboxAction](HBPlugin::Panel* panel) {
    if (auto* p = dynamic_cast<LootboxPanel*>(panel)) p->InitForShop(Box, Cost, BuyLootboxAction);
  });
}

void UILobby::ShowAdErrorPanel(std::function<void(bool)> Callback, const std::string& Placement) {
  Spawn(AdErrorPanelRef, [Callback, Placement](HBPlugin::Panel* panel) {
    if (auto* p = dynamic_cast<AdErrorPanel*>(panel)) p->Init(Callback, Placement);
  });
}

void UILobby::InitToast(InfoPanel& toast, HBPlugin::InfoPanelType Type, int Seconds, const std::string& Text,
                        const std::string& Effect) {
  // A non-empty Effect decides the form of the notice, and Type, Seconds and Text are then
  // ignored. That is why ShowEffectPanel can pass placeholder values for them.
  if (Effect.empty()) {
    toast.Init(Type, Seconds, Text);
  } else {
    toast.ShowEffectDescription(Effect);
  }
}

void UILobby::QueueToast(HBPlugin::InfoPanelType Type, int Seconds, const std::string& Text, const std::string& Effect) {
  // References to destroyed notices are dropped first, so they do not count towards the limit and
  // the front entry taken below can be dereferenced.
  std::erase_if(InfoPanels, [](const engine::Ref<InfoPanel>& p) { return !p; });
  if (static_cast<int>(InfoPanels.size()) >= kMaxInfoPanels) {
    // The deque runs from oldest to newest. With A, B and C in it, a new notice refills A, draws
    // it last among its siblings and leaves B, C, A, so B is the next to be reused.
    engine::Ref<InfoPanel> oldest = InfoPanels.front();
    InfoPanels.pop_front();
    InitToast(*oldest, Type, Seconds, Text, Effect);
    oldest->Owner().SetAsLastSibling();
    InfoPanels.push_back(oldest);
    return;
  }
  ++toastsSpawning_;
  engine::Ref<UILobby> self(this);
  Spawn(InfoPanelRef, [self, Type, Seconds, Text, Effect](HBPlugin::Panel* panel) {
    // The hub may have been destroyed while the template was loading, so it is reached through the
    // reference and not through a captured this.
    UILobby* hub = self.Get();
    if (hub == nullptr) return;
    --hub->toastsSpawning_;
    auto* toast = dynamic_cast<InfoPanel*>(panel);
    if (toast == nullptr) return;
    hub->InitToast(*toast, Type, Seconds, Text, Effect);
    hub->InfoPanels.emplace_back(toast);
  });
}

void UILobby::ShowInfoPanel(HBPlugin::InfoPanelType Type, int Seconds, const std::string& LocaledText) {
  QueueToast(Type, Seconds, LocaledText, "");
}

void UILobby::ShowEffectPanel(const std::string& Effect) { QueueToast(HBPlugin::InfoPanelType::NO_ADS, -1, "", Effect); }

// The callback runs only when the hub still exists and the new object has a Panel component, so it
// never receives null. A failed spawn is silent: callers must not rely on the callback to learn
// about it.
void UILobby::Spawn(const std::string& Ref, PanelCallback Callback) {
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  engine::GameObject* parent = UIPanels.Get() != nullptr ? UIPanels.Get() : &Owner();
  engine::AssetHandle<engine::GameObject> handle = registry.InstantiateAsync(Ref, parent);
  engine::Ref<UILobby> self(this);
  handle.OnCompleted(this, [self, Callback](const engine::AssetHandle<engine::GameObject>& done) {
    UILobby* hub = self.Get();
    engine::GameObject* object = const_cast<engine::GameObject*>(done.Result());
    if (hub == nullptr || object == nullptr) return;
    HBPlugin::Panel* panel = object->GetComponent<HBPlugin::Panel>();
    if (panel == nullptr) return;
    // Listed before the callback runs, so a callback that despawns the panel finds it in the list.
    hub->SpawnedInstances.emplace_back(panel);
    if (Callback) Callback(panel);
  });
}

void UILobby::Despawn(HBPlugin::Panel* P) {
  if (P == nullptr) return;
  // Entries whose panel is already gone are removed in the same pass. This has to come before the
  // release, while P can still be compared with live entries.
  std::erase_if(SpawnedInstances, [P](const engine::Ref<HBPlugin::Panel>& p) { return !p || p.Get() == P; });
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  // An object the registry does not release as its own instance is destroyed directly.
  if (!registry.ReleaseInstance(&P->Owner())) engine::Destroy(&P->Owner());
}

void UILobby::DespawnAll() {
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  for (const engine::Ref<HBPlugin::Panel>& p : SpawnedInstances) {
    if (HBPlugin::Panel* panel = p.Get()) {
      if (!registry.ReleaseInstance(&panel->Owner())) engine::Destroy(&panel->Owner());
    }
  }
  // Cleared only after the loop, because the loop walks this same list.
  SpawnedInstances.clear();
}

void UILobby::SetResVFX(const std::vector<engine::Ref<UIResView>>& ResList) {
  for (const engine::Ref<UIResView>& v : ResList) {
    UIResView* view = v.Get();
    // A view that is gone or holds no item is skipped; the others each start their own flight and
    // sound.
    if (view == nullptr || !view->GetItem()) continue;
    SetResVFXForItem(view->Owner().GetTransform().Position(), *view->GetItem(), nullptr);
  }
}

void UILobby::SetResVFXForItem(const glm::vec3& StartPos, const HBPlugin::Item& ItemToFly, engine::GameObject* Destination) {
  engine::GameObject* object = engine::UI::CreateElement("ResVFX", &Owner());
  object->GetTransform().SetPosition(StartPos);
  if (Destination == nullptr) {
    // Used only when the caller names no target: "HARD" and "SOFT" fly to their own targets, and
    // any other UID goes to the rating target.
    Destination = ItemToFly.UID == "HARD" ? HardT.Get() : ItemToFly.UID == "SOFT" ? SoftT.Get() : RatingT.Get();
  }
  object->AddComponent<ResVFX>()->Init(ItemToFly, Destination, LobbyRess.Get());
  LobbyWidgets::PlaySound("Coins");
}

void UILobby::SetCardsVFX(const std::vector<engine::Ref<engine::GameObject>>& CardsList) {
  // Read once before the loop and copied into the callbacks, so the cards share one end point even
  // if the target moves during the flight. Without a card target they fly to the hub itself.
  const glm::vec3 dest = FactoryT ? FactoryT->GetTransform().Position() : Owner().GetTransform().Position();
  for (const engine::Ref<engine::GameObject>& c : CardsList) {
    engine::GameObject* card = c.Get();
    if (card == nullptr) continue;
    engine::GameObject* copy = engine::UI::CreateElement("CardVFX", &Owner());
    copy->AddComponent<engine::Image>()->SetRaycastTarget(false);
    engine::Transform& t = copy->GetTransform();
    t.SetPosition(card->GetTransform().Position());
    // Read after the world position is set, so it is that same place in the hub's local space,
    // which DOLocalMove below works in.
    const glm::vec3 local = t.LocalPosition();
    engine::Ref<engine::GameObject> ref(copy);
    engine::DOScale(t, 1.5f, 0.3f);
    // The card grows at once, while its vertical drift waits 0.08 s and takes 0.3 s. The path then
    // lasts 0.5 s, so a card lives about 0.88 s. The random offset keeps the cards from moving in
    // step.
    engine::DOLocalMove(t, {local.x, local.y + engine::Random::Range(-50.0f, 150.0f), 0.0f}, 0.3f)
        .SetDelay(0.08f)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([ref, dest] {
          engine::GameObject* o = ref.Get();
          if (o == nullptr) return;
          const glm::vec3 from = o->GetTransform().Position();
          // The middle point is raised to bend the path into an arc: from (0, 0, 0) to (400, 200,
          // 0) it is (200, 250, 0).
          const glm::vec3 mid = (from + dest) * 0.5f + glm::vec3(0.0f, 150.0f, 0.0f);
          engine::DOScale(o->GetTransform(), 0.05f, 0.5f);
          engine::DOPath(o->GetTransform(), {from, mid, dest}, 0.5f).OnComplete([ref] {
            // The copy belongs to this effect alone and is destroyed on landing; the reference
            // covers the case where it went earlier, for instance with the hub.
            if (engine::GameObject* g = ref.Get()) engine::Destroy(g);
          });
        });
  }
}

}  // namespace QV
