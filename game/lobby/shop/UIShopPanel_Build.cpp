// The shop panel and its tile templates as the scene and the registry build them.

#include <string>

#include <glm/vec4.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/sales/UISaleViewButtons.h"
#include "game/lobby/shop/UIShopItem.h"
#include "game/lobby/shop/UIShopLootboxDesc.h"
#include "game/lobby/shop/UIDailyDeals.h"
#include "game/lobby/shop/UIShopPanel.h"
#include "game/lobby/shop/UIShopSaleView.h"

namespace QV {

namespace W = LobbyWidgets;

namespace {

using LobbyWidgets::R;

// One cube per part rarity, COMMON to O_GO_GO.
constexpr int kRarityCubes = 6;

// Builds one layout for all three kinds of shop tile; a box additionally gets its name, an info
// button and the reward summary. Anchors are fractions of the tile, so the picture button takes
// the upper 70 percent, the amount the next tenth and the payment strip the bottom fifth.
void BuildShopTile(engine::GameObject& root, bool box) {
  auto* tile = root.AddComponent<UIShopItem>();
  engine::Button* main = W::Button("MainButton", &root, {0.0f, 0.3f}, {1.0f, 1.0f});
  tile->MainButton = R(main);
  tile->MainImage = R(main->Owner().GetComponent<engine::Image>());
  tile->AmountText = R(W::Label("Amount", &root, {0.0f, 0.2f}, {1.0f, 0.3f}));
  engine::GameObject* pay = W::Element("PayView", &root, {0.0f, 0.0f}, {1.0f, 0.2f});
  tile->PayView = R(pay);
  tile->PriceText = R(W::Label("PriceText", pay, {0.0f, 0.0f}, {1.0f, 1.0f}));
  UIResView* price = W::ResView("Price", &root, {0.0f, 0.0f}, {0.6f, 0.2f});
  // The price view and the ad view start hidden. Both lie over the payment strip, the price on its
  // left 60 percent and the ad on the rest.
  price->Owner().SetActive(false);
  tile->HardPriceView = R(price);
  engine::GameObject* ad = W::Element("AdView", &root, {0.6f, 0.0f}, {1.0f, 0.2f});
  ad->SetActive(false);
  tile->AdView = R(ad);
  // Handlers hold a reference and check it on each click instead of keeping a bare pointer to the
  // tile.
  engine::Ref<UIShopItem> ref(tile);
  main->OnClick.Add(tile, "buy", [ref] {
    if (UIShopItem* t = ref.Get()) t->OnButtonClick();
  });
  if (box) {
    tile->BoxNameText = R(W::Label("Name", &root, {0.0f, 0.9f}, {1.0f, 1.0f}));
    engine::Button* info = W::Button("InfoButton", &root, {0.8f, 0.2f}, {1.0f, 0.3f});
    info->OnClick.Add(tile, "info", [ref] {
      if (UIShopItem* t = ref.Get()) t->OnInfoClick();
    });
    engine::GameObject* rewards = W::Element("Rewards", &root, {0.0f, 0.8f}, {1.0f, 0.9f});
    auto* desc = rewards->AddComponent<UIShopLootboxDesc>();
    desc->RewardsAmount = R(W::Label("RewardsAmount", rewards, {0.0f, 0.5f}, {1.0f, 1.0f}));
    // Makes one hidden picture in the lower half of the reward row. It takes no raycasts, so it
    // does not catch clicks, and it stays hidden until SetDescription shows it.
    const auto mark = [rewards](const std::string& name, float x0, float x1) {
      engine::GameObject* object = W::Element(name, rewards, {x0, 0.0f}, {x1, 0.5f});
      object->AddComponent<engine::Image>()->SetRaycastTarget(false);
      object->SetActive(false);
      return R(object);
    };
    desc->HardImage = mark("Hard", 0.0f, 0.1f);
    desc->SoftImage = mark("Soft", 0.1f, 0.2f);
    // The cubes share the right 80 percent of the row, each 0.8 / 6 = 0.133 wide: cube 0 spans 0.2
    // to 0.333 and cube 5 ends at 1.0. They must be added in rarity order, since SetDescription
    // uses the part's rarity as the index into this list.
    for (int r = 0; r < kRarityCubes; ++r) {
      const float x = 0.2f + 0.8f * static_cast<float>(r) / static_cast<float>(kRarityCubes);
      desc->RarityCubes.push_back(mark("Cube" + std::to_string(r), x, x + 0.8f / static_cast<float>(kRarityCubes)));
    }
    engine::Ref<UIShopLootboxDesc> descRef(desc);
    // The tile announces the box it shows and the summary listens, so the tile needs no knowledge
    // of the summary's widgets.
    tile->OnBoxShown.Add(desc, "describe", [descRef](const HBPlugin::FLootBox& shown) {
      if (UIShopLootboxDesc* d = descRef.Get()) d->SetDescription(shown);
    });
  }
}

// Builds a sale tile from top to bottom: title, timer, a large info button, and a buttons area in
// the lowest 30 percent. The texts stay as created until UIShopSaleView::Init receives the sale.
void BuildSaleTile(engine::GameObject& root) {
  auto* view = root.AddComponent<UIShopSaleView>();
  // Sits on the tile's root; the view switches its raycasts off while a purchase is being paid.
  view->CGroup = R(root.AddComponent<engine::CanvasGroup>());
  view->Title = R(W::Label("Title", &root, {0.0f, 0.85f}, {1.0f, 1.0f}));
  view->TimerLabel = R(W::Label("Timer", &root, {0.0f, 0.75f}, {1.0f, 0.85f}));
  engine::Button* info = W::Button("InfoButton", &root, {0.0f, 0.3f}, {1.0f, 0.75f});
  // The info button's own image doubles as the sale picture. StartCountdown loads a sprite into it
  // only while it has none, so a sprite assigned here would keep the sale's own icon from loading.
  view->MainImage = R(info->Owner().GetComponent<engine::Image>());
  engine::GameObject* area = W::Element("Buttons", &root, {0.0f, 0.0f}, {1.0f, 0.3f});
  auto* buttons = area->AddComponent<UISaleViewButtons>();
  engine::Button* buy = W::Button("BuyButton", area, {0.0f, 0.0f}, {1.0f, 0.5f});
  buttons->BuyButton = R(buy);
  UIResView* cost = W::ResView("Cost", &buy->Owner(), {0.0f, 0.0f}, {1.0f, 1.0f});
  cost->Owner().SetActive(false);
  buttons->HardCost = R(cost);
  buttons->OldPriceHardLabel = R(W::Label("OldPrice", area, {0.0f, 0.5f}, {0.5f, 1.0f}));
  buttons->ProfitLabel = R(W::Label("Profit", area, {0.5f, 0.5f}, {1.0f, 1.0f}));
  // Init passes the sale to this component to set up the price buttons, so its fields have to be
  // bound as well as the view's.
  view->UISaleViewButtons = R(buttons);
  engine::Ref<UIShopSaleView> ref(view);
  buy->OnClick.Add(view, "buy", [ref] {
    if (UIShopSaleView* v = ref.Get()) v->OnHardCostClick();
  });
  info->OnClick.Add(view, "info", [ref] {
    if (UIShopSaleView* v = ref.Get()) v->OnInfoClick();
  });
}

}  // namespace

// The check before each registration makes repeated calls harmless. Hard and soft currency use the
// same builder but keep separate references, because Preload picks the template by reference.
void UIShopPanel::RegisterTemplates(engine::AssetRegistry& Registry) {
  if (!Registry.HasTemplate(ItemHardReference))
    Registry.RegisterTemplate(ItemHardReference, [](engine::GameObject& root) { BuildShopTile(root, false); });
  if (!Registry.HasTemplate(ItemSoftReference))
    Registry.RegisterTemplate(ItemSoftReference, [](engine::GameObject& root) { BuildShopTile(root, false); });
  if (!Registry.HasTemplate(ItemBoxReference))
    Registry.RegisterTemplate(ItemBoxReference, [](engine::GameObject& root) { BuildShopTile(root, true); });
  if (!Registry.HasTemplate(SaleViewReference)) Registry.RegisterTemplate(SaleViewReference, BuildSaleTile);
}

// Stacks the groups as horizontal bands of the window, from Hards at the top (0.75 to 0.9) down to
// Sales (0.2 to 0.4). Tiles are anchored within their band, so changing a band resizes its tiles
// too.
UIShopPanel* UIShopPanel::Build(engine::GameObject* parent) {
  const auto shell = W::FullScreenPanel<UIShopPanel>("ShopPanel", parent);
  engine::GameObject* object = shell.Object;
  auto* panel = shell.Panel;
  engine::GameObject* window = shell.Window;
  panel->Hards = R(W::Element("Hards", window, {0.0f, 0.75f}, {1.0f, 0.9f}));
  panel->Softs = R(W::Element("Softs", window, {0.0f, 0.6f}, {1.0f, 0.75f}));
  panel->Boxes = R(W::Element("Boxes", window, {0.0f, 0.4f}, {1.0f, 0.6f}));
  engine::GameObject* sales = W::Element("Sales", window, {0.0f, 0.2f}, {1.0f, 0.4f});
  // Stays hidden until CreateSales shows it, so a shop without sales has no empty group.
  sales->SetActive(false);
  panel->Sales = R(sales);
  Davud::UIDailyDeals::Build(window, 1, 2);
  panel->CloseButton = R(W::Button("CloseButton", window, {0.9f, 0.9f}, {1.0f, 1.0f}));
  // Hidden last, once the child widgets exist and are bound.
  object->SetActive(false);
  return panel;
}

}  // namespace QV
