/*
 * Fills two containers with skin entries and keeps two references in step: SelectedItem, the entry
 * last chosen, and AppliedItem, the entry whose skin was last applied. A tap runs from the entry's
 * OnClick through its callback to OnSelectClick, which moves the selection and redraws the apply
 * button. OnApplyClick then either applies the selection or starts a purchase. A completed
 * purchase comes back through SetBought and the same callback, which selects the entry and runs
 * OnApplyClick again, this time on an owned skin. Preload has to run before the tab is used, since
 * it creates the entries and sets both references.
 */
#include "game/lobby/wardrobe/UIColorDavud.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/MechRegistry.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/profile/Inventory.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/wardrobe/AtlasPicture.h"
#include "game/lobby/wardrobe/MechPreview.h"
#include "game/lobby/wardrobe/WardrobePanel.h"

namespace QV {

namespace {

// The ownership lookup, the purchase offer and the filter in UpdateItem share this type; if they
// differed, a bought skin would not be recognised as owned.
constexpr const char* kSkinType = "MechSkin";
constexpr int kColumns = 4;

LobbyGameMode* Mode() { return LobbyGameMode::Exist() ? LobbyGameMode::I() : nullptr; }

// Changes the displayed mech and leaves the player's record alone, so a skin that is merely tried
// can be undone by MechPreview::ResetActiveSkin.
void ShowSkinOnPreview(const std::string& uid) {
  LobbyGameMode* mode = Mode();
  if (mode == nullptr) return;
  if (Davud::Mech* mech = mode->ActiveMech.Get()) {
    mech->SetActiveSkinAsync(uid, false);
    mech->SwitchSelectedMaterial(Davud::FMechPart::EType::OTHER, -2, true);
  }
}

}  // namespace

// ---- an entry ---------------------------------------------------------------------------------

void UIColorItem::Init(const HBPlugin::ItemWithPrice& SkinEntry, bool bIsOwned, bool bApplied,
                       std::function<void(UIColorItem*, bool)> OnSelect) {
  // Stored first because SkinName() reads from Skin, and the icon address below is built from that
  // name.
  Skin = SkinEntry;
  bOwned = bIsOwned;
  OnSelectClick = std::move(OnSelect);
  if (engine::Image* icon = SkinIcon.Get()) AtlasPicture::Load(icon, AtlasPicture::Address("ColorItemsAtlas", SkinName() + "_Icon"));
  SetSelected(bApplied);
  if (engine::GameObject* buy = BuyPart.Get()) buy->SetActive(!bOwned);
  if (UIResView* cost = CostView.Get(); cost != nullptr && !bOwned && Skin.Cost) cost->SetBoth(&*Skin.Cost, false);
}

void UIColorItem::OnClick() {
  ShowSkinOnPreview(SkinName());
  // The entry shows its own frame before telling the panel, because the panel touches frames only
  // when the selection changes. Tapping the entry that is already selected therefore keeps its
  // frame on.
  SetSelected(true);
  if (OnSelectClick) OnSelectClick(this, false);
}

void UIColorItem::SetSelected(bool bSelected) {
  if (engine::GameObject* frame = SelectedFrame.Get()) frame->SetActive(bSelected);
}

bool UIColorItem::IsSelectedShown() const {
  const engine::GameObject* frame = SelectedFrame.Get();
  return frame != nullptr && frame->ActiveSelf();
}

void UIColorItem::SetBought() {
  // Must be set before the callback: with bBought true the panel ends in OnApplyClick, which would
  // start another purchase if the entry still counted as not owned.
  bOwned = true;
  if (engine::GameObject* buy = BuyPart.Get()) buy->SetActive(false);
  if (OnSelectClick) OnSelectClick(this, true);
}

// ---- the sub-panel ----------------------------------------------------------------------------

UIColorItem* UIColorDavud::MakeEntry(const HBPlugin::ItemWithPrice& Skin, bool bOwned, bool bApplied) {
  engine::GameObject* parent = bOwned ? MyContent.Get() : ToBeBoughtTransform.Get();
  engine::Button* button = LobbyWidgets::Button(Skin.Data.UID, parent, {0, 0}, {0.2f, 0.2f});
  engine::GameObject& object = button->Owner();
  auto* item = object.AddComponent<UIColorItem>();
  item->SkinIcon = engine::Ref<engine::Image>(object.GetComponent<engine::Image>());
  engine::GameObject* frame = LobbyWidgets::Element("Selected", &object, {0, 0}, {1, 0.1f});
  // The frame lies over the button's object, so its image is kept from being a tap target itself.
  frame->AddComponent<engine::Image>()->SetRaycastTarget(false);
  item->SelectedFrame = engine::Ref<engine::GameObject>(frame);
  engine::GameObject* buy = LobbyWidgets::Element("Price", &object, {0, 0.7f}, {1, 1});
  auto* costIcon = buy->AddComponent<engine::Image>();
  costIcon->SetRaycastTarget(false);
  auto* cost = buy->AddComponent<UIResView>();
  cost->ResImage = engine::Ref<engine::Image>(costIcon);
  cost->ResAmount = engine::Ref<engine::Text>(LobbyWidgets::Label("Amount", buy, {0.4f, 0}, {1, 1}));
  item->BuyPart = engine::Ref<engine::GameObject>(buy);
  item->CostView = engine::Ref<UIResView>(cost);
  // The callback holds a Ref and tests it on each call instead of keeping a bare pointer to the
  // panel, so a call that finds no panel does nothing.
  engine::Ref<UIColorDavud> self(this);
  item->Init(Skin, bOwned, bApplied, [self](UIColorItem* entry, bool bBought) {
    if (UIColorDavud* panel = self.Get()) panel->OnSelectClick(entry, bBought);
  });
  engine::Ref<UIColorItem> itemRef(item);
  button->OnClick.Add(item, "skin", [itemRef] {
    if (UIColorItem* entry = itemRef.Get()) entry->OnClick();
  });
  Items.emplace_back(item);
  return item;
}

// Places each child by its sibling index, four to a row, with anchors as fractions of the
// container: a cell is 0.25 wide and 0.5 high, less a 0.01 margin on each side. Child 5 gets
// column 1, row 1, so x runs from 0.26 to 0.49 and y from 0.01 to 0.49. From child 8 on, rows fall
// below the container's lower edge. Any change of parent or order needs a new call.
void UIColorDavud::Layout() {
  for (engine::GameObject* container : {MyContent.Get(), ToBeBoughtTransform.Get()}) {
    if (container == nullptr) continue;
    for (size_t i = 0; i < container->ChildCount(); ++i) {
      const float w = 1.0f / kColumns;
      const auto col = static_cast<float>(i % kColumns);
      const auto row = static_cast<float>(i / kColumns);
      engine::RectTransform& rect = engine::RectTransform::Of(*container->Child(i));
      rect.SetAnchors({col * w + 0.01f, 1.0f - (row + 1.0f) * 0.5f + 0.01f}, {(col + 1.0f) * w - 0.01f, 1.0f - row * 0.5f - 0.01f});
      // With no extra size and no offset, the rectangle is exactly the anchor box set above.
      rect.SetSizeDelta({0, 0});
      rect.SetAnchoredPosition({0, 0});
    }
  }
}

// Creates the entries and finds the applied one by UID. When no catalogue skin matches,
// SelectedItem and AppliedItem stay as they were. Entries are appended to Items without clearing
// it, so a second call would add a second set.
void UIColorDavud::Preload() {
  Inventory* inv = MechPreview::UserInventory();
  const Davud::FMech* user = MechPreview::UserMech();
  std::string applied = user != nullptr ? user->ActiveSkin : std::string();
  // Covers both a missing record and a record without a skin, so that the default skin's entry can
  // be marked as applied.
  if (applied.empty()) applied = Configs::GetDefaultSkin();
  if (const std::vector<HBPlugin::ItemWithPrice>* skins = Configs::GetSkins()) {
    for (const HBPlugin::ItemWithPrice& skin : *skins) {
      if (skin.Data.UID.empty()) continue;
      // Without an inventory each skin counts as not owned and goes to the container of skins to
      // buy.
      const bool bOwned = inv != nullptr && inv->HasItem(skin.Data.UID, 1, kSkinType);
      const bool bApplied = skin.Data.UID == applied;
      UIColorItem* item = MakeEntry(skin, bOwned, bApplied);
      if (bApplied) {
        SelectedItem = engine::Ref<UIColorItem>(item);
        AppliedItem = engine::Ref<UIColorItem>(item);
        item->Owner().SetSiblingIndex(0);
        if (engine::GameObject* mark = SelectedMark.Get()) mark->SetParent(&item->Owner(), false);
      }
    }
  }
  // Runs after the loop because moving the applied entry to the front shifts the cells of its
  // siblings.
  Layout();
  ShowState();
}

void UIColorDavud::ShowState() {
  // The two views are switched as a pair; with fewer than two configured, neither is touched.
  if (ActiveCloseStateGO.size() >= 2) {
    if (engine::GameObject* closed = ActiveCloseStateGO[0].Get()) closed->SetActive(!bOpened);
    if (engine::GameObject* open = ActiveCloseStateGO[1].Get()) open->SetActive(bOpened);
  }
}

// Toggles the sub-panel. Opening starts again from the applied skin, and closing gives the preview
// back the player's skin, so a choice that was tried but not applied does not survive.
void UIColorDavud::OnTabClick() {
  WardrobePanel* wardrobe = Wardrobe.Get();
  if (!bOpened) {
    bOpened = true;
    Owner().SetActive(true);
    ShowState();
    // The old frame is cleared while SelectedItem still points to the earlier choice; after the
    // assignment below that entry could no longer be reached from here.
    if (UIColorItem* selected = SelectedItem.Get(); selected != nullptr && selected != AppliedItem.Get()) {
      selected->SetSelected(false);
    }
    SelectedItem = AppliedItem;
    if (UIColorItem* applied = AppliedItem.Get()) {
      applied->SetSelected(true);
      if (engine::Text* name = SelectedNameLabel.Get()) name->SetText(HBPlugin::Locale::GetText("SID_SKIN_" + applied->SkinName()));
    }
    OnApplyClick();
    if (wardrobe != nullptr) wardrobe->OnUIColorDavudOpened();
    if (engine::GameObject* apply = ColorDavudApply.Get()) apply->SetActive(true);
    ShowSkinOnPreview(AppliedItem.Get() != nullptr ? AppliedItem->SkinName() : std::string());
    return;
  }
  // Changed before ShowState, which reads the flag to decide which of the two views is visible.
  bOpened = false;
  ShowState();
  if (LobbyGameMode* mode = Mode()) MechPreview::ResetActiveSkin(*mode);
  if (wardrobe != nullptr) wardrobe->OnUIColorDavudClosed();
  if (engine::GameObject* apply = ColorDavudApply.Get()) apply->SetActive(false);
  Owner().SetActive(false);
}

void UIColorDavud::CloseOnStart() {
  // OnTabClick is a toggle, so calling it without this test would open a closed panel.
  if (bOpened) OnTabClick();
}

// Handles a tap (bBought false) and a finished purchase (bBought true). The selection moves first
// in both cases, because OnApplyClick works on SelectedItem: a purchase reported for an entry that
// was not selected must first become the selection.
void UIColorDavud::OnSelectClick(UIColorItem* NewSelectedItem, bool bBought) {
  if (NewSelectedItem == nullptr) return;
  if (NewSelectedItem != SelectedItem.Get()) {
    if (UIColorItem* old = SelectedItem.Get()) old->SetSelected(false);
    SelectedItem = engine::Ref<UIColorItem>(NewSelectedItem);
    NewSelectedItem->SetSelected(true);
    if (engine::Text* name = SelectedNameLabel.Get()) {
      name->SetText(HBPlugin::Locale::GetText("SID_SKIN_" + NewSelectedItem->SkinName()));
    }
  }
  if (bBought) {
    // The entry leaves the container of skins to buy and takes the first place among the owned
    // ones. Both containers then have changed orders, hence the new layout.
    if (engine::GameObject* mine = MyContent.Get()) NewSelectedItem->Owner().SetParent(mine, false);
    NewSelectedItem->Owner().SetSiblingIndex(0);
    Layout();
    // The entry is owned by now, so this applies it and refreshes the button itself; the return
    // skips a second refresh.
    OnApplyClick();
    return;
  }
  UpdateApplyButton();
}

void UIColorDavud::OnApplyClick() {
  UIColorItem* selected = SelectedItem.Get();
  if (selected == nullptr) return;
  if (!selected->bOwned) {
    // Nothing is applied here for a skin not yet owned. A successful purchase re-enters this
    // method through OnSelectClick and applies it there.
    TryBuySkin();
    return;
  }
  if (engine::GameObject* mark = SelectedMark.Get()) mark->SetParent(&selected->Owner(), false);
  AppliedItem = engine::Ref<UIColorItem>(selected);
  if (Davud::FMech* user = MechPreview::UserMech()) user->ActiveSkin = selected->SkinName();
  UpdateApplyButton();
}

bool UIColorDavud::TryBuySkin() {
  UIColorItem* selected = SelectedItem.Get();
  Inventory* inv = MechPreview::UserInventory();
  if (selected == nullptr || inv == nullptr) return false;
  // The type is set on a copy, so the entry's own catalogue data stays unchanged.
  HBPlugin::ItemWithPrice offer = selected->Skin;
  offer.Data.Type = kSkinType;
  HBPlugin::Item remained;
  if (!inv->BuyItem(offer, remained, true)) {
    if (LobbyGameMode* mode = Mode()) {
      if (UILobby* hub = mode->UILobby.Get()) hub->OnUpperRessClick();
    }
    return false;
  }
  // The inventory's change reaches UpdateItem, which marks the entry bought; a store that did
  // not report it is caught up here.
  if (!selected->bOwned) SetBought(selected);
  return true;
}

void UIColorDavud::UpdateItem(const HBPlugin::Item& Current) {
  if (Current.Type != kSkinType) return;
  UIColorItem* item = Find(Current.UID);
  // An entry already owned is left alone, otherwise a later report about the same skin would
  // select and apply it again.
  if (item == nullptr || item->bOwned) {
    if (item == nullptr) engine::Log::Info("Skin should be in inventory already", this);
    return;
  }
  SetBought(item);
}

void UIColorDavud::SetBought(UIColorItem* Item) {
  if (Item != nullptr) Item->SetBought();
}

UIColorItem* UIColorDavud::Find(const std::string& UID) const {
  for (const auto& ref : Items) {
    // References that no longer yield an entry are skipped, and if a UID occurs twice the entry
    // created first wins.
    if (UIColorItem* item = ref.Get(); item != nullptr && item->SkinName() == UID) return item;
  }
  return nullptr;
}

// The button has three states: owned and applied (disabled), owned but not applied (enabled), and
// not owned (enabled, with the price in place of the text). It must be called after SelectedItem,
// AppliedItem or bOwned changes, since it derives the state from these.
void UIColorDavud::UpdateApplyButton() {
  const UIColorItem* selected = SelectedItem.Get();
  engine::Button* button = ApplyButton.Get();
  if (selected == nullptr || button == nullptr) return;
  engine::Image* image = button->Owner().GetComponent<engine::Image>();
  UIResView* price = PriceView.Get();
  if (selected->bOwned) {
    const bool bApplied = selected == AppliedItem.Get();
    button->SetInteractable(!bApplied);
    if (engine::Text* text = ApplyButtonText.Get()) {
      text->Owner().SetActive(true);
      text->SetText(HBPlugin::Locale::GetText(bApplied ? "SID_APPLIED" : "SID_APPLY"));
    }
    if (image != nullptr && !ButtonColors.empty()) image->SetColor(ButtonColors[0]);
    if (price != nullptr) price->Owner().SetActive(false);
    return;
  }
  // Undoes the disabled state that an applied skin may have left behind, so that a press can start
  // the purchase.
  button->SetInteractable(true);
  if (engine::Text* text = ApplyButtonText.Get()) text->Owner().SetActive(false);
  if (image != nullptr && ButtonColors.size() > 1) image->SetColor(ButtonColors[1]);
  if (price != nullptr) {
    price->Owner().SetActive(true);
    if (selected->Skin.Cost) price->SetBoth(&*selected->Skin.Cost, false);
  }
}

}  // namespace QV
