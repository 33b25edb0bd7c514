#pragma once
// The upgrade popup a tap on a part card in a reward panel opens: a copy of the card, the part's
// name and an upgrade area for the clicked card itself, so that card (and every other card of the
// part) shows the new level after an upgrade. Closing it lets the wardrobe recount its badges.
//
// Kept for reuse: closing deactivates it; the next Show replaces the card copy.

#include "engine/core/Object.h"
#include "framework/ui/PopupPanel.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace QV {

class UIInventoryItemView;
class UIUpgradeHandler;

class UIUpgradePopup : public HBPlugin::PopupPanel {
 public:
  engine::Ref<engine::GameObject> InvItemParent;
  engine::Ref<engine::Text> MechPartName;
  engine::Ref<UIUpgradeHandler> UpgradeArea;
  /// The copy of the clicked card.
  engine::Ref<UIInventoryItemView> View;

  /// "UpgradePopup" under `parent`, inactive: Window/<Card|Name|Upgrade/...|CloseButton>.
  static UIUpgradePopup* Build(engine::GameObject& parent);

  /// Shows the card's part; a card without catalogue part data opens nothing.
  void Show(UIInventoryItemView* InvItem);
  using HBPlugin::PopupPanel::Show;
  void Close() override;
};

}  // namespace QV
