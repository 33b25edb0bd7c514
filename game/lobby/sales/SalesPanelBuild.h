#pragma once
// Builders of the sale button ("Hub/SaleButton", tapped at "Hub/SaleButton/Face") and the sale
// offer panel ("SalesPanel/Window/<Buttons/BuyButton|CloseButton|Arrows/Left|Arrows/Right>").

namespace engine {
class GameObject;
}

namespace QV {

class SalesPanel;
class UISalesButton;

/// Hidden until the controller announces a sale.
UISalesButton* BuildSalesButton(engine::GameObject* hub);
/// Hidden until a sale is shown; its arrows page `button`.
SalesPanel* BuildSalesPanel(engine::GameObject* canvas, UISalesButton* button);

}  // namespace QV
