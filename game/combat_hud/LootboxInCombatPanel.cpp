/*
 * Builds and runs the popup that offers one battle loot box for an advertisement, for hard
 * currency or, with a slot, for later. Template creates the widgets, Start connects the buttons,
 * and Init resets the state, prices the box and starts the timed effects. Both ways of opening
 * lock the content, try to open the box, then either set bAdsWatched and Close or unlock the
 * content for another try. Busy, bPaying_ and bClosedReported_ keep clicks from overlapping, and
 * Close passes bAdsWatched to the owner once.
 */
#include "game/combat_hud/LootboxInCombatPanel.h"

#include <cmath>
#include <limits>
#include <utility>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/utils/TimerFormat.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Assets.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UIResView.h"

namespace QV {

namespace {

constexpr const char* kAttentionInvoke = "HardCostAttention";
// Together with the panel pointer this tag identifies the wallet subscription, so WatchWallet must
// add and remove with the same pair.
constexpr const char* kWalletTag = "LootboxInCombatOwnedHard";

// Null without a game instance or a user. It is looked up afresh at each use, so callers check the
// result each time.
Inventory* Wallet() {
  if (!QVGameInstance::Exist()) return nullptr;
  User* user = QVGameInstance::I()->Usr.Get();
  return user != nullptr ? user->Inv.get() : nullptr;
}

HBPlugin::LootBoxController* Boxes() {
  return QVGameInstance::Exist() ? QVGameInstance::I()->LBController.Get() : nullptr;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool bShown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(bShown);
}

}  // namespace

engine::Template LootboxInCombatPanel::Template() {
  namespace W = LobbyWidgets;
  using W::R;
  return engine::Template{kAddress, "LootboxInCombat", [](engine::GameObject& root) {
    engine::RectTransform& rect = engine::RectTransform::Of(root);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto* panel = root.AddComponent<LootboxInCombatPanel>();
    panel->DeleteOnClose = true;
    panel->Background = R(W::Dimmer("Background", &root, 0.0f)->GetComponent<engine::Image>());
    engine::Button* beside = W::Button("Beside", &root, {0.0f, 0.0f}, {0.25f, 1.0f});
    // The image is fully transparent but stays in place as the area that takes the tap.
    beside->Owner().GetComponent<engine::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    panel->CloseOverlayButton = R(beside);

    engine::GameObject* window = W::Element("Window", &root, {0.3f, 0.1f}, {0.7f, 0.92f});
    auto* content = window->AddComponent<engine::CanvasGroup>();
    // One canvas group serves as both InnerCGroup and CGroup. It covers the window but not Beside,
    // which hangs from the root, so locking the content does not lock the overlay button;
    // OnOverlayClick has to check Busy itself.
    panel->InnerCGroup = R(content);
    panel->CGroup = R(content);
    panel->ScalableRect = R(&engine::RectTransform::Of(*window));
    window->AddComponent<engine::Image>()->SetColor({0.1f, 0.12f, 0.18f, 1.0f});
    panel->PanelTitle = R(W::Label("Title", window, {0.05f, 0.87f}, {0.95f, 0.97f}));
    // The picture sits in a holder of its own because Init moves and tilts the parent of MainImage
    // when no slot was free.
    engine::GameObject* holder = W::Element("BoxHolder", window, {0.3f, 0.52f}, {0.7f, 0.86f});
    engine::Image* box = W::Element("Box", holder, {0.0f, 0.0f}, {1.0f, 1.0f})->AddComponent<engine::Image>();
    box->SetRaycastTarget(false);
    panel->MainImage = R(box);
    panel->TimerText = R(W::Label("Timer", window, {0.3f, 0.45f}, {0.7f, 0.51f}));
    engine::GameObject* full = &W::Label("FullSlots", window, {0.05f, 0.45f}, {0.95f, 0.51f}, "SID_SLOTS_FULL")->Owner();
    full->SetActive(false);
    panel->FullSlots = R(full);

    engine::Button* ads = W::Button("Ads", window, {0.05f, 0.26f}, {0.48f, 0.42f}, "SID_OPEN_FOR_AD");
    // The panel keeps the button's image so that Init can tint it. Start finds the button again on
    // the same object, so the two components must stay together.
    panel->AdButton = R(ads->Owner().GetComponent<engine::Image>());
    engine::GameObject* noAds = &W::Label("NoAds", &ads->Owner(), {0.0f, -0.45f}, {1.0f, 0.0f}, "SID_NO_ADS")->Owner();
    noAds->SetActive(false);
    panel->NoAdsText = R(noAds);

    engine::Button* hard = W::Button("Hard", window, {0.52f, 0.26f}, {0.95f, 0.42f}, "SID_OPEN_NOW");
    panel->HardCostButton = R(hard);
    panel->HardCostResView = R(W::ResView("Price", &hard->Owner(), {0.1f, -0.45f}, {0.9f, 0.0f}));
    auto* attention = hard->Owner().AddComponent<engine::Animator>();
    // Disabled here and again in Init; the delayed call in Init is what switches it on.
    attention->SetEnabled(false);
    panel->HardCostAnimator = R(attention);
    panel->OwnedHardLabel = R(W::Label("Owned", window, {0.52f, 0.14f}, {0.95f, 0.2f}));

    engine::GameObject* choice = W::Element("Choice", window, {0.05f, 0.02f}, {0.95f, 0.12f});
    auto* choiceGroup = choice->AddComponent<engine::CanvasGroup>();
    choiceGroup->SetAlpha(0.0f);
    panel->LaterLoseItCG = R(choiceGroup);
    engine::Button* lose = W::Button("LoseIt", choice, {0.25f, 0.0f}, {0.75f, 1.0f}, "SID_LOSE_IT");
    panel->LoseItButton = R(&lose->Owner());
    panel->LoseItText = R(lose->Owner().FindChild("Label"));
    // LoseIt and Later share the same area. Both start hidden, and Init shows exactly one of them
    // depending on the slot.
    lose->Owner().SetActive(false);
    engine::GameObject* later = &W::Label("Later", choice, {0.0f, 0.0f}, {1.0f, 1.0f}, "SID_KEEP_FOR_LATER")->Owner();
    later->SetActive(false);
    panel->LaterText = R(later);
  }};
}

int32_t LootboxInCombatPanel::HardPriceFor(int32_t Seconds, float SecondsPerCoin, float Coeff) {
  const double price = static_cast<double>(PriceFor(Seconds, SecondsPerCoin)) *
                       (std::isfinite(Coeff) && Coeff > 0.0f ? static_cast<double>(Coeff) : 0.0);
  // Casting a double outside the int32_t range is undefined behaviour, so larger prices stop at
  // the maximum.
  if (!(price < static_cast<double>(std::numeric_limits<int32_t>::max()))) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(price);
}

void LootboxInCombatPanel::Start() {
  LootboxPanel::Start();
  if (engine::Image* face = AdButton.Get()) {
    if (auto* button = face->Owner().GetComponent<engine::Button>()) button->OnClick.Add(this, &LootboxInCombatPanel::OnAdClick);
  }
  if (engine::Button* b = HardCostButton.Get()) b->OnClick.Add(this, &LootboxInCombatPanel::OnHardCostClick);
  if (engine::GameObject* lose = LoseItButton.Get()) {
    if (auto* button = lose->GetComponent<engine::Button>()) button->OnClick.Add(this, &LootboxInCombatPanel::OnNoClick);
  }
  if (engine::Button* b = CloseOverlayButton.Get()) b->OnClick.Add(this, &LootboxInCombatPanel::OnOverlayClick);
}

// Every per-offer flag is reset first, because Close and the click handlers act on them. The box
// must then be found in the catalogue before anything is priced or shown.
void LootboxInCombatPanel::Init(const std::string& Box, int BoxIndexToSet, std::function<void(bool)> OnClosed) {
  BoxUID = Box;
  // Any negative index becomes -1, and from here on BoxIndex >= 0 means that the box sits in a
  // slot.
  BoxIndex = BoxIndexToSet < 0 ? -1 : BoxIndexToSet;
  OnLootboxPanelClosed = std::move(OnClosed);
  bAdsWatched = false;
  bClosedReported_ = false;
  bAdRunning_ = false;
  bShopOpen_ = false;
  bPaying_ = false;
  Index = BoxIndex;

  // The sprite may arrive after the panel is gone, so the callback holds a weakly checked
  // reference to the image and not the panel itself.
  engine::Ref<engine::Image> image = MainImage;
  Assets::LoadSpriteByName(
      "LootBox", BoxUID,
      [image](std::shared_ptr<const engine::Sprite> sprite) {
        if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(std::move(sprite));
      },
      this);

  // Only a box the catalogue knows can be offered: there is nothing else to price or open.
  if (const HBPlugin::FLootBox* known = Configs::GetBox(BoxUID)) {
    // The panel keeps its own copy. Later clicks compare its UID with the box in the slot, and an
    // empty box_ makes them do nothing.
    box_ = HBPlugin::FLootBox::CopyOf(known);
  } else {
    box_.reset();
    engine::Log::Error("LootboxInCombatPanel: no box \"" + BoxUID + "\" in the catalogue; nothing is offered", this);
    // bAdsWatched was cleared above, so the owner is told false.
    Close();
    return;
  }
  MyBox = *box_;
  const int32_t unlockSeconds = box_->OpenConditions.MaxAmount;
  SecondsInGemsCoeff = Configs::GetSecInGemCoeff();
  // This one item is what the button shows, what HasItem checks and what is paid, so the price
  // shown and the price charged cannot differ.
  HardCost = HBPlugin::Item("Resource", Inventory::kHard, HardPriceFor(unlockSeconds, SecondsInGemsCoeff, HardCostCoeff), 0);
  if (UIResView* price = HardCostResView.Get()) price->SetAmount(HardCost.Amount, false);
  RefreshOwnedHard();

  if (engine::Text* title = PanelTitle.Get()) title->SetText(HBPlugin::Locale::GetText("SID_" + BoxUID));
  SetContentInteractable(true);
  Show();

  // Without a slot the player sees the full-slots notice and LoseIt; with one, the Later text and
  // the unlock time.
  const bool bSlot = BoxIndex >= 0;
  SetShown(FullSlots, !bSlot);
  SetShown(LoseItButton, !bSlot);
  SetShown(LoseItText, !bSlot);
  SetShown(LaterText, bSlot);
  if (!bSlot) {
    if (engine::Image* main = MainImage.Get()) {
      if (engine::GameObject* holder = main->Owner().Parent()) {
        holder->GetTransform().SetLocalPosition(glm::vec3(320.0f, 31.0f, 0.0f));
        holder->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 12.431f));
      }
    }
  } else if (engine::Text* timer = TimerText.Get()) {
    // Keeps at most the first three characters of the formatted time; a shorter text stays whole.
    timer->SetText(HBPlugin::TimerFormat::ShortTime(unlockSeconds).substr(0, 3));
  }

  // The overlay button stays off until the choice has faded in, so a stray tap during the first
  // 2.3 seconds (2.0 delay plus 0.3 fade) cannot dismiss the offer.
  if (engine::Button* overlay = CloseOverlayButton.Get()) overlay->SetEnabled(false);
  if (engine::CanvasGroup* choice = LaterLoseItCG.Get()) {
    // A fade left from an earlier Init would otherwise run against the new one on the same group.
    engine::Tweens::Kill(choice);
    choice->SetAlpha(0.0f);
    choice->SetInteractable(false);
    engine::Ref<LootboxInCombatPanel> self(this);
    engine::DOFade(choice, 1.0f, kChoiceFadeSeconds).SetDelay(kChoiceDelaySeconds).OnComplete([self] {
      LootboxInCombatPanel* panel = self.Get();
      if (panel == nullptr) return;
      if (engine::CanvasGroup* group = panel->LaterLoseItCG.Get()) group->SetInteractable(true);
      // Only a box with a slot gets the overlay button back; without one it stays disabled, and
      // OnOverlayClick refuses as well.
      if (panel->BoxIndex >= 0) {
        if (engine::Button* overlay = panel->CloseOverlayButton.Get()) overlay->SetEnabled(true);
      }
    });
  }

  if (engine::Animator* attention = HardCostAnimator.Get()) attention->SetEnabled(false);
  const bool bAdLoaded = Advorix::AdsManager::HasLoadedAd(Advorix::AdsManager::EAdType::REWARDED);
  SetShown(NoAdsText, !bAdLoaded);
  // The grey face is only a sign. The button is not disabled, and OnAdClick deals with a refusal
  // through the result code.
  if (engine::Image* face = AdButton.Get()) face->SetColor(bAdLoaded ? glm::vec4(1.0f) : glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  // The attention animation starts one second later, and only when an advertisement is loaded. It
  // is scheduled with Invoke so that OnCloseFinish can cancel it.
  if (bAdLoaded) {
    engine::Ref<engine::Animator> attention = HardCostAnimator;
    Invoke(kAttentionInvoke, kAttentionDelaySeconds, [attention] {
      if (engine::Animator* a = attention.Get()) a->SetEnabled(true);
    });
  }
}

// Whoever opened the box must set bAdsWatched before calling this, since its value is read here
// and reported only once. The wallet subscription is dropped before the callback runs, so the
// owner's code no longer triggers refreshes of this panel.
void LootboxInCombatPanel::Close() {
  if (IsClosingAnim) return;
  LootboxPanel::Close();
  if (bClosedReported_) return;
  bClosedReported_ = true;
  WatchWallet(false);
  if (OnLootboxPanelClosed) OnLootboxPanelClosed(bAdsWatched);
}

void LootboxInCombatPanel::OnNoClick() {
  if (Busy() || bClosedReported_) return;
  Close();
}

void LootboxInCombatPanel::OnOverlayClick() {
  // With every slot full the box would be lost: only "let it go" gives it up.
  if (BoxIndex < 0 || Busy() || bClosedReported_) return;
  Close();
}

void LootboxInCombatPanel::SetContentInteractable(bool bInteractable) {
  if (engine::CanvasGroup* group = CGroup.Get()) group->SetInteractable(bInteractable);
}

// ---- the advertisement

void LootboxInCombatPanel::OnAdClick() {
  if (Busy() || bClosedReported_ || !box_) return;
  SetContentInteractable(false);
  // Set before the call, because OnAdFinished ignores any result that comes while the flag is
  // down.
  bAdRunning_ = true;
  // The advertisement can outlast the panel, so the callback checks the reference before using it.
  engine::Ref<LootboxInCombatPanel> self(this);
  const auto code = Advorix::AdsManager::ShowRewarded(
      &Owner(),
      [self](bool bSuccess) {
        if (LootboxInCombatPanel* panel = self.Get()) panel->OnAdFinished(bSuccess);
      },
      kCombatAdPlacement);
  // On a refusal the flag goes down again, so a late result would be ignored, and the buttons come
  // back.
  if (code != Advorix::AdsManager::EResultCode::OK) {
    bAdRunning_ = false;
    SetContentInteractable(true);
  }
}

void LootboxInCombatPanel::OnAdFinished(bool bSuccess) {
  if (!bAdRunning_) return;
  bAdRunning_ = false;
  // The box is opened only after a reward. If opening fails, bAdsWatched stays false and the popup
  // remains usable.
  if (bSuccess && OpenWithAdvertisement()) {
    bAdsWatched = true;
    Close();
    return;
  }
  // No reward: the box is still on offer.
  if (!bSuccess) engine::Log::Info("LootboxInCombatPanel: the advertisement gave no reward; the box stays on offer", this);
  SetContentInteractable(true);
}

// Returns true only when the box was handed over for opening. A box in a slot goes through
// OpenSlot; a box without one is built from the catalogue and opened directly.
bool LootboxInCombatPanel::OpenWithAdvertisement() {
  HBPlugin::LootBoxController* boxes = Boxes();
  if (boxes == nullptr || !box_) {
    engine::Log::Error("LootboxInCombatPanel: no loot-box controller to open the box", this);
    return false;
  }
  if (BoxIndex >= 0) {
    // The slot may have changed since Init, so its box is compared by UID before it is opened;
    // otherwise a different box could be used up.
    const HBPlugin::FLootBox* inSlot = boxes->GetMyBox(BoxIndex);
    if (inSlot == nullptr || inSlot->UID != box_->UID) {
      engine::Log::Error("LootboxInCombatPanel: slot " + std::to_string(BoxIndex) + " no longer holds the box", this);
      return false;
    }
    return boxes->OpenSlot(BoxIndex);
  }
  std::optional<HBPlugin::FLootBox> ready = Configs::GetBoxToOpen(BoxUID);
  // OpenBox gives this method no result to act on, so whether the rewards can be given is asked
  // beforehand.
  if (!ready || !boxes->CanGiveRewards(*ready)) {
    engine::Log::Error("LootboxInCombatPanel: the box \"" + BoxUID + "\" cannot be opened", this);
    return false;
  }
  boxes->OpenBox(*ready, 1);
  return true;
}

// ---- hard currency

void LootboxInCombatPanel::OnHardCostClick() {
  // bPaying_ is checked separately because Busy covers only the advertisement and the shop.
  if (!QVGameInstance::Exist() || Busy() || bClosedReported_ || bPaying_ || !box_) return;
  Inventory* wallet = Wallet();
  HBPlugin::LootBoxController* boxes = Boxes();
  if (wallet == nullptr || boxes == nullptr) {
    engine::Log::Error("LootboxInCombatPanel: no inventory or loot-box controller; nothing is paid", this);
    return;
  }
  SetContentInteractable(false);
  // With too little currency nothing is bought here. The shop opens, and the player has to press
  // the button again after it closes.
  if (!wallet->HasItem(&HardCost)) {
    WatchWallet(true);
    // Set before OpenShop runs, because a shop that reports back at once would otherwise be
    // ignored by OnShopClosed.
    bShopOpen_ = true;
    if (OpenShop) {
      engine::Ref<LootboxInCombatPanel> self(this);
      OpenShop([self] {
        if (LootboxInCombatPanel* panel = self.Get()) panel->OnShopClosed();
      });
    } else {
      engine::Log::Warning("LootboxInCombatPanel: not enough hard currency and no shop to open", this);
      // With no shop to wait for, the same method undoes the lock, the flag and the wallet
      // subscription.
      OnShopClosed();
    }
    return;
  }
  // The payment callbacks capture this copy, so the check and the charge use the same amount
  // whatever happens to HardCost meanwhile.
  const HBPlugin::Item price = HardCost;
  HBPlugin::LootBoxController::FOpenNowPayment payment;
  payment.CanPay = [wallet, price] { return wallet->HasItem(&price); };
  payment.Pay = [wallet, price] {
    HBPlugin::Item remained;
    return wallet->PayItem(price, remained);
  };
  // Raised around the controller call so that a click arriving from inside it cannot start a
  // second payment.
  bPaying_ = true;
  bool bOpened = false;
  if (BoxIndex >= 0) {
    const HBPlugin::FLootBox* inSlot = boxes->GetMyBox(BoxIndex);
    if (inSlot != nullptr && inSlot->UID == box_->UID) {
      bOpened = boxes->PayAndOpenSlot(BoxIndex, payment);
    } else {
      engine::Log::Error("LootboxInCombatPanel: slot " + std::to_string(BoxIndex) + " no longer holds the box", this);
    }
  } else if (std::optional<HBPlugin::FLootBox> ready = Configs::GetBoxToOpen(BoxUID)) {
    bOpened = boxes->PayAndOpenBox(*ready, 1, payment);
  }
  bPaying_ = false;
  // The wallet is not being watched on this path, so the owned amount is refreshed by hand,
  // whether or not the box opened.
  RefreshOwnedHard();
  if (bOpened) {
    // Despite its name the flag also stands for a paid opening; Close reports it to the owner.
    bAdsWatched = true;
    Close();
    return;
  }
  SetContentInteractable(true);
}

// Acts only once per opened shop. A second report finds bShopOpen_ down and cannot unlock the
// content while something else has it locked.
void LootboxInCombatPanel::OnShopClosed() {
  if (!bShopOpen_) return;
  bShopOpen_ = false;
  WatchWallet(false);
  RefreshOwnedHard();
  SetContentInteractable(true);
}

// Shows 0 when there is no wallet or the wallet has no entry for hard currency.
void LootboxInCombatPanel::RefreshOwnedHard() {
  engine::Text* owned = OwnedHardLabel.Get();
  if (owned == nullptr) return;
  int32_t amount = 0;
  if (Inventory* wallet = Wallet()) {
    if (const HBPlugin::Item* hard = wallet->GetUserItem("Resource", Inventory::kHard)) amount = hard->Amount;
  }
  owned->SetText(std::to_string(amount));
}

// Repeated calls with the same value change nothing, so Close, OnShopClosed and OnDestroy can all
// switch it off. Without a wallet, switching on leaves the flag down, and switching off only
// clears it.
void LootboxInCombatPanel::WatchWallet(bool bWatch) {
  Inventory* wallet = Wallet();
  if (bWatch == bWatchingWallet_ || wallet == nullptr) {
    if (!bWatch) bWatchingWallet_ = false;
    return;
  }
  if (bWatch) {
    // The handler captures the raw panel pointer, so the subscription must be removed before the
    // panel is destroyed.
    wallet->EventOnResChange.Add(this, kWalletTag, [this](HBPlugin::Item&, int32_t, bool) { RefreshOwnedHard(); });
  } else {
    wallet->EventOnResChange.Remove(this, kWalletTag);
  }
  bWatchingWallet_ = bWatch;
}

// ---- the end

void LootboxInCombatPanel::OnCloseFinish() {
  // The slot popup's own finish releases this instance (DeleteOnClose); it is released once.
  CancelInvoke();
  LootboxPanel::OnCloseFinish();
}

// Covers a panel destroyed without having been closed: the wallet must not keep a handler to it,
// nor the choice a running fade.
void LootboxInCombatPanel::OnDestroy() {
  WatchWallet(false);
  if (engine::CanvasGroup* choice = LaterLoseItCG.Get()) engine::Tweens::Kill(choice);
  LootboxPanel::OnDestroy();
}

}  // namespace QV
