/*
 * Turns a shop entry into a tile and carries out its purchase. InitWithData must run first: it
 * stores the entry and decides between advertisement and currency, and the click handlers act on
 * that state. An advertisement press ends in OnFinishAds, which grants the reward; a currency pack
 * goes straight to the inventory; a currency box goes through TryBuyLootbox, which the info popup
 * uses too. The lobby can be absent, so notices and flight effects depend on Hub returning
 * something.
 */
#include "game/lobby/shop/UIShopItem.h"

#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/lootbox/LootBoxController.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Assets.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/UIChestDescription.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UIResView.h"

namespace QV {

namespace {

// Null outside the lobby, which callers use to tell the lobby shop from the in-battle one.
UILobby* Hub() {
  if (!LobbyGameMode::Exist()) return nullptr;
  return LobbyGameMode::I()->UILobby.Get();
}

Inventory* Inv() {
  if (!QVGameInstance::Exist()) return nullptr;
  User* user = QVGameInstance::I()->Usr.Get();
  return user != nullptr ? user->Inv.get() : nullptr;
}

// Changes ASCII letters only; the bytes of accented or non-Latin UTF-8 letters pass through
// unchanged.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void SetSprite(const engine::Ref<engine::Image>& image, const std::string& type, const std::string& name) {
  Assets::LoadSpriteByName(type, name, [image](std::shared_ptr<const engine::Sprite> sprite) {
    // A failed load keeps the picture the tile had.
    if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(sprite);
  });
}

}  // namespace

void UIShopItem::InitWithData(const ShopItemData& Data, bool bBox) {
  SIData = Data;
  bIsBox = bBox;
  const HBPlugin::Item cost = SIData.ItemWithPrice.Cost.value_or(HBPlugin::Item());
  const HBPlugin::Item& data = SIData.ItemWithPrice.Data;
  // A currency cost wins over an advertisement: the tile becomes an advertisement tile only when
  // the entry has a SKU, no cost type, and IsForAds holds.
  if (SIData.SKU.empty() || !cost.Type.empty()) {
    if (UIResView* price = HardPriceView.Get()) {
      price->SetBoth(&cost, false);
      price->Owner().SetActive(true);
    }
  } else if (SIData.IsForAds()) {
    bForAds = true;
  }
  if (bBox) {
    SetSprite(MainImage, data.Type, data.UID);
    // For an unknown box the name and description stay as they were and OnBoxShown is not raised,
    // but the pay and advertisement views are still set.
    if (const HBPlugin::FLootBox* box = Configs::GetBox(data.UID)) {
      if (engine::Text* name = BoxNameText.Get()) name->SetText(Upper(HBPlugin::Locale::GetText("SID_" + box->UID)));
      if (::QV::UIChestDescription* desc = UIChestDescription.Get()) desc->SetDescription(*box);
      OnBoxShown.Raise(*box);
    }
    if (engine::GameObject* pay = PayView.Get()) pay->SetActive(false);
    if (engine::GameObject* ad = AdView.Get()) ad->SetActive(bForAds);
    return;
  }
  SetSprite(MainImage, "ShopResources", SIData.UID);
  if (engine::Text* amount = AmountText.Get()) amount->SetText(std::to_string(data.Amount));
  if (bForAds) {
    if (engine::GameObject* ad = AdView.Get()) ad->SetActive(true);
    if (engine::GameObject* pay = PayView.Get()) pay->SetActive(false);
  }
}

void UIShopItem::OnButtonClick() {
  if (!QVGameInstance::Exist()) return;
  if (bForAds) {
    engine::Button* button = MainButton.Get();
    // The button is disabled before the call, so that a callback arriving during ShowRewarded is
    // not undone afterwards. On success OnFinishAds enables it again; on a refused start the
    // branch below does.
    if (button != nullptr) button->SetInteractable(false);
    // The tile can be destroyed while the advertisement plays, so the callback holds a Ref and
    // does nothing once the tile is gone.
    engine::Ref<UIShopItem> self(this);
    const auto code = Advorix::AdsManager::ShowRewarded(
        &Owner(),
        [self](bool bSuccess) {
          if (UIShopItem* tile = self.Get()) tile->OnFinishAds(bSuccess);
        },
        "shop_" + SIData.UID);
    if (code != Advorix::AdsManager::EResultCode::OK) {
      if (UILobby* hub = Hub()) hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_ADS, -1, "");
      if (button != nullptr) button->SetInteractable(true);
    }
    return;
  }
  UILobby* hub = Hub();
  Inventory* inv = Inv();
  if (inv == nullptr) return;
  if (bIsBox) {
    // Boxes are sold in the lobby only, where their opening is shown.
    if (hub != nullptr) TryBuyLootbox(1);
    return;
  }
  // A pack is bought in the small in-battle shop too (no lobby there: no flight, no notice).
  HBPlugin::Item remained;
  // The inventory takes the price and adds the pack in one call; a false result leads to the
  // notice in the lobby or a log line elsewhere.
  if (inv->BuyItem(SIData.ItemWithPrice, remained, false)) {
    const engine::Image* image = MainImage.Get();
    if (hub != nullptr) {
      hub->SetResVFXForItem(image != nullptr ? image->Owner().GetTransform().Position() : glm::vec3(0.0f),
                            SIData.ItemWithPrice.Data, nullptr);
    }
  } else if (hub != nullptr) {
    hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_RES, -1, "");
  } else {
    engine::Log::Info("UIShopItem: not enough to buy " + SIData.UID, this);
  }
}

void UIShopItem::OnFinishAds(bool bSuccess) {
  if (bSuccess) {
    const HBPlugin::Item& data = SIData.ItemWithPrice.Data;
    if (bIsBox) {
      // Opened at once: a box put into the slots would be lost when every slot is full.
      std::optional<HBPlugin::FLootBox> box = Configs::GetBoxToOpen(data.UID);
      HBPlugin::LootBoxController* boxes = QVGameInstance::Exist() ? QVGameInstance::I()->LBController.Get() : nullptr;
      if (box && boxes != nullptr) {
        // An entry with amount 0 still opens one box, so a watched advertisement is not left
        // without a reward.
        boxes->OpenBox(*box, std::max(1, data.Amount));
      } else {
        engine::Log::Error("UIShopItem: no box '" + data.UID + "' to open for the advertisement", this);
      }
    } else if (Inventory* inv = Inv()) {
      inv->Add(data, false);
      if (UILobby* hub = Hub()) {
        const engine::Image* image = MainImage.Get();
        hub->SetResVFXForItem(image != nullptr ? image->Owner().GetTransform().Position() : glm::vec3(0.0f), data,
                              nullptr);
      }
    }
  }
  // Runs for failed and successful advertisements alike, otherwise the tile would stay disabled
  // after a cancelled one.
  if (engine::Button* button = MainButton.Get()) button->SetInteractable(true);
}

bool UIShopItem::TryBuyLootbox(int Count) {
  std::optional<HBPlugin::FLootBox> box = Configs::GetBoxToOpen(SIData.ItemWithPrice.Data.UID);
  HBPlugin::LootBoxController* boxes = QVGameInstance::Exist() ? QVGameInstance::I()->LBController.Get() : nullptr;
  Inventory* inv = Inv();
  // A Count below 1 is refused here because it would make the multiplied price zero or negative.
  if (!box || boxes == nullptr || inv == nullptr || Count < 1) {
    engine::Log::Error("UIShopItem: no box '" + SIData.ItemWithPrice.Data.UID + "' to sell", this);
    return false;
  }
  HBPlugin::Item price = SIData.ItemWithPrice.Cost.value_or(HBPlugin::Item());
  // The price covers the whole batch: a cost of 50 with Count 3 is checked and paid as a single
  // 150.
  price.Amount *= Count;
  HBPlugin::LootBoxController::FOpenNowPayment payment;
  // Both functions keep their own copy of the price, so the controller can call them after this
  // method has returned. The inventory is held as a plain pointer and must outlive the payment.
  payment.CanPay = [inv, price] { return inv->HasItem(&price); };
  payment.Pay = [inv, price] {
    HBPlugin::Item remained;
    return inv->PayItem(price, remained);
  };
  // Checked before the controller is involved, so a shortage shows the notice and no box is
  // opened.
  if (!payment.CanPay()) {
    if (UILobby* hub = Hub()) hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_RES, -1, "");
    return false;
  }
  return boxes->PayAndOpenBox(*box, Count, payment);
}

void UIShopItem::OnInfoClick() {
  if (!bIsBox) return;
  UILobby* hub = Hub();
  std::optional<HBPlugin::FLootBox> box = Configs::GetBoxToOpen(SIData.ItemWithPrice.Data.UID);
  if (hub == nullptr || !box) return;
  // The count is chosen later in the popup, by which time the tile may be gone; the Ref then turns
  // the choice into nothing.
  engine::Ref<UIShopItem> self(this);
  hub->ShowBuyLootboxPanel(*box, SIData.ItemWithPrice.Cost.value_or(HBPlugin::Item()), [self](int count) {
    if (UIShopItem* tile = self.Get()) tile->TryBuyLootbox(count);
  });
}

}  // namespace QV
