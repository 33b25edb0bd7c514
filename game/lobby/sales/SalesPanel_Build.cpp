// The sale button and the sale offer panel as the scene builds them.

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/mechvisual/Mech.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/sales/SalesPanel.h"
#include "game/lobby/sales/SalesPanelBuild.h"
#include "game/lobby/sales/UISaleViewButtons.h"
#include "game/lobby/sales/UISalesButton.h"
#include "game/lobby/shop/UIPartItemView.h"

namespace QV {

namespace W = LobbyWidgets;

namespace {

using LobbyWidgets::R;

}  // namespace

// The component sits on the outer SaleButton object, while taps land on its Face child, so hiding
// the outer object takes the title, timer and dots away with the face. Bind is not called here;
// the caller has to do it before the button can hear of sales.
UISalesButton* BuildSalesButton(engine::GameObject* hub) {
  engine::GameObject* object = W::Element("SaleButton", hub, {0.85f, 0.55f}, {0.98f, 0.75f});
  auto* button = object->AddComponent<UISalesButton>();
  engine::Button* face = W::Button("Face", object, {0.0f, 0.2f}, {1.0f, 1.0f});
  // Both fields point at the same face: Present activates it through NormalSaleGO, and
  // SetNextSaleData plays the punch scale on it through OneSaleButton.
  button->OneSaleButton = R(&face->Owner());
  button->NormalSaleGO = R(&face->Owner());
  button->SaleImage = R(face->Owner().GetComponent<engine::Image>());
  button->TitleText = R(W::Label("Title", object, {0.0f, 0.9f}, {1.0f, 1.0f}));
  button->TimerText = R(W::Label("Timer", object, {0.0f, 0.1f}, {1.0f, 0.2f}));
  engine::GameObject* dots = W::Element("Dots", object, {0.0f, 0.0f}, {1.0f, 0.1f});
  // Dot0 takes 0 to 0.08 of the strip's width. UISalesButton later adds its siblings under the
  // same parent at steps of 0.1, so the dot with index 3 starts at 0.3.
  engine::GameObject* zero = W::Element("Dot0", dots, {0.0f, 0.0f}, {0.08f, 1.0f});
  zero->AddComponent<engine::Image>()->SetRaycastTarget(false);
  button->ZeroDot = R(zero);
  engine::Ref<UISalesButton> ref(button);
  // The handler captures a Ref and resolves it on each tap, so a tap that arrives after the
  // component is gone does nothing.
  face->OnClick.Add(button, "open", [ref] {
    if (UISalesButton* b = ref.Get()) b->OnSaleButtonClick();
  });
  object->SetActive(false);
  return button;
}

// The views are handed to the panel and its price area first, and the click handlers are added at
// the end. The panel keeps a single sale and no list, which is why paging needs `button`.
SalesPanel* BuildSalesPanel(engine::GameObject* canvas, UISalesButton* button) {
  engine::GameObject* object = W::Element("SalesPanel", canvas, {0.0f, 0.0f}, {1.0f, 1.0f});
  auto* panel = object->AddComponent<SalesPanel>();
  panel->CGroup = R(object->AddComponent<engine::CanvasGroup>());
  W::Dimmer("Background", object, 0.82f);
  engine::GameObject* window = W::Element("Window", object, {0.1f, 0.1f}, {0.9f, 0.9f});
  panel->TitleText = R(W::Label("Title", window, {0.0f, 0.9f}, {1.0f, 1.0f}));
  panel->TimerText = R(W::Label("Timer", window, {0.0f, 0.8f}, {1.0f, 0.9f}));
  engine::GameObject* resources = W::Element("Resources", window, {0.0f, 0.3f}, {1.0f, 0.8f});
  // Resources and Gears fill the same rectangle of the window, 0.3 to 0.8 in height. Both start
  // hidden, because showing them together would draw one over the other.
  resources->SetActive(false);
  panel->ResourcesPart = R(resources);
  UIResView* hard = W::ResView("Hard", resources, {0.0f, 0.5f}, {0.5f, 1.0f});
  hard->Owner().SetActive(false);
  panel->HardView = R(hard);
  UIResView* soft = W::ResView("Soft", resources, {0.5f, 0.5f}, {1.0f, 1.0f});
  soft->Owner().SetActive(false);
  panel->SoftView = R(soft);
  // Rays and Lootbox share one rectangle. The rays are created first, as the layer behind the box,
  // and neither image takes raycasts.
  engine::GameObject* rays = W::Element("Rays", resources, {0.0f, 0.0f}, {1.0f, 0.5f});
  panel->RaysImage = R(rays->AddComponent<engine::Image>());
  panel->RaysImage->SetRaycastTarget(false);
  panel->RaysColors = {{1.0f, 0.85f, 0.3f, 1.0f}};
  engine::GameObject* box = W::Element("Lootbox", resources, {0.0f, 0.0f}, {1.0f, 0.5f});
  panel->LootboxImage = R(box->AddComponent<engine::Image>());
  panel->LootboxImage->SetRaycastTarget(false);
  panel->LootboxText = R(W::Label("Name", box, {0.0f, 0.0f}, {0.8f, 1.0f}));
  panel->LootboxAmount = R(W::Label("Amount", box, {0.8f, 0.0f}, {1.0f, 1.0f}));
  engine::GameObject* gears = W::Element("Gears", window, {0.0f, 0.3f}, {1.0f, 0.8f});
  gears->SetActive(false);
  panel->DavudGearsPart = R(gears);
  engine::GameObject* grid = W::Element("Grid", gears, {0, 0}, {1, 0.8f});
  auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
  layout->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
  // Five columns are fixed, so a sixth card starts a second row.
  layout->SetConstraintCount(5);
  panel->GearParent = R(grid);
  // The card template stays hidden outside the grid; the cards are copies of it.
  Davud::UIPartItemView* card = Davud::UIPartItemView::Build("GearTemplate", gears, {0, 0}, {0.2f, 0.8f}, false);
  card->Owner().SetActive(false);
  panel->PartItemView = R(card);
  panel->HPText = R(W::Label("HP", gears, {0, 0.8f}, {0.5f, 1}));
  panel->DMGText = R(W::Label("DMG", gears, {0.5f, 0.8f}, {1, 1}));
  // The sale's own mech, in the scene beside the lobby's, shown only with a mech sale.
  engine::GameObject* mechObject = engine::GameObject::Create("SaleMech");
  // This object is created without the canvas as its parent, so hiding the panel does not hide the
  // mech. It has to be switched on and off separately.
  mechObject->SetActive(false);
  panel->SalesMech = R(mechObject->AddComponent<Davud::Mech>());
  engine::GameObject* plus = W::Element("GearPlus", window, {0.45f, 0.25f}, {0.55f, 0.3f});
  plus->SetActive(false);
  panel->GearPlusGO = R(plus);
  engine::GameObject* area = W::Element("Buttons", window, {0.3f, 0.05f}, {0.7f, 0.25f});
  auto* buttons = area->AddComponent<UISaleViewButtons>();
  engine::Button* buy = W::Button("BuyButton", area, {0.0f, 0.0f}, {1.0f, 0.5f});
  buttons->BuyButton = R(buy);
  // The cost view covers the whole buy button and stays hidden until SetPriceButtons gets a sale
  // whose cost has a UID.
  UIResView* cost = W::ResView("Cost", &buy->Owner(), {0.0f, 0.0f}, {1.0f, 1.0f});
  cost->Owner().SetActive(false);
  buttons->HardCost = R(cost);
  buttons->OldPriceHardLabel = R(W::Label("OldPrice", area, {0.0f, 0.5f}, {0.5f, 1.0f}));
  buttons->ProfitLabel = R(W::Label("Profit", area, {0.5f, 0.5f}, {1.0f, 1.0f}));
  panel->UISaleViewButtons = R(buttons);
  engine::GameObject* arrows = W::Element("Arrows", window, {0.0f, 0.4f}, {1.0f, 0.6f});
  arrows->SetActive(false);
  panel->Arrows = R(arrows);
  engine::Button* left = W::Button("Left", arrows, {0.0f, 0.0f}, {0.1f, 1.0f});
  engine::Button* right = W::Button("Right", arrows, {0.9f, 0.0f}, {1.0f, 1.0f});
  engine::Button* close = W::Button("CloseButton", window, {0.9f, 0.9f}, {1.0f, 1.0f}, "SID_CLOSE");
  engine::Ref<SalesPanel> ref(panel);
  engine::Ref<UISalesButton> buttonRef(button);
  buy->OnClick.Add(panel, "buy", [ref] {
    if (SalesPanel* p = ref.Get()) p->OnHardCostClick();
  });
  close->OnClick.Add(panel, "close", [ref] {
    if (SalesPanel* p = ref.Get()) p->Close();
  });
  // The arrows call the hub's sale button, not the panel. OnLeftClick and OnRightClick step to
  // another sale there and then open the panel again with it, so the button and the panel stay on
  // the same sale.
  left->OnClick.Add(panel, "left", [buttonRef] {
    if (UISalesButton* b = buttonRef.Get()) b->OnLeftClick();
  });
  right->OnClick.Add(panel, "right", [buttonRef] {
    if (UISalesButton* b = buttonRef.Get()) b->OnRightClick();
  });
  object->SetActive(false);
  return panel;
}

}  // namespace QV
