#pragma once
// The wardrobe's skins sub-panel: an entry per skin of the catalogue, owned ones first (the
// applied one leading), the rest under "ToBuy" with their price. Tapping an entry shows the skin
// on the preview only; the apply button applies an owned skin to the player's mech at once (it is
// stored with the player's data when the wardrobe closes) or buys one not owned (the shop opens
// when it cannot be paid). Closing the sub-panel shows the player's applied skin again.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/items/ItemWithPrice.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace QV {

class UIResView;
class WardrobePanel;
class UIColorDavud;

class UIColorItem : public engine::Component {
 public:
  engine::Ref<engine::GameObject> BuyPart;
  engine::Ref<UIResView> CostView;
  engine::Ref<engine::GameObject> SelectedFrame;
  engine::Ref<engine::Image> SkinIcon;
  HBPlugin::ItemWithPrice Skin;
  bool bOwned = false;
  std::function<void(UIColorItem*, bool)> OnSelectClick;

  const std::string& SkinName() const { return Skin.Data.UID; }
  void Init(const HBPlugin::ItemWithPrice& SkinEntry, bool bIsOwned, bool bApplied, std::function<void(UIColorItem*, bool)> OnSelect);
  void OnClick();
  void SetSelected(bool bSelected);
  void SetBought();
  bool IsSelectedShown() const;
};

class UIColorDavud : public engine::Component {
 public:
  engine::Ref<WardrobePanel> Wardrobe;
  /// [0] shown while closed, [1] while open.
  std::vector<engine::Ref<engine::GameObject>> ActiveCloseStateGO;
  engine::Ref<engine::GameObject> SelectedMark;
  engine::Ref<engine::Text> SelectedNameLabel;
  engine::Ref<engine::Button> ApplyButton;
  engine::Ref<engine::Text> ApplyButtonText;
  engine::Ref<engine::GameObject> ColorDavudApply;
  std::vector<glm::vec4> ButtonColors{{0.2f, 0.8f, 0.2f, 1}, {1.0f, 0.76f, 0.0f, 1}};
  engine::Ref<UIResView> PriceView;
  engine::Ref<engine::GameObject> ToBeBoughtTransform;
  engine::Ref<engine::GameObject> MyContent;
  bool bOpened = false;
  engine::Ref<UIColorItem> SelectedItem;
  engine::Ref<UIColorItem> AppliedItem;
  std::vector<engine::Ref<UIColorItem>> Items;

  void Preload();
  void OnTabClick();
  void CloseOnStart();
  void OnApplyClick();
  void OnSelectClick(UIColorItem* NewSelectedItem, bool bBought);
  /// A skin entered the inventory: its entry counts as bought.
  void UpdateItem(const HBPlugin::Item& Current);
  void SetBought(UIColorItem* Item);
  UIColorItem* Find(const std::string& UID) const;

 private:
  UIColorItem* MakeEntry(const HBPlugin::ItemWithPrice& Skin, bool bOwned, bool bApplied);
  void UpdateApplyButton();
  void Layout();
  void ShowState();
  bool TryBuySkin();
};

}  // namespace QV
