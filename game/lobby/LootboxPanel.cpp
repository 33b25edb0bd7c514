/*
 * Runs the box popup in two modes: Init shows a box lying in a slot, InitForShop shows one on sale
 * with Index at -1. In slot mode MyBox is a copy, renewed by the controller's update event and
 * once a second by the countdown, and SetUpButtons derives the visible buttons, the time left and
 * the price from it. Because that copy can be stale when a button is pressed, the slot handlers
 * look at the controller's current box before they act. In shop mode the purchase itself is left
 * to the callback the caller passes.
 */
#include "game/lobby/LootboxPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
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
#include "game/lobby/InfoPanel.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/UIChestDescription.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UIResView.h"

namespace QV {

using EState = HBPlugin::FLootBox::EState;

namespace {

// Null when the game instance, the user or the inventory does not exist, so callers test one
// pointer instead of three.
Inventory* Inv() {
  if (!QVGameInstance::Exist()) return nullptr;
  User* user = QVGameInstance::I()->Usr.Get();
  return user != nullptr ? user->Inv.get() : nullptr;
}

UILobby* Hub() { return LobbyGameMode::Exist() ? LobbyGameMode::I()->UILobby.Get() : nullptr; }

void SetShown(const engine::Ref<engine::Button>& b, bool shown) {
  if (engine::Button* button = b.Get()) button->Owner().SetActive(shown);
}
void SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
  if (engine::GameObject* object = o.Get()) object->SetActive(shown);
}

}  // namespace

int32_t LootboxPanel::PriceFor(int32_t seconds, float coeff) {
  // Written as a negated comparison so that NaN is caught too; infinity passes the comparison and
  // is caught by the second test.
  if (!(coeff > 0.0f) || !std::isfinite(coeff)) coeff = 1.0f;
  // A finished or overrun timer gives no time left, and so a price of 0 rather than a negative
  // one.
  if (seconds <= 0) return 0;
  // The division in single precision, as the price has always been worked out; the result is
  // held inside the integer range (a tiny coefficient would otherwise overflow the conversion).
  const float price = std::ceil(static_cast<float>(seconds) / coeff);
  // 2147483520 is the largest float below 2^31. Values from there up return the integer maximum,
  // because converting a float outside the int32 range is undefined behaviour.
  if (!(price < 2147483520.0f)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(price);
}

void LootboxPanel::Start() {
  PopupPanel::Start();
  if (engine::Button* b = OpenButton.Get()) b->OnClick.Add(this, &LootboxPanel::OnOpenClick);
  if (engine::Button* b = UnlockButton.Get()) b->OnClick.Add(this, &LootboxPanel::OnUnlockClick);
  if (engine::Button* b = SpeedupButton.Get()) b->OnClick.Add(this, &LootboxPanel::OnAdButtonClick);
  if (engine::Button* b = OpenForHardButton.Get()) b->OnClick.Add(this, &LootboxPanel::OnOpenNowClick);
  if (engine::Button* b = BuyButton.Get()) b->OnClick.Add(this, &LootboxPanel::OnBuyClick);
  if (engine::Button* b = ManyBuyButton.Get()) b->OnClick.Add(this, &LootboxPanel::OnManyBuyClick);
}

void LootboxPanel::Describe() {
  // The callback holds its own Ref instead of the panel, so a sprite that arrives after the image
  // is gone is dropped. A failed load leaves the picture as it was.
  engine::Ref<engine::Image> image = MainImage;
  Assets::LoadSpriteByName("LootBox", MyBox.UID, [image](std::shared_ptr<const engine::Sprite> sprite) {
    if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(std::move(sprite));
  }, this);
  if (engine::Text* t = TitleText.Get()) t->SetText(HBPlugin::Locale::GetText("SID_" + MyBox.UID));
  if (QV::UIChestDescription* d = UIChestDescription.Get()) d->SetDescription(MyBox);
}

void LootboxPanel::Init(const HBPlugin::FLootBox& Box, int Indx) {
  // Drops the subscription of an earlier Init first; otherwise a reused popup would handle each
  // controller update twice.
  Unsubscribe();
  if (QVGameInstance::Exist()) LBController = QVGameInstance::I()->LBController;
  if (HBPlugin::LootBoxController* c = LBController.Get()) {
    c->EventOnUpdate.Add(this, &LootboxPanel::OnControllerUpdate);
    bSubscribed = true;
  }
  MyBox = Box;
  Index = Indx;
  bAdRunning = false;
  Describe();
  if (engine::Text* t = UnlockTime.Get()) t->SetText(HBPlugin::TimerFormat::ShortTime(MyBox.OpenConditions.MaxAmount));
  // Must be read before SetUpButtons, which uses it to work out the price.
  SecondsInGemsCoeff = Configs::GetSecInGemCoeff();
  SetShown(BuyButton, false);
  SetShown(ManyChestButton, false);
  if (engine::CanvasGroup* g = CGroup.Get()) g->SetInteractable(true);
  Show();
  // Runs after Show because it may close the popup again for an empty box, and because it starts
  // the countdown only on an active object.
  SetUpButtons();
  if (UIResView* price = HardPrice.Get()) price->SetAmount(PriceFor(SecondsLeft, SecondsInGemsCoeff), false);
}

// Brings the controls in line with MyBox.State. READY_TO_OPEN shows the open button, OPENING shows
// the speed-up container and the open-for-currency button, and IDLE shows the unlock button and
// the open-for-currency button. It can be called repeatedly, as each controller update does while
// the popup is shown.
void LootboxPanel::SetUpButtons() {
  if (MyBox.IsEmpty()) {
    Close();
    return;
  }
  SetShown(OpenButton, MyBox.State == EState::READY_TO_OPEN);
  SetShown(OpenForHardButton, MyBox.State == EState::IDLE || MyBox.State == EState::OPENING);
  HBPlugin::LootBoxController* c = LBController.Get();
  // The limit only matters to a box that has not been started. Such a box can still be opened at
  // once for currency, since that button was set above without regard to the limit.
  if (MyBox.State == EState::IDLE && c != nullptr && c->OpeningLimitReached()) {
    SetShown(UnlockLocked, true);
    SetShown(SpeedupContainer, false);
    SetShown(UnlockButton, false);
  } else {
    SetShown(UnlockLocked, false);
    SetShown(SpeedupContainer, MyBox.State == EState::OPENING);
    SetShown(UnlockButton, MyBox.State == EState::IDLE);
  }
  // Amount is the time already served: with MaxAmount 10800 and Amount 3600, 7200 seconds are
  // left.
  SecondsLeft = MyBox.OpenConditions.MaxAmount - MyBox.OpenConditions.Amount;
  HardPriceToUnlock = PriceFor(SecondsLeft, SecondsInGemsCoeff);
  if (UIResView* price = HardPrice.Get()) price->SetAmount(HardPriceToUnlock, false);
  if (engine::Button* b = SpeedupButton.Get()) b->SetInteractable(!bAdRunning);
  if (MyBox.State == EState::OPENING) {
    // Each update comes through here, so the running countdown is stopped before a new one starts;
    // otherwise several would write the same label. In the other states the routine ends by its
    // own loop condition.
    StopAllRoutines();
    if (SecondsLeft > 0 && Owner().ActiveInHierarchy()) StartRoutine(CountdownRoutine());
  }
}

// Refreshes the timer and the price once a second while the box is opening. The time left is
// recomputed from the slot's box instead of being counted down here, so a speed-up shows at the
// next step. Changing the buttons when the time is up is left to the controller's update.
engine::Routine LootboxPanel::CountdownRoutine() {
  while (SecondsLeft > 0 && MyBox.State == EState::OPENING) {
    if (engine::Text* t = TimerText.Get()) t->SetText(HBPlugin::TimerFormat::ShortTime(SecondsLeft));
    HardPriceToUnlock = PriceFor(SecondsLeft, SecondsInGemsCoeff);
    if (UIResView* price = HardPrice.Get()) price->SetAmount(HardPriceToUnlock, false);
    co_await engine::WaitSeconds{1.0f};
    if (HBPlugin::LootBoxController* c = LBController.Get()) {
      if (const HBPlugin::FLootBox* live = c->GetMyBox(Index)) MyBox = *live;
    }
    if (!MyBox.IsEmpty()) SecondsLeft = MyBox.OpenConditions.MaxAmount - MyBox.OpenConditions.Amount;
  }
}

void LootboxPanel::OnControllerUpdate(const HBPlugin::FLootBoxStore& Boxes) {
  // A negative Index has to be refused before the cast, which would turn it into a huge size_t.
  if (Index >= 0 && static_cast<size_t>(Index) < Boxes.Slots.size()) {
    MyBox = HBPlugin::FLootBox::CopyOf(Boxes.Slots[static_cast<size_t>(Index)] ? &*Boxes.Slots[static_cast<size_t>(Index)]
                                                                                : nullptr);
  }
  if (engine::CanvasGroup* g = CGroup.Get()) g->SetInteractable(true);
  // A popup that is hidden or already closing is left alone, so its buttons do not change during
  // the animation and Close is not called again.
  if (IsPanelShown && !IsClosingAnim) SetUpButtons();
}

// The box is identified by UID, state and TimeLabel; the label tells apart two boxes of the same
// UID that follow each other in a slot. The served time is not compared because it grows while the
// popup is open, so callers that need it must read it from the returned box.
const HBPlugin::FLootBox* LootboxPanel::SameBoxInSlot() const {
  HBPlugin::LootBoxController* c = LBController.Get();
  const HBPlugin::FLootBox* live = c != nullptr ? c->GetMyBox(Index) : nullptr;
  if (live == nullptr || live->IsEmpty() || live->UID != MyBox.UID || live->State != MyBox.State ||
      live->TimeLabel != MyBox.TimeLabel) {
    return nullptr;
  }
  return live;
}

void LootboxPanel::OnUnlockClick() {
  const HBPlugin::FLootBox* live = SameBoxInSlot();
  if (live == nullptr || live->State != EState::IDLE) {
    engine::Log::Warning("LootboxPanel: the box changed since the popup opened; nothing is started", this);
    return;
  }
  // No null check is needed: SameBoxInSlot returns a box only when the controller exists.
  LBController->StartOpen(Index);
}

void LootboxPanel::OnOpenClick() {
  const HBPlugin::FLootBox* live = SameBoxInSlot();
  if (live == nullptr || live->State != EState::READY_TO_OPEN) return;
  LBController->OpenSlot(Index);
}

void LootboxPanel::OnAdButtonClick() {
  if (bAdRunning) return;
  engine::Button* button = SpeedupButton.Get();
  if (button != nullptr) button->SetInteractable(false);
  // Set before the request, so that OnAdFinished clears it even if the callback runs before
  // ShowRewarded returns.
  bAdRunning = true;
  engine::Ref<LootboxPanel> self(this);
  // The box is copied now because MyBox may be renewed while the advertisement plays; OnAdFinished
  // needs the one the player asked to speed up.
  const HBPlugin::FLootBox asked = MyBox;
  const auto code = Advorix::AdsManager::ShowRewarded(
      &Owner(), [self, asked](bool bSuccess) {
        if (LootboxPanel* panel = self.Get()) panel->OnAdFinished(bSuccess, asked);
      },
      kAdPlacement);
  // A request that was not accepted is undone here, so the player can try again after the notice.
  if (code != Advorix::AdsManager::EResultCode::OK) {
    bAdRunning = false;
    if (UILobby* hub = Hub()) hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_ADS, -1, "");
    if (button != nullptr) button->SetInteractable(true);
  }
}

void LootboxPanel::OnAdFinished(bool bSuccess, HBPlugin::FLootBox AskedFor) {
  bAdRunning = false;
  HBPlugin::LootBoxController* c = LBController.Get();
  if (bSuccess && c != nullptr) {
    const HBPlugin::FLootBox* live = c->GetMyBox(Index);
    // UID and TimeLabel must match the box asked for, and it must still be opening: one that
    // became ready during the advertisement has nothing left to shorten.
    if (live != nullptr && live->UID == AskedFor.UID && live->TimeLabel == AskedFor.TimeLabel &&
        live->State == EState::OPENING) {
      c->SpeedUp(Index, kSpeedUpSeconds);
    } else {
      engine::Log::Warning("LootboxPanel: the slot's box changed during the advertisement; nothing is sped up", this);
    }
  }
  if (engine::Button* b = SpeedupButton.Get()) b->SetInteractable(true);
  // The label is refreshed and punched after a failed advertisement too, from the slot's current
  // box, so it includes any speed-up just made.
  if (c != nullptr) {
    if (const HBPlugin::FLootBox* live = c->GetMyBox(Index)) {
      if (engine::Text* t = TimerText.Get()) {
        t->SetText(HBPlugin::TimerFormat::ShortTime(live->OpenConditions.MaxAmount - live->OpenConditions.Amount));
        // A punch still running is stopped and the scale put back to 1 first; otherwise the new
        // punch would start from a half-scaled label.
        engine::DOKill(t->Owner().GetTransform());
        t->Owner().GetTransform().SetLocalScale(glm::vec3(1.0f));
        engine::DOPunchScale(t->Owner().GetTransform(), glm::vec3(0.3f), 0.5f, 1, 1.0f);
      }
    }
  }
}

void LootboxPanel::OnOpenNowClick() {
  const HBPlugin::FLootBox* live = SameBoxInSlot();
  if (live == nullptr || (live->State != EState::IDLE && live->State != EState::OPENING)) return;
  Inventory* inv = Inv();
  HBPlugin::LootBoxController* c = LBController.Get();
  // Worked out again at the press, since HardPriceToUnlock may be a second old. It is also taken
  // before OpenSlot, after which the slot may no longer hold this box.
  const int32_t price = PriceFor(live->OpenConditions.MaxAmount - live->OpenConditions.Amount, SecondsInGemsCoeff);
  const HBPlugin::Item cost("Resource", Inventory::kHard, price, 0);
  // A player who cannot pay is sent on to the hub's currency handler, with the box untouched.
  if (inv == nullptr || c == nullptr || !inv->HasItem(&cost)) {
    Close();
    if (UILobby* hub = Hub()) hub->OnUpperRessClick();
    return;
  }
  // Open first: a box that does not open costs nothing.
  if (!c->OpenSlot(Index, true)) {
    engine::Log::Error("LootboxPanel: the box could not be opened; nothing is paid", this);
    return;
  }
  HBPlugin::Item remained;
  if (!inv->PayItem(cost, remained)) engine::Log::Error("LootboxPanel: the box opened but its price could not be taken", this);
}

void LootboxPanel::InitForShop(const HBPlugin::FLootBox& Box, const HBPlugin::Item& Cost,
                               std::function<void(int)> BuyLootboxAction) {
  Index = -1;
  MyBox = Box;
  bBought = false;
  Describe();
  BuyCallback = std::move(BuyLootboxAction);
  if (UIResView* price = HardPrice.Get()) price->SetBoth(&Cost, false);
  int32_t owned = 0;
  if (Inventory* inv = Inv()) {
    if (const HBPlugin::Item* stored = inv->GetUserItem(Cost.Type, Cost.UID)) owned = stored->Amount;
  }
  // A box paid otherwise than by an amount (an advertisement, a free one) is sold one at a time.
  int n = 1;
  // With 730 owned and a cost of 100 the quotient is 7, which the cap brings down to 5; the second
  // button then reads x5 and 500. With 50 owned the result is 0, which leaves just the single-box
  // button. That button does not depend on what is owned.
  if (Cost.Amount > 0) {
    n = static_cast<int>(std::floor(static_cast<float>(owned) / static_cast<float>(Cost.Amount)));
    n = std::min(n, kMaxBoxesAtOnce);
  }
  HowManyCanBuy = n;
  SetShown(OpenButton, false);
  SetShown(OpenForHardButton, false);
  SetShown(UnlockButton, false);
  SetShown(UnlockLocked, false);
  SetShown(SpeedupContainer, false);
  SetShown(BuyButton, true);
  if (n > 1) {
    SetShown(ManyChestButton, true);
    if (engine::Text* t = OpenManyChestAmount.Get()) t->SetText("x" + std::to_string(n));
    if (engine::Text* t = OpenManyChestCost.Get()) t->SetText(std::to_string(n * Cost.Amount));
  } else {
    SetShown(ManyChestButton, false);
  }
  Show();
}

void LootboxPanel::OnBuyClick() {
  if (bBought) return;
  // Set before the callback and shared by both buy buttons, so a second press during the closing
  // animation cannot buy again. InitForShop clears it.
  bBought = true;
  if (BuyCallback) BuyCallback(1);
  Close();
}

void LootboxPanel::OnManyBuyClick() {
  if (bBought) return;
  bBought = true;
  if (BuyCallback) BuyCallback(HowManyCanBuy);
  Close();
}

// May be called at any time: the flag makes a second call do nothing.
void LootboxPanel::Unsubscribe() {
  if (!bSubscribed) return;
  if (HBPlugin::LootBoxController* c = LBController.Get()) c->EventOnUpdate.Remove(this, &LootboxPanel::OnControllerUpdate);
  bSubscribed = false;
}

void LootboxPanel::OnDisable() { Unsubscribe(); }

void LootboxPanel::OnCloseFinish() {
  // This path does not reach the base method, so the two flags are cleared here. An instance the
  // registry does not take back is destroyed instead.
  if (DeleteOnClose) {
    IsClosingAnim = false;
    IsPanelShown = false;
    engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
    if (!registry.ReleaseInstance(&Owner())) engine::Destroy(&Owner());
    return;
  }
  PopupPanel::OnCloseFinish();
}

}  // namespace QV
