/*
 * Builds the shop's object tree as a template and runs one opening of it. Init stores the opener's
 * callback, shows the balance, subscribes to the inventory and asks the asset registry for one
 * tile per matching entry; the tiles arrive through callbacks, possibly after the panel is on
 * show. From then on the label follows the inventory's change event. The close button closes the
 * panel and hands its answer to the stored callback, and OnDestroy gives back the tiles and the
 * subscription.
 */
#include "game/combat_hud/UISmallShopPanel.h"

#include <utility>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/shop/UIShopItem.h"
#include "game/lobby/shop/UIShopPanel.h"

namespace QV {

namespace W = LobbyWidgets;
using W::R;

namespace {

/// Tiles side by side, each this share of the row's width.
constexpr float kTileWidth = 1.0f / 4.0f;

// Null until the game instance exists and has a user, so callers must check the result. It is
// looked up afresh on each call, which OnDestroy relies on.
Inventory* PlayerInventory() {
  if (!QVGameInstance::Exist()) return nullptr;
  User* user = QVGameInstance::I()->Usr.Get();
  return user != nullptr ? user->Inv.get() : nullptr;
}

// Fills the panel's public references by hand as it builds the tree. The object names form the
// path scripts press, so renaming one breaks those paths. Anchors are shares of the parent: Tiles
// spans 0.05 to 0.95 of Inner, so a quarter-row column is 0.225 of Inner's width.
void BuildSmallShop(engine::GameObject& root) {
  engine::RectTransform& rect = engine::RectTransform::Of(root);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  auto* shop = root.AddComponent<UISmallShopPanel>();
  shop->Background = R(W::Dimmer("Background", &root, 0.0f)->GetComponent<engine::Image>());
  engine::GameObject* inner = W::Element("Inner", &root, {0.15f, 0.15f}, {0.85f, 0.85f});
  shop->InnerCGroup = R(inner->AddComponent<engine::CanvasGroup>());
  shop->ScalableRect = R(&engine::RectTransform::Of(*inner));
  inner->AddComponent<engine::Image>()->SetColor({0.1f, 0.12f, 0.18f, 1.0f});
  W::Label("Title", inner, {0.05f, 0.86f}, {0.75f, 0.97f}, "SID_SHOP");
  shop->OwnedHardLabel = R(W::Label("Owned", inner, {0.05f, 0.76f}, {0.75f, 0.86f}));
  shop->Parent = R(W::Element("Tiles", inner, {0.05f, 0.2f}, {0.95f, 0.74f}));
  shop->CloseB = R(W::Button("Close", inner, {0.35f, 0.03f}, {0.65f, 0.15f}, "SID_CLOSE"));
}

}  // namespace

UISmallShopPanel::UISmallShopPanel() : ItemHardReference(UIShopPanel::ItemHardReference) {}

void UISmallShopPanel::RegisterTemplates(engine::AssetRegistry& Registry) {
  UIShopPanel::RegisterTemplates(Registry);
  // Registers the address only when the registry lacks it, so repeated calls are harmless.
  if (!Registry.HasTemplate(kTemplateAddress)) Registry.RegisterTemplate(kTemplateAddress, BuildSmallShop);
}

void UISmallShopPanel::Start() {
  PopupPanel::Start();
  if (engine::Button* b = CloseB.Get()) b->OnClick.Add(this, &UISmallShopPanel::OnCloseClick);
}

void UISmallShopPanel::Init(std::function<void(bool)> CloseCallbackToSet) {
  CloseCallback = std::move(CloseCallbackToSet);
  Inventory* inventory = PlayerInventory();
  if (engine::Text* owned = OwnedHardLabel.Get()) {
    // A missing inventory or a missing hard-currency item both show as 0.
    const HBPlugin::Item* hard = inventory != nullptr ? inventory->AllItems.Get("Resource", Inventory::kHard) : nullptr;
    owned->SetText(std::to_string(hard != nullptr ? hard->Amount : 0));
  }
  // subscribed_ keeps a second Init from adding the handler twice, and remembers which inventory
  // has it so that OnDestroy can remove it there.
  if (inventory != nullptr && subscribed_ == nullptr) {
    inventory->EventOnResChange.Add(this, &UISmallShopPanel::OnResChange);
    subscribed_ = inventory;
  }
  engine::GameObject* parent = Parent.Get() != nullptr ? Parent.Get() : &Owner();
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  int index = 0;
  if (const std::vector<ShopItemData>* entries = Configs::GetShopData()) {
    for (const ShopItemData& entry : *entries) {
      // Skipped entries do not advance index, so the tiles that remain stand side by side without
      // gaps.
      if (entry.ItemWithPrice.Data.UID != Inventory::kHard) continue;
      engine::AssetHandle<engine::GameObject> handle = registry.InstantiateAsync(ItemHardReference, parent);
      engine::Ref<UISmallShopPanel> self(this);
      // The entry and its position are captured by value because the callback can run after the
      // loop has moved on. A tile's place therefore follows list order, not arrival order.
      handle.OnCompleted(this, [self, entry, at = index](const engine::AssetHandle<engine::GameObject>& done) {
        UISmallShopPanel* shop = self.Get();
        auto* tile = const_cast<engine::GameObject*>(done.Result());
        // A tile that fails to arrive is left out.
        if (shop == nullptr || tile == nullptr) return;
        tile->SetName(entry.UID);
        const float x = kTileWidth * static_cast<float>(at);
        // Each tile fills 95% of its column, leaving a small gap: for position 2, x is 0.5 and the
        // tile ends at 0.5 + 0.25 * 0.95 = 0.7375.
        engine::RectTransform::Of(*tile).SetAnchors({x, 0.0f}, {x + kTileWidth * 0.95f, 1.0f});
        if (UIShopItem* item = tile->GetComponent<UIShopItem>()) {
          item->InitWithData(entry, false);
          // Counted only once filled, so TileCount can be lower than the number of tiles
          // requested.
          ++shop->tiles_;
        }
      });
      ++index;
    }
  }
  Show();
}

void UISmallShopPanel::OnResChange(HBPlugin::Item& Changed, int32_t, bool) {
  // Only the hard currency is shown: buying a pack also spends soft currency.
  if (Changed.UID != Inventory::kHard) return;
  if (engine::Text* owned = OwnedHardLabel.Get()) owned->SetText(std::to_string(Changed.Amount));
}

void UISmallShopPanel::OnCloseClick() {
  // A second press while the panel is closing does nothing.
  if (IsClosing()) return;
  Close();
  Tell(false);
}

// Empties CloseCallback before calling it, so the opener hears at most one answer per Init even if
// the callback leads back here. The explicit null is needed because a moved-from std::function has
// an unspecified value.
void UISmallShopPanel::Tell(bool bBought) {
  std::function<void(bool)> callback = std::move(CloseCallback);
  CloseCallback = nullptr;
  if (callback) callback(bBought);
}

void UISmallShopPanel::OnDestroy() {
  if (engine::GameObject* parent = Parent.Get()) {
    engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
      engine::GameObject* tile = parent->Child(i);
      // Only objects the registry itself instantiated are given back to it; other children are
      // left alone.
      if (tile != nullptr && registry.IsInstance(tile)) registry.ReleaseInstance(tile);
    }
  }
  // Compares pointers before using the stored one: if the player's inventory has been replaced
  // since Init, the old pointer is not followed.
  if (subscribed_ != nullptr && subscribed_ == PlayerInventory()) {
    subscribed_->EventOnResChange.Remove(this, &UISmallShopPanel::OnResChange);
  }
  subscribed_ = nullptr;
  PopupPanel::OnDestroy();
}

}  // namespace QV
