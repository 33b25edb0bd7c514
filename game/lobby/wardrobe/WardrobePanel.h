#pragma once
// The wardrobe: the lobby screen where the player looks through every mech part, tries parts on
// the preview, equips owned ones, buys the tabs (slots) that allow equipping, and sees how many
// owned parts can be upgraded.
//
// Six tabs in a fixed order, each bound to a part kind, a gun index and the wardrobe-tab item
// that unlocks it: 0 left gun ("GUN_L"), 1 top gun ("GUN_T"), 2 right gun ("GUN_R"), 3 base
// ("BASE"), 4 cockpit ("COCKPIT"), 5 backpack ("BACKPACK"). The panel addresses a tab by its
// part index, tab index - 1: -1, 0, 1 the guns, 2 the base, 3 the cockpit, 4 the backpack.
// Four part lists (base, cockpit, backpack, and one shared by the gun tabs) hold a card per
// catalogue part that has a price entry: owned cards under "YourParts", the rest under
// "ToBeFoundContent", each in rarity order from COMMON to LEGENDARY.
//
// Opening a tab selects the card of the player's part in its slot; an empty slot selects nothing
// (the preview then shows the slot empty). Closing resets the preview to the player's own mech
// and skin and saves the player's data.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/items/ItemWithPrice.h"
#include "framework/ui/Panel.h"
#include "game/core/mech/FMechPart.h"
#include "game/lobby/wardrobe/UIInventoryItemView.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace Davud {
class Mech;
}

namespace QV {

class Inventory;
class QVGameInstance;
class User;
class UIColorDavud;
class UIDavudStats;
class UIResView;
class UIUpgradeHandler;
class UITab;
class WardrobePart;
class WardrobePanel;

class WardrobePart : public engine::Component {
 public:
  Davud::FMechPart::EType EType = Davud::FMechPart::EType::BASE;
  /// The gun index shown (the gun list's changes per tab); -2 for other kinds.
  int GunSlot = -2;
  engine::Ref<engine::GameObject> YourParts;
  engine::Ref<engine::GameObject> AllContent;
  engine::Ref<engine::GameObject> ToBeFoundContent;
  std::vector<engine::Ref<UIInventoryItemView>> AllViews;
  std::vector<engine::Ref<UIInventoryItemView>> MyItemViews;
  std::function<void(UIInventoryItemView*)> OnItemSelected;
  std::function<void()> OnMechPartChange;

  /// Makes the cards from the catalogue and subscribes to the inventory's part changes.
  void Preload(Inventory* Inv, std::function<void(UIInventoryItemView*)> OnSelected, std::function<void()> OnChange);
  void OnViewClick(UIInventoryItemView* View);
  UIInventoryItemView* GetViewByUID(const std::string& UID) const;
  /// Owned cards with at least the cards the next level needs.
  int CanUpgradeAmount() const;
  /// The first card of a part the player does not own, or null.
  UIInventoryItemView* FirstUnowned() const;
  void Unsubscribe();

 protected:
  void OnDestroy() override;

 private:
  void OnPartChanged(HBPlugin::Item& Current, int32_t Delta, bool bInstant);
  void OnPartUpgraded(const HBPlugin::Item& Upgraded);
  engine::Ref<QVGameInstance> instance_;
  UIInventoryItemView* MakeCard(const HBPlugin::ItemWithPrice& Price, const Davud::FMechPart& Part, const HBPlugin::Item* Owned);
  void MoveToYours(UIInventoryItemView* View);
  void Layout();
  /// The inventory subscribed to, with its owner: the owner may go first, taking the inventory with it.
  Inventory* inv_ = nullptr;
  engine::Ref<User> invOwner_;
};

class UITab : public engine::Component {
 public:
  int GSlot = -2;
  Davud::FMechPart::EType EType = Davud::FMechPart::EType::BASE;
  std::string UID;
  engine::Ref<WardrobePart> WPart;
  engine::Ref<engine::GameObject> WarningGO;
  engine::Ref<engine::GameObject> SelectedBack;
  engine::Ref<engine::GameObject> NotSelectedBack;
  engine::Ref<engine::GameObject> LockedImage;
  engine::Ref<engine::GameObject> UpgradeIndication;
  engine::Ref<engine::Text> UpgradeAmountLabel;
  std::vector<engine::Ref<engine::Image>> BackImages;
  std::vector<glm::vec4> ActiveColors{{1, 1, 1, 1}, {0.9f, 0.9f, 1, 1}};
  std::vector<glm::vec4> InactiveColors{{0.4f, 0.4f, 0.4f, 1}, {0.3f, 0.3f, 0.3f, 1}};
  engine::Ref<UIInventoryItemView> SelectedItemView;
  engine::Ref<UIInventoryItemView> EquippedItemView;
  bool bIsInInv = false;

  bool IsGunTab() const { return GSlot >= -1; }
  bool IsShown() const;
  /// Marks the selected card as equipped; nothing without one or while the tab is locked.
  void SetEquipOnSelectedItem(bool bSetActive);
  void SelectItem(UIInventoryItemView* View);
  void SetOwned(bool bOwned);
  /// The warning shows when the tab is owned and the player's slot is empty.
  void UpdateWarning();
  void SetUpgradeAmount(int Amount);
  /// The card of the player's part in this tab's slot, or null.
  UIInventoryItemView* UserPartView() const;
  void HighlightEquipped();
};

class UIWardrobeTabs : public engine::Component {
 public:
  std::vector<engine::Ref<UITab>> Tabs;
  engine::Ref<engine::Text> TabNameLabel;
  engine::Ref<engine::Image> BackgroundGradient;
  std::vector<glm::vec4> LockedPartColors{{0.3f, 0.3f, 0.3f, 1}, {0.2f, 0.2f, 0.2f, 1}};
  std::vector<glm::vec4> ActivePartColors{{0.2f, 0.5f, 0.9f, 1}, {0.1f, 0.3f, 0.7f, 1}};
  int ActiveTabIndex = -1;

  void OpenTab(int TabIndex);
  void MakeInactive(int TabIndex);
  void PreloadTabs(Inventory* Inv, bool bCheckGuns);
  void ColorGradient(bool bOwned);
  void UpdateUpgradeIndications();
  void SetEquippedAsSelected(int Idx, UIInventoryItemView* View);
};

class WardrobePanel : public HBPlugin::Panel {
 public:
  static constexpr float kSlideTime = 0.5f;
  static constexpr float kHiddenX = -1440.0f;

  engine::Ref<engine::CanvasGroup> CGroup;
  engine::Ref<engine::RectTransform> RT;
  engine::Ref<UIWardrobeTabs> Tabs;
  /// Base, cockpit, backpack, guns.
  std::vector<engine::Ref<WardrobePart>> WardrobeParts;
  engine::Ref<engine::GameObject> Buttons;
  engine::Ref<engine::GameObject> BuyTabPart;
  engine::Ref<UIResView> BuyTabResView;
  engine::Ref<engine::Text> SelectedNameLabel;
  /// Shown when the selected part carries a special effect; a tap shows the effect's description.
  engine::Ref<engine::Button> EffectButton;
  /// The UID of the selected part's special effect (its first "Effect" item); empty without one.
  std::string Effect;
  /// The selected gun's range class ("Range <color=#FFFFFF>Long</color>"); hidden for other kinds.
  engine::Ref<engine::Text> RangeLabel;
  engine::Ref<engine::Button> EquipButton;
  /// Shown instead of the equip button for a part the player does not own; opens the shop.
  engine::Ref<engine::Button> FindButton;
  /// The skins sub-panel.
  engine::Ref<::QV::UIColorDavud> ColorDavud;
  /// The selected card's upgrade area.
  engine::Ref<UIUpgradeHandler> UpgradeArea;
  /// The mech's total stats (hidden with the card area while the skins are open).
  engine::Ref<UIDavudStats> DavudStats;
  bool IsOpened = false;
  int ActiveTabIdx = 2;
  engine::Ref<WardrobePart> ActiveWardrobePart;
  engine::Ref<UITab> ActiveTab;
  engine::Ref<UIInventoryItemView> SelectedView;
  int CanUpgradeAmount = 0;

  /// The list shown for a part index.
  WardrobePart* PartFor(int PartIdx) const;
  void ShowFor(int PartIdx);
  void OnTabClick(int PartIndex);
  void OnItemClick(UIInventoryItemView* View);
  void OnEquipClick();
  void OnTabBuyClick();
  void OnBuyClick();
  /// The hub shows the description of Effect, when there is one.
  void OnEffectClick();
  /// Recounts from zero over the four lists; badges and the hub's count follow.
  void CalculateCanUpgradeItems();
  void RecalculateUpgradeAmountFor(int Idx);
  void SetTabLocked(bool bLocked);
  /// The equip button is interactable only for an owned part whose tab is owned and not already equipped.
  void RefreshCardArea();
  /// The skins sub-panel opened: the list, card area and buy strip hide, the tab is drawn inactive.
  void OnUIColorDavudOpened();
  /// ... and closed: they show again (the strip only for a tab not owned), the tab is drawn active.
  void OnUIColorDavudClosed();
  bool IsColorDavudOpen() const;

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnShowStart() override;
  void OnCloseStart() override;

 private:
  void Preload();
  void OnOtherItemChanged(HBPlugin::Item& Current, int32_t Delta, bool bInstant);
  /// A part of the preview finished loading: the total stats and the card area follow it.
  void OnPreviewPartLoaded(Davud::Mech* Preview);
  void SetCardAreaShown(bool bShown);
  bool preloaded_ = false;
  Inventory* inv_ = nullptr;
  engine::Ref<User> invOwner_;
  engine::Ref<Davud::Mech> preview_;
};

/// Builds the wardrobe screen under the canvas root and hands it to the hub.
class UILobby;
WardrobePanel* BuildWardrobe(engine::GameObject& CanvasRoot, UILobby& Hub);

}  // namespace QV
