/*
 * Runs a popup that sells one thing at a time and reports the outcome to whoever opened it.
 * ShowHeals and ShowSkills both feed Open, which parks the offer while the popup is still closing
 * and otherwise resets the flags and fills the popup. Payment, a watched advertisement or a
 * refusal ends in Answer, where bAnswered_ keeps the callback to one run. While the shop or an
 * advertisement is out, the two waiting flags hold further taps off, and offerId_ tells replies
 * meant for an earlier offer from those for the current one.
 */
#include "game/combat_hud/SupplyPointInfoPanel.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/combat_hud/CombatUI.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UIResView.h"

namespace QV {

namespace {

// Null without a game instance or a user. It is looked up afresh on each call, so callers must
// check the result.
Inventory* PlayerInventory() {
  if (!QVGameInstance::Exist()) return nullptr;
  User* user = QVGameInstance::I()->Usr.Get();
  return user != nullptr ? user->Inv.get() : nullptr;
}

}  // namespace

void SupplyPointInfoPanel::Start() {
  PopupPanel::Start();
  if (engine::Button* b = BuyButton.Get()) b->OnClick.Add(this, &SupplyPointInfoPanel::OnBuyClick);
  if (engine::Button* b = AdButton.Get()) b->OnClick.Add(this, &SupplyPointInfoPanel::OnAdClick);
  if (engine::Button* b = CloseB.Get()) b->OnClick.Add(this, &SupplyPointInfoPanel::OnCloseClick);
}

void SupplyPointInfoPanel::ShowHeals(OnPanelClosed Callback, const HBPlugin::Item& Cost) {
  Open(Offer{true, false, Cost, std::move(Callback)});
}

void SupplyPointInfoPanel::ShowSkills(int, OnPanelClosed Callback, const HBPlugin::Item& Cost, bool bMoreSkills) {
  Open(Offer{false, bMoreSkills, Cost, std::move(Callback)});
}

void SupplyPointInfoPanel::Open(Offer Next) {
  if (!bAnswered_) {
    // One offer at a time: the one still open is turned down first, so each hears once.
    engine::Log::Warning("SupplyPointInfoPanel: a new offer while one is open; the open one is turned down", this);
    // This starts a close, so if that close is still running below, Next is parked rather than
    // shown at once.
    Decline();
  }
  if (IsClosing()) {
    // Showing is refused while the close runs; the offer opens as soon as it has finished.
    if (pending_ && pending_->Callback) pending_->Callback(false, pending_->bHeal);
    // One offer can wait at most. If B is parked while A closes and C then arrives, B hears false
    // and C takes its place.
    pending_ = std::move(Next);
    return;
  }
  // Shop and advertisement callbacks carry the id they were started with, so one begun for offer 3
  // does nothing once offer 4 is open.
  ++offerId_;
  HardCost = Next.Cost;
  bHeal = Next.bHeal;
  OnPanelClosedCallback = std::move(Next.Callback);
  bAnswered_ = false;
  bWaitingForAd_ = false;
  bWaitingForShop_ = false;
  Show();
  // Decline leaves the content locked and the popup is reused, so each offer has to unlock it
  // again.
  SetContentTaps(true);

  // Decided once per opening; an advertisement that finishes loading later does not bring the
  // button up for this offer.
  if (engine::Button* ad = AdButton.Get()) {
    ad->Owner().SetActive(Advorix::AdsManager::HasLoadedAd(Advorix::AdsManager::EAdType::REWARDED));
  }
  if (UIResView* price = HardCostView.Get()) price->SetBoth(&HardCost, false);
  RefreshBalance();
  if (engine::Text* title = Title.Get()) title->SetText(HBPlugin::Locale::GetText(bHeal ? "SID_HEAL" : "SID_TRAIN"));
  if (engine::Text* description = Description.Get()) {
    const char* sid = bHeal ? "SID_HP_RESTORE" : Next.bMoreSkills ? "SID_ADD_MORE_SKILLS" : "SID_ADD_SKILL";
    description->SetText(HBPlugin::Locale::GetText(sid));
  }
}

// Without an inventory the price colour and the balance stay as they were; an inventory with no
// hard-currency entry shows 0.
void SupplyPointInfoPanel::RefreshBalance() {
  const Inventory* inventory = PlayerInventory();
  if (inventory == nullptr) return;
  if (UIResView* price = HardCostView.Get()) {
    const bool bAffordable = inventory->HasItem(HardCost.UID, HardCost.Amount, "Resource");
    price->SetTextColor(bAffordable ? kAffordable : kTooDear);
  }
  const HBPlugin::Item* hard = inventory->AllItems.Get("Resource", Inventory::kHard);
  WriteOwned(hard != nullptr ? hard->Amount : 0);
}

void SupplyPointInfoPanel::WriteOwned(int32_t Amount) {
  if (engine::Text* owned = OwnedHardLabel.Get()) {
    // The number is joined straight to the translated text, so any space between them must come
    // from the translation.
    owned->SetText(HBPlugin::Locale::GetText("SID_YOU_HAVE") + std::to_string(Amount));
  }
}

void SupplyPointInfoPanel::SetContentTaps(bool bTaps) {
  if (engine::CanvasGroup* group = CGroup.Get()) group->SetInteractable(bTaps);
}

void SupplyPointInfoPanel::OnBuyClick() {
  if (bAnswered_ || bWaitingForAd_ || bWaitingForShop_) return;
  Inventory* inventory = PlayerInventory();
  if (inventory == nullptr) return;
  HBPlugin::Item remained;
  if (inventory->PayItem(HardCost, remained)) {
    Answer(true);
    Close();
    return;
  }
  // Short of the price: the small shop over the offer, whose content waits until it is closed.
  CombatUI* root = HudRoot.Get();
  if (root == nullptr) {
    engine::Log::Warning("SupplyPointInfoPanel: no HUD root to open the small shop", this);
    return;
  }
  // All three steps come before the shop is asked for, because OnShopClosed ignores a report that
  // finds bWaitingForShop_ unset.
  Subscribe(true);
  SetContentTaps(false);
  bWaitingForShop_ = true;
  engine::Ref<SupplyPointInfoPanel> self(this);
  const unsigned id = offerId_;
  const bool bOpening = root->ShowSmallShopPanel([self, id](bool bBought) {
    SupplyPointInfoPanel* panel = self.Get();
    if (panel != nullptr && panel->offerId_ == id) panel->OnShopClosed(bBought);
  });
  // A refused shop is treated as one closed at once, which undoes the subscription, the lock and
  // the flag. Had the callback already run, the cleared flag makes this call do nothing.
  if (!bOpening) OnShopClosed(false);
}

// Whether something was bought makes no difference here: the balance is read again either way, and
// the offer waits for another press of Buy.
void SupplyPointInfoPanel::OnShopClosed(bool) {
  if (!bWaitingForShop_) return;
  bWaitingForShop_ = false;
  Subscribe(false);
  RefreshBalance();
  if (!bAnswered_) SetContentTaps(true);
}

void SupplyPointInfoPanel::Subscribe(bool bOn) {
  if (bOn) {
    // Removing first keeps a repeated call from registering the handler twice, which would run it
    // twice per change.
    Subscribe(false);
    if (Inventory* inventory = PlayerInventory()) {
      inventory->EventOnResChange.Add(this, &SupplyPointInfoPanel::OnResChange);
      subscribed_ = inventory;
    }
    return;
  }
  // The inventory may have gone with the profile; only the one still in use is told.
  if (subscribed_ != nullptr && subscribed_ == PlayerInventory()) {
    subscribed_->EventOnResChange.Remove(this, &SupplyPointInfoPanel::OnResChange);
  }
  subscribed_ = nullptr;
}

void SupplyPointInfoPanel::OnResChange(HBPlugin::Item& Changed, int32_t, bool) {
  // The balance shown is the hard currency's; the shop's own price (soft currency) changes too.
  if (Changed.UID != Inventory::kHard) return;
  RefreshBalance();
  // Written last, so the amount carried by the event replaces the one RefreshBalance has just
  // read.
  WriteOwned(Changed.Amount);
}

void SupplyPointInfoPanel::OnAdClick() {
  if (bAnswered_ || bWaitingForAd_ || bWaitingForShop_) return;
  SetContentTaps(false);
  // Set before the request, since OnAdFinished drops any result that arrives while the flag is
  // unset.
  bWaitingForAd_ = true;
  engine::Ref<SupplyPointInfoPanel> self(this);
  const unsigned id = offerId_;
  const auto code = Advorix::AdsManager::ShowRewarded(
      &Owner(),
      [self, id](bool bSuccess) {
        if (SupplyPointInfoPanel* panel = self.Get()) panel->OnAdFinished(id, bSuccess);
      },
      std::string(kPlacementPrefix) + (bHeal ? "heal" : "skill"));
  if (code != Advorix::AdsManager::EResultCode::OK) {
    // Nothing will call back: the offer goes on as it was.
    bWaitingForAd_ = false;
    SetContentTaps(true);
  }
}

void SupplyPointInfoPanel::OnAdFinished(unsigned OfferId, bool bSuccess) {
  // Decline clears the flag, so an advertisement that ends after its offer was turned down grants
  // nothing, even if no newer offer has changed the id.
  if (OfferId != offerId_ || !bWaitingForAd_) return;
  bWaitingForAd_ = false;
  SetContentTaps(true);
  if (bAnswered_) return;
  if (!bSuccess) {
    // Not watched to the end: nothing earned, and the offer stays open to buy or close.
    return;
  }
  Answer(true);
  Close();
}

void SupplyPointInfoPanel::OnCloseClick() {
  // These waits block only the player's tap; Decline itself also works while the shop or an
  // advertisement is out.
  if (bAnswered_ || bWaitingForAd_ || bWaitingForShop_) return;
  Decline();
}

void SupplyPointInfoPanel::Decline() {
  if (bAnswered_) return;
  if (bWaitingForShop_) {
    // The shop opened for this offer goes with it.
    if (CombatUI* root = HudRoot.Get()) root->CloseSmallShopPanel();
  }
  bWaitingForAd_ = false;
  bWaitingForShop_ = false;
  Subscribe(false);
  // Closing the shop can report back through OnShopClosed, which unlocks the content while the
  // offer is unanswered. The lock therefore has to come after it.
  SetContentTaps(false);
  // The close starts before the opener hears, so an offer made from inside the callback can be
  // parked by Open and shown after the close.
  Close();
  Answer(false);
}

void SupplyPointInfoPanel::Answer(bool bSuccess) {
  if (bAnswered_) return;
  bAnswered_ = true;
  Subscribe(false);
  // The flag is set and the callback taken out before it runs. A callback that opens another offer
  // then finds this one answered, and its new callback is not wiped by the reset below.
  const OnPanelClosed callback = std::move(OnPanelClosedCallback);
  OnPanelClosedCallback = nullptr;
  if (callback) callback(bSuccess, bHeal);
}

void SupplyPointInfoPanel::OnCloseFinish() {
  // The base class finishes the close first; if the popup still counted as closing, Open would
  // park the offer again instead of showing it.
  PopupPanel::OnCloseFinish();
  if (!pending_) return;
  Offer next = std::move(*pending_);
  // Emptied before Open, which reads pending_ and may fill it again.
  pending_.reset();
  Open(std::move(next));
}

void SupplyPointInfoPanel::OnDestroy() {
  Subscribe(false);
  PopupPanel::OnDestroy();
}

// HudRoot is not set here. Until the owner sets it, pressing Buy without enough currency only logs
// a warning.
SupplyPointInfoPanel* SupplyPointInfoPanel::Build(engine::GameObject* Root) {
  namespace W = LobbyWidgets;
  using W::R;
  engine::GameObject* object = W::Element("SupplyPanel", Root, {0, 0}, {1, 1});
  auto* panel = object->AddComponent<SupplyPointInfoPanel>();
  // Kept by the HUD root and shown again for every offer.
  panel->DeleteOnClose = false;
  panel->Background = R(W::Dimmer("Background", object, 0.0f)->GetComponent<engine::Image>());
  engine::GameObject* inner = W::Element("Inner", object, {0.3f, 0.2f}, {0.7f, 0.85f});
  panel->InnerCGroup = R(inner->AddComponent<engine::CanvasGroup>());
  panel->ScalableRect = R(&engine::RectTransform::Of(*inner));
  inner->AddComponent<engine::Image>()->SetColor({0.1f, 0.12f, 0.18f, 1.0f});
  engine::GameObject* content = W::Element("Content", inner, {0, 0}, {1, 1});
  // A group of its own, apart from InnerCGroup, so locking the offer's taps leaves that other
  // group's settings alone.
  panel->CGroup = R(content->AddComponent<engine::CanvasGroup>());
  panel->Title = R(W::Label("Title", content, {0.05f, 0.85f}, {0.95f, 0.97f}));
  panel->Description = R(W::Label("Description", content, {0.05f, 0.6f}, {0.95f, 0.82f}));
  panel->OwnedHardLabel = R(W::Label("Owned", content, {0.05f, 0.45f}, {0.95f, 0.55f}));
  engine::Button* buy = W::Button("Buy", content, {0.08f, 0.2f}, {0.48f, 0.38f});
  auto* cost = buy->Owner().AddComponent<UIResView>();
  // The price is written into the button's own label, so the child made by W::Button has to keep
  // the name Label.
  cost->ResAmount = R(buy->Owner().FindChild("Label")->GetComponent<engine::Text>());
  panel->BuyButton = R(buy);
  panel->HardCostView = R(cost);
  panel->AdButton = R(W::Button("Ad", content, {0.52f, 0.2f}, {0.92f, 0.38f}, "SID_WATCH_AD"));
  panel->CloseB = R(W::Button("Close", content, {0.3f, 0.03f}, {0.7f, 0.15f}, "SID_NO_THANKS"));
  object->SetActive(false);
  return panel;
}

}  // namespace QV
