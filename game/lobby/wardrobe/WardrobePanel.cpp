/*
 * Runs the wardrobe: card lists per kind of part, a row of tabs over them, and the panel that
 * joins the two with the mech preview. Preload builds the cards once and subscribes to inventory
 * and preview events. ShowFor then picks list, tab and selected card for a part index, and
 * RefreshCardArea redraws the buttons and texts from that selection. Part indices -1, 0 and 1 are
 * the gun slots and share one list; a tab's position is its part index plus one. Trying a part on
 * changes the preview, and equipping goes through OnEquipClick.
 */
#include "game/lobby/wardrobe/WardrobePanel.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/ExtensionMethods.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/wardrobe/MechPreview.h"
#include "game/lobby/wardrobe/AtlasPicture.h"
#include "game/lobby/wardrobe/UIColorDavud.h"
#include "game/lobby/wardrobe/UIDavudStats.h"
#include "game/lobby/wardrobe/UpgradeHandler.h"

namespace QV {

namespace {

using Davud::FMechPart;
using EType = Davud::FMechPart::EType;

// The grid divides its parent into these cells; PlaceCard derives card sizes from them.
constexpr int kColumns = 4;
constexpr int kRows = 3;

LobbyGameMode* Mode() { return LobbyGameMode::Exist() ? LobbyGameMode::I() : nullptr; }

/// The gun index a list stands for (-2 for the lists of other kinds).
int GunIndexOf(const WardrobePart& List) { return List.EType == EType::GUN ? List.GunSlot : -2; }

// Fills rows from left to right, starting at the top, with a margin of 0.01. Index 5 is column 1,
// row 1, so it spans x 0.26 to 0.49 and y about 0.343 to 0.657. From index 12 on, cards lie below
// the parent's lower edge.
void PlaceCard(engine::GameObject& card, size_t index) {
  const float w = 1.0f / kColumns;
  const float h = 1.0f / kRows;
  const auto col = static_cast<float>(index % kColumns);
  const auto row = static_cast<float>(index / kColumns);
  engine::RectTransform& rect = engine::RectTransform::Of(card);
  rect.SetAnchors({col * w + 0.01f, 1.0f - (row + 1.0f) * h + 0.01f}, {(col + 1.0f) * w - 0.01f, 1.0f - row * h - 0.01f});
  // With zero size delta and position, the anchors alone define the card's rectangle.
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
}

}  // namespace

// ---- a part list ------------------------------------------------------------------------------

void WardrobePart::Preload(Inventory* Inv, std::function<void(UIInventoryItemView*)> OnSelected,
                           std::function<void()> OnChange) {
  // The callbacks and the inventory are stored before any card is made, since cards and events
  // rely on them. Cards are created by ascending rarity, and that order is also the display order
  // within the owned and the unowned group.
  OnItemSelected = std::move(OnSelected);
  OnMechPartChange = std::move(OnChange);
  inv_ = Inv;
  if (engine::GameObject* yours = YourParts.Get()) yours->SetActive(false);
  const Davud::MechPartsConfig::PartList* parts = Configs::GetPartListByType(EType);
  if (parts != nullptr) {
    for (FMechPart::ERarity rarity : {FMechPart::ERarity::COMMON, FMechPart::ERarity::UNCOMMON, FMechPart::ERarity::RARE,
                                      FMechPart::ERarity::EPIC, FMechPart::ERarity::LEGENDARY}) {
      for (const FMechPart* part : *parts) {
        if (part == nullptr || part->Rarity != rarity || part->IsEmpty()) continue;
        const HBPlugin::Item* owned = Inv != nullptr ? Inv->GetUserItem(part->ItemType(), part->UID) : nullptr;
        const HBPlugin::ItemWithPrice* price = Configs::GetItemWithPrice(EType, part->UID);
        // A part without a price entry gets no card. It is logged only when the player does not
        // own it.
        if (price == nullptr) {
          if (owned == nullptr) engine::Log::Info(part->UID + " IS NULL", this);
          continue;
        }
        MakeCard(*price, *part, owned);
      }
    }
  }
  // The owned area stays hidden until it has at least one card; MoveToYours shows it later if the
  // first part is won.
  if (engine::GameObject* yours = YourParts.Get()) yours->SetActive(!MyItemViews.empty());
  if (inv_ != nullptr && QVGameInstance::Exist()) {
    // inv_ is a raw pointer, so its user is remembered as well. Unsubscribe uses the user to tell
    // whether the inventory still exists.
    invOwner_ = QVGameInstance::I()->Usr;
    inv_->EventOnMechPartChange.Add(this, &WardrobePart::OnPartChanged);
  }
  if (QVGameInstance::Exist()) {
    instance_ = engine::Ref<QVGameInstance>(QVGameInstance::I());
    instance_->EventOnMechPartUp.Add(this, &WardrobePart::OnPartUpgraded);
  }
}

// The event covers parts of every kind, so other types and parts without a card here are dropped
// before the badges are recounted.
void WardrobePart::OnPartUpgraded(const HBPlugin::Item& Upgraded) {
  // The cards refresh themselves (they were subscribed first); the badges follow.
  if (Upgraded.Type != Davud::ExtensionMethods::GetMechPartName(EType)) return;
  if (GetViewByUID(Upgraded.UID) != nullptr && OnMechPartChange) OnMechPartChange();
}

// Owned cards go under YourParts and unowned ones under a container made the first time it is
// needed. The card joins AllViews, and MyItemViews too when owned, before Layout assigns the
// places.
UIInventoryItemView* WardrobePart::MakeCard(const HBPlugin::ItemWithPrice& Price, const FMechPart& Part,
                                       const HBPlugin::Item* Owned) {
  engine::GameObject* parent = YourParts.Get();
  if (Owned == nullptr) {
    if (!ToBeFoundContent) {
      engine::GameObject* content = LobbyWidgets::Element("ToBeFoundContent", AllContent.Get(), {0, 0}, {1, 0.48f});
      ToBeFoundContent = engine::Ref<engine::GameObject>(content);
    }
    parent = ToBeFoundContent.Get();
  }
  UIInventoryItemView* card = UIInventoryItemView::Build(parent, Part.UID);
  card->Init(Price, Part, Owned);
  // The card keeps a reference to the list, so a click after the list is gone does nothing.
  engine::Ref<WardrobePart> self(this);
  card->OnClick = [self](UIInventoryItemView* view) {
    if (WardrobePart* list = self.Get()) list->OnViewClick(view);
  };
  AllViews.emplace_back(card);
  if (Owned != nullptr) MyItemViews.emplace_back(card);
  Layout();
  return card;
}

// The two groups have different parents, so each counts its places from zero: owned, unowned,
// owned get places 0, 0 and 1. Ownership is read from the card's UserItem, which therefore has to
// be current before this runs.
void WardrobePart::Layout() {
  size_t owned = 0;
  size_t unowned = 0;
  for (const auto& ref : AllViews) {
    UIInventoryItemView* card = ref.Get();
    if (card == nullptr) continue;
    PlaceCard(card->Owner(), card->IsOwned() ? owned++ : unowned++);
  }
}

void WardrobePart::MoveToYours(UIInventoryItemView* View) {
  if (View == nullptr) return;
  // CanUpgradeAmount counts the entries of MyItemViews, so a card listed twice would be counted
  // twice.
  const bool bListed = std::any_of(MyItemViews.begin(), MyItemViews.end(), [View](const auto& r) { return r.Get() == View; });
  if (!bListed) MyItemViews.emplace_back(View);
  if (engine::GameObject* yours = YourParts.Get()) {
    View->Owner().SetParent(yours, false);
    yours->SetActive(true);
  }
  Layout();
}

// Brings a card up to date after a change in the inventory, including a part won for the first
// time, which moves from the unowned to the owned group.
void WardrobePart::OnPartChanged(HBPlugin::Item& Current, int32_t, bool) {
  if (Current.Type != Davud::ExtensionMethods::GetMechPartName(EType)) return;
  UIInventoryItemView* view = GetViewByUID(Current.UID);
  if (view == nullptr) return;
  // Must precede MoveToYours, whose layout asks the card whether it is owned.
  view->UserItem = Current;
  // MaxAmount carries the level; an entry with 0 still counts as level 1.
  view->Part.Lvl = std::max(1, Current.MaxAmount);
  view->Refresh();
  MoveToYours(view);
  if (OnMechPartChange) OnMechPartChange();
}

// Tries the part on in the preview without equipping it, then reports the card to the panel. The
// report is made whether or not the preview swapped the part.
void WardrobePart::OnViewClick(UIInventoryItemView* View) {
  LobbyGameMode* mode = Mode();
  if (View == nullptr || mode == nullptr || !QVGameInstance::Exist()) return;
  const int gun = GunIndexOf(*this);
  const bool bSwapped = MechPreview::SwitchPart(*mode, View->Part, gun, true);
  if (EType == EType::GUN) {
    if (bSwapped) {
      if (Davud::Mech* mech = mode->ActiveMech.Get()) mech->SwitchSelectedMaterial(EType::GUN, gun, false);
    } else {
      // These are the three gun slots. The slot being tried on is left out, so the clicked gun
      // stays on it.
      for (int other : {-1, 0, 1}) {
        if (other != gun) MechPreview::ResetMechPart(*mode, EType::GUN, other, false);
      }
    }
  }
  if (OnItemSelected) OnItemSelected(View);
}

// Searches owned and unowned cards alike and skips destroyed ones. Null when the list has no card
// for the UID.
UIInventoryItemView* WardrobePart::GetViewByUID(const std::string& UID) const {
  for (const auto& ref : AllViews) {
    if (UIInventoryItemView* card = ref.Get(); card != nullptr && card->Part.UID == UID) return card;
  }
  return nullptr;
}

// Counts owned cards that have reached their requirement: 10 of 10 counts, 9 of 10 does not. The
// price plays no part, so a counted card may still be too expensive.
int WardrobePart::CanUpgradeAmount() const {
  int count = 0;
  for (const auto& ref : MyItemViews) {
    if (const UIInventoryItemView* card = ref.Get(); card != nullptr && card->CardsRatio() >= 1.0f) ++count;
  }
  return count;
}

// Follows the creation order, so it finds a card of the lowest rarity still missing.
UIInventoryItemView* WardrobePart::FirstUnowned() const {
  for (const auto& ref : AllViews) {
    if (UIInventoryItemView* card = ref.Get(); card != nullptr && !card->IsOwned()) return card;
  }
  return nullptr;
}

// Called by the panel's OnDestroy and by the list's own, in whichever order they come. The first
// call clears the pointers, which makes a second one harmless.
void WardrobePart::Unsubscribe() {
  const User* owner = invOwner_.Get();
  // The handler is removed only if the remembered user is alive and still holds this very
  // inventory; otherwise inv_ may point to freed memory and is not touched.
  if (inv_ != nullptr && owner != nullptr && owner->Inv.get() == inv_) {
    inv_->EventOnMechPartChange.Remove(this, &WardrobePart::OnPartChanged);
  }
  inv_ = nullptr;
  invOwner_ = {};
  if (QVGameInstance* instance = instance_.Get()) instance->EventOnMechPartUp.Remove(this, &WardrobePart::OnPartUpgraded);
  instance_ = {};
}

void WardrobePart::OnDestroy() { Unsubscribe(); }

// ---- a tab ------------------------------------------------------------------------------------

bool UITab::IsShown() const {
  // The highlighted background is itself the state, so there is no separate flag to keep in step.
  const engine::GameObject* back = SelectedBack.Get();
  return back != nullptr && back->ActiveSelf();
}

// Looks at the mech the player has equipped, not at the preview, so a part merely tried on does
// not count. Null for an empty slot or a part without a card.
UIInventoryItemView* UITab::UserPartView() const {
  const Davud::FMech* user = MechPreview::UserMech();
  const WardrobePart* list = WPart.Get();
  if (user == nullptr || list == nullptr) return nullptr;
  const std::string uid = user->GetCurrentUID(EType, GSlot);
  return uid.empty() ? nullptr : list->GetViewByUID(uid);
}

// Moves the selection frame. Null clears the selection, and selecting the same card again keeps
// its frame.
void UITab::SelectItem(UIInventoryItemView* View) {
  if (UIInventoryItemView* old = SelectedItemView.Get(); old != nullptr && old != View) old->SetSelected(false);
  SelectedItemView = engine::Ref<UIInventoryItemView>(View);
  if (View != nullptr) View->SetSelected(true);
}

// Moves the equipped mark to the selected card, so SelectedItemView has to be set first. With no
// selection or a locked tab nothing changes, and the old mark stays. bSetActive picks the colour
// of the mark, not whether it is shown.
void UITab::SetEquipOnSelectedItem(bool bSetActive) {
  UIInventoryItemView* selected = SelectedItemView.Get();
  const engine::GameObject* lock = LockedImage.Get();
  if (selected == nullptr || (lock != nullptr && lock->ActiveSelf())) return;
  if (UIInventoryItemView* old = EquippedItemView.Get(); old != nullptr && old != selected) old->SetEquipped(false, false);
  EquippedItemView = engine::Ref<UIInventoryItemView>(selected);
  selected->SetEquipped(true, bSetActive);
  if (engine::GameObject* warning = WarningGO.Get()) warning->SetActive(false);
}

// The gun slots share their cards, so the mark of the slot being opened has to be recoloured to
// stand out from the others. Tabs with a list of their own do not need this.
void UITab::HighlightEquipped() {
  if (!IsGunTab()) return;
  if (UIInventoryItemView* equipped = EquippedItemView.Get()) equipped->SetEquipped(true, true);
}

// Recolours the backgrounds, sets the lock and recomputes the warning. Images beyond the end of
// the colour list keep their colour.
void UITab::SetOwned(bool bOwned) {
  bIsInInv = bOwned;
  for (size_t i = 0; i < BackImages.size(); ++i) {
    const std::vector<glm::vec4>& colours = bOwned ? ActiveColors : InactiveColors;
    if (engine::Image* image = BackImages[i].Get(); image != nullptr && i < colours.size()) image->SetColor(colours[i]);
  }
  if (engine::GameObject* lock = LockedImage.Get()) lock->SetActive(!bOwned);
  // Comes after bIsInInv is set, because the warning depends on it.
  UpdateWarning();
}

// Warns about an empty slot in an owned gun or backpack tab. Other kinds and locked tabs show no
// warning.
void UITab::UpdateWarning() {
  engine::GameObject* warning = WarningGO.Get();
  if (warning == nullptr) return;
  bool bWarn = false;
  if (bIsInInv) {
    const Davud::FMech* user = MechPreview::UserMech();
    if (user != nullptr && (EType == EType::GUN || EType == EType::BACKPACK)) {
      bWarn = user->GetCurrentUID(EType, GSlot).empty();
    }
  }
  warning->SetActive(bWarn);
}

void UITab::SetUpgradeAmount(int Amount) {
  // At zero the text is left alone, since the badge is hidden anyway.
  if (engine::Text* label = UpgradeAmountLabel.Get(); label != nullptr && Amount > 0) label->SetText(std::to_string(Amount));
  if (engine::GameObject* badge = UpgradeIndication.Get()) badge->SetActive(Amount > 0);
}

// ---- the tab row ------------------------------------------------------------------------------

void UIWardrobeTabs::OpenTab(int TabIndex) {
  // Done before the early return, because opening the skins hides this label while the tab remains
  // the active one.
  if (engine::Text* name = TabNameLabel.Get()) name->Owner().SetActive(true);
  if (TabIndex == ActiveTabIndex) return;
  if (TabIndex < 0 || TabIndex >= static_cast<int>(Tabs.size())) return;
  // The old tab is put away before the new one is marked. If two gun slots wear the same card, it
  // first gets the inactive colour and then the active one, which is the one that should remain.
  if (ActiveTabIndex >= 0) MakeInactive(ActiveTabIndex);
  ActiveTabIndex = TabIndex;
  UITab* tab = Tabs[static_cast<size_t>(TabIndex)].Get();
  if (tab == nullptr) return;
  if (engine::GameObject* back = tab->SelectedBack.Get()) back->SetActive(true);
  if (engine::GameObject* back = tab->NotSelectedBack.Get()) back->SetActive(false);
  tab->HighlightEquipped();
  if (engine::Text* name = TabNameLabel.Get()) {
    engine::GameObject& label = name->Owner();
    // One label serves the whole row and is moved under the open tab, so position and scale are
    // set anew.
    label.SetParent(&tab->Owner(), false);
    engine::RectTransform& rect = engine::RectTransform::Of(label);
    rect.SetAnchoredPosition({0.0f, -98.0f});
    label.GetTransform().SetLocalScale({1, 1, 1});
    name->SetText(HBPlugin::Locale::GetText("SID_" + tab->UID));
  }
  // The card of the player's part in this slot; an empty slot selects nothing.
  if (UIInventoryItemView* own = tab->UserPartView()) {
    // The selection comes first, because the equipped mark is placed on the selected card.
    tab->SelectItem(own);
    tab->SetEquipOnSelectedItem(true);
  } else {
    tab->SelectItem(nullptr);
  }
  ColorGradient(tab->bIsInInv);
}

void UIWardrobeTabs::MakeInactive(int TabIndex) {
  // Also covers closing the panel with no tab open, when the index is -1.
  if (TabIndex < 0 || TabIndex >= static_cast<int>(Tabs.size())) return;
  UITab* tab = Tabs[static_cast<size_t>(TabIndex)].Get();
  if (tab == nullptr) return;
  if (engine::GameObject* back = tab->SelectedBack.Get()) back->SetActive(false);
  if (engine::GameObject* back = tab->NotSelectedBack.Get()) back->SetActive(true);
  // The next gun tab shows the same cards, so the selection frame must not stay behind. The
  // selection returns to the equipped gun, marked in the inactive colour and without a frame.
  // Other tabs keep their selection.
  if (tab->IsGunTab()) {
    UIInventoryItemView* own = tab->UserPartView();
    if (UIInventoryItemView* selected = tab->SelectedItemView.Get()) selected->SetSelected(false);
    tab->SelectedItemView = engine::Ref<UIInventoryItemView>(own);
    if (own != nullptr) {
      tab->SetEquipOnSelectedItem(false);
      own->SetSelected(false);
    }
  }
}

// Reads from the inventory which tabs are owned. With bCheckGuns the guns worn by the preview also
// become the selected and marked cards of their tabs; the panel asks for this on opening, not on
// the first preload.
void UIWardrobeTabs::PreloadTabs(Inventory* Inv, bool bCheckGuns) {
  LobbyGameMode* mode = Mode();
  for (auto& ref : Tabs) {
    UITab* tab = ref.Get();
    if (tab == nullptr) continue;
    const bool bOwned = Inv != nullptr && Inv->HasItem(tab->UID, 1, "WardrobeTab");
    tab->SetOwned(bOwned);
    if (bCheckGuns && bOwned && tab->IsGunTab() && mode != nullptr) {
      const FMechPart* gun = MechPreview::GetGunByIndex(*mode, tab->GSlot);
      WardrobePart* list = tab->WPart.Get();
      UIInventoryItemView* view = gun != nullptr && list != nullptr ? list->GetViewByUID(gun->UID) : nullptr;
      if (view != nullptr) {
        tab->SelectedItemView = engine::Ref<UIInventoryItemView>(view);
        tab->SetEquipOnSelectedItem(false);
      }
    }
  }
  // A second pass is needed because SetEquipOnSelectedItem hides the warning without looking at
  // the slot.
  for (auto& ref : Tabs) {
    if (UITab* tab = ref.Get()) tab->UpdateWarning();
  }
}

// The first colour of the chosen list is used; with an empty list the image keeps its colour.
void UIWardrobeTabs::ColorGradient(bool bOwned) {
  const std::vector<glm::vec4>& colours = bOwned ? ActivePartColors : LockedPartColors;
  if (engine::Image* image = BackgroundGradient.Get(); image != nullptr && !colours.empty()) image->SetColor(colours[0]);
}

void UIWardrobeTabs::UpdateUpgradeIndications() {
  for (auto& ref : Tabs) {
    UITab* tab = ref.Get();
    if (tab == nullptr) continue;
    const WardrobePart* list = tab->WPart.Get();
    // A tab without a list gets 0, which hides its badge.
    tab->SetUpgradeAmount(list != nullptr ? list->CanUpgradeAmount() : 0);
  }
}

void UIWardrobeTabs::SetEquippedAsSelected(int Idx, UIInventoryItemView* View) {
  // Slot -1 belongs to tab 0. The selection is only recorded here; no frame is drawn and the
  // previous card is not cleared.
  const int index = Idx + 1;
  if (index < 0 || index >= static_cast<int>(Tabs.size())) return;
  if (UITab* tab = Tabs[static_cast<size_t>(index)].Get()) tab->SelectedItemView = engine::Ref<UIInventoryItemView>(View);
}

// ---- the panel --------------------------------------------------------------------------------

void WardrobePanel::Start() {
  // Cards and subscriptions are made while the panel is still active.
  Preload();
  // Off screen and out of the way of taps until it is opened.
  if (!IsPanelShown) Owner().SetActive(false);
}

void WardrobePanel::Preload() {
  // Start and OnShowStart both call this, in either order. A second run would build the cards
  // twice and add the handlers again.
  if (preloaded_) return;
  preloaded_ = true;
  Inventory* inv = MechPreview::UserInventory();
  engine::Ref<WardrobePanel> self(this);
  for (auto& ref : WardrobeParts) {
    WardrobePart* list = ref.Get();
    if (list == nullptr) continue;
    list->Preload(
        inv,
        [self](UIInventoryItemView* view) {
          if (WardrobePanel* p = self.Get()) p->OnItemClick(view);
        },
        [self] {
          if (WardrobePanel* p = self.Get()) p->CalculateCanUpgradeItems();
        });
  }
  if (::QV::UIColorDavud* skins = ColorDavud.Get()) skins->Preload();
  if (UIWardrobeTabs* tabs = Tabs.Get()) tabs->PreloadTabs(inv, false);
  if (inv != nullptr && QVGameInstance::Exist()) {
    inv_ = inv;
    // Remembered for the same check of the raw inventory pointer that the lists make when
    // unsubscribing.
    invOwner_ = QVGameInstance::I()->Usr;
    inv->EventOnOtherItemChange.Add(this, &WardrobePanel::OnOtherItemChanged);
  }
  if (LobbyGameMode* mode = Mode()) {
    if (Davud::Mech* preview = mode->ActiveMech.Get()) {
      // The preview subscribed to is kept, so that OnDestroy removes the handler from that one
      // even if the lobby has another by then.
      preview_ = engine::Ref<Davud::Mech>(preview);
      preview->OnPartLoaded.Add(this, &WardrobePanel::OnPreviewPartLoaded);
    }
  }
  // Needs the finished lists, since the counts are taken from their cards.
  CalculateCanUpgradeItems();
}

void WardrobePanel::OnPreviewPartLoaded(Davud::Mech* Preview) {
  // The preview's record already holds the part tried on, even when its template failed to load.
  if (Preview != nullptr) Preview->UpdateStatsForMech();
  if (LobbyGameMode* mode = Mode()) {
    if (UILobby* hub = mode->UILobby.Get()) hub->SetStats(Preview);
  }
  // The card area is redrawn only when a card is selected.
  if (SelectedView.Get() != nullptr) RefreshCardArea();
}

void WardrobePanel::OnOtherItemChanged(HBPlugin::Item& Current, int32_t, bool) {
  if (::QV::UIColorDavud* skins = ColorDavud.Get()) skins->UpdateItem(Current);
}

bool WardrobePanel::IsColorDavudOpen() const {
  const ::QV::UIColorDavud* skins = ColorDavud.Get();
  return skins != nullptr && skins->bOpened;
}

// Hides or shows everything that belongs to the selected card, to make room for the skins. The
// list, the name, the equip button, the upgrade area and the stats are switched directly.
void WardrobePanel::SetCardAreaShown(bool bShown) {
  if (WardrobePart* list = ActiveWardrobePart.Get()) list->Owner().SetActive(bShown);
  if (engine::Text* name = SelectedNameLabel.Get()) name->Owner().SetActive(bShown);
  if (engine::Button* equip = EquipButton.Get()) equip->Owner().SetActive(bShown);
  if (UIUpgradeHandler* upgrade = UpgradeArea.Get()) upgrade->Owner().SetActive(bShown);
  if (UIDavudStats* stats = DavudStats.Get()) {
    if (engine::GameObject* moving = stats->StatsTransform.Get()) moving->SetActive(bShown);
  }
  if (bShown) {
    RefreshCardArea();  // the find, equip, range and effect elements as the selected card wants them
    return;
  }
  // These depend on the selected card, so they are switched off here but not switched on; the
  // refresh above decides that when the area returns.
  for (const engine::Ref<engine::Button>& button : {FindButton, EffectButton}) {
    if (engine::Button* b = button.Get()) b->Owner().SetActive(false);
  }
  if (engine::Text* range = RangeLabel.Get()) range->Owner().SetActive(false);
}

// The tab is only drawn as unselected. ActiveTab and the row's index are kept, and
// OnUIColorDavudClosed restores the look from them.
void WardrobePanel::OnUIColorDavudOpened() {
  SetCardAreaShown(false);
  if (engine::GameObject* strip = BuyTabPart.Get()) strip->SetActive(false);
  if (UITab* tab = ActiveTab.Get()) {
    if (engine::GameObject* back = tab->SelectedBack.Get()) back->SetActive(false);
    if (engine::GameObject* back = tab->NotSelectedBack.Get()) back->SetActive(true);
  }
  if (UIWardrobeTabs* tabs = Tabs.Get()) {
    if (engine::Text* name = tabs->TabNameLabel.Get()) name->Owner().SetActive(false);
  }
}

void WardrobePanel::OnUIColorDavudClosed() {
  UITab* tab = ActiveTab.Get();
  if (LobbyGameMode* mode = Mode(); mode != nullptr && tab != nullptr) {
    if (Davud::Mech* mech = mode->ActiveMech.Get()) mech->SwitchSelectedMaterial(tab->EType, tab->GSlot, false);
  }
  SetCardAreaShown(true);
  if (tab != nullptr) {
    if (engine::GameObject* back = tab->SelectedBack.Get()) back->SetActive(true);
    if (engine::GameObject* back = tab->NotSelectedBack.Get()) back->SetActive(false);
  }
  if (UIWardrobeTabs* tabs = Tabs.Get()) {
    if (engine::Text* name = tabs->TabNameLabel.Get()) name->Owner().SetActive(true);
  }
  // Opening the skins hid the purchase strip unconditionally, so it is decided anew from the tab's
  // ownership.
  SetTabLocked(tab != nullptr && !tab->bIsInInv);
}

void WardrobePanel::OnDestroy() {
  for (auto& ref : WardrobeParts) {
    if (WardrobePart* list = ref.Get()) list->Unsubscribe();
  }
  const User* owner = invOwner_.Get();
  // Leaves the inventory alone unless the remembered user still owns it.
  if (inv_ != nullptr && owner != nullptr && owner->Inv.get() == inv_) {
    inv_->EventOnOtherItemChange.Remove(this, &WardrobePanel::OnOtherItemChanged);
  }
  inv_ = nullptr;
  if (Davud::Mech* preview = preview_.Get()) preview->OnPartLoaded.Remove(this, &WardrobePanel::OnPreviewPartLoaded);
  preview_ = {};
  Panel::OnDestroy();
}

// Indices below 2 are the gun slots and lead to list 3; 2, 3 and 4 lead to lists 0, 1 and 2. An
// index past the end gives null.
WardrobePart* WardrobePanel::PartFor(int PartIdx) const {
  const size_t index = PartIdx < 2 ? 3 : static_cast<size_t>(PartIdx - 2);
  return index < WardrobeParts.size() ? WardrobeParts[index].Get() : nullptr;
}

void WardrobePanel::OnShowStart() {
  // The panel is inactive while closed, so it is activated before anything is set up or moved.
  Owner().SetActive(true);
  Preload();
  IsOpened = true;
  if (engine::GameObject* buttons = Buttons.Get()) buttons->SetActive(true);
  ShowFor(2);
  Inventory* inv = MechPreview::UserInventory();
  if (UIWardrobeTabs* tabs = Tabs.Get()) {
    for (int gun : {-1, 0, 1}) {
      // The row must hold at least three tabs, the gun slots coming first; they are indexed here
      // without a check.
      if (UITab* tab = tabs->Tabs[static_cast<size_t>(gun + 1)].Get()) tab->HighlightEquipped();
    }
    tabs->PreloadTabs(inv, true);
  }
  if (engine::RectTransform* rect = RT.Get()) {
    // Stops a closing slide that is still running, so two slides do not pull the panel in opposite
    // directions.
    engine::DOKill(rect);
    engine::Ref<WardrobePanel> self(this);
    engine::DOAnchorPos(rect, {0.0f, 0.0f}, kSlideTime).OnComplete([self] {
      if (WardrobePanel* p = self.Get()) p->OnShowFinish();
    });
  } else {
    OnShowFinish();
  }
}

void WardrobePanel::OnCloseStart() {
  IsOpened = false;
  if (engine::GameObject* buttons = Buttons.Get()) buttons->SetActive(false);
  // Taps are blocked while the panel slides out; the finish step allows them again.
  if (engine::CanvasGroup* group = CGroup.Get()) group->SetInteractable(false);
  if (::QV::UIColorDavud* skins = ColorDavud.Get()) skins->CloseOnStart();
  if (LobbyGameMode* mode = Mode()) {
    // Parts and skins that were only tried on are taken back before the profile is saved.
    MechPreview::ResetDavud(*mode);
    MechPreview::ResetActiveSkin(*mode);
  }
  if (UIWardrobeTabs* tabs = Tabs.Get()) {
    tabs->MakeInactive(tabs->ActiveTabIndex);
    // Without this the next opening on the same tab would return early from OpenTab and leave it
    // unmarked.
    tabs->ActiveTabIndex = -1;
  }
  QVGameInstance::Save();
  CalculateCanUpgradeItems();
  Panel::OnCloseStart();
  auto finish = [self = engine::Ref<WardrobePanel>(this)] {
    WardrobePanel* p = self.Get();
    if (p == nullptr) return;
    if (engine::CanvasGroup* group = p->CGroup.Get()) group->SetInteractable(true);
    p->OnCloseFinish();
    // The panel may have been opened again during the slide, and then it has to stay active.
    if (!p->IsPanelShown) p->Owner().SetActive(false);
  };
  if (engine::RectTransform* rect = RT.Get()) {
    engine::DOKill(rect);
    engine::DOAnchorPos(rect, {kHiddenX, 0.0f}, kSlideTime).OnComplete(finish);
  } else {
    finish();
  }
}

// Switches list, tab and selection to a part index. The order matters: OpenTab settles the tab's
// selected card, ActiveTab is set next, and only then is the card taken over, since OnItemClick
// writes to the active tab.
void WardrobePanel::ShowFor(int PartIdx) {
  ActiveTabIdx = PartIdx;
  WardrobePart* shown = PartFor(PartIdx);
  for (auto& ref : WardrobeParts) {
    if (WardrobePart* list = ref.Get()) list->Owner().SetActive(list == shown);
  }
  // The single gun list serves three slots, so it is told which one its clicks refer to.
  if (shown != nullptr && shown->EType == EType::GUN) shown->GunSlot = PartIdx;
  ActiveWardrobePart = engine::Ref<WardrobePart>(shown);
  UIWardrobeTabs* tabs = Tabs.Get();
  UITab* tab = nullptr;
  if (tabs != nullptr && PartIdx + 1 >= 0 && PartIdx + 1 < static_cast<int>(tabs->Tabs.size())) {
    tab = tabs->Tabs[static_cast<size_t>(PartIdx + 1)].Get();
    tabs->OpenTab(PartIdx + 1);
  }
  ActiveTab = engine::Ref<UITab>(tab);
  if (LobbyGameMode* mode = Mode(); mode != nullptr && tab != nullptr) {
    MechPreview::RotateDavudTowards(*mode, tab->EType, tab->GSlot);
  }
  if (!IsPanelShown) Show();
  SelectedView = tab != nullptr ? tab->SelectedItemView : engine::Ref<UIInventoryItemView>();
  if (UIInventoryItemView* view = SelectedView.Get()) OnItemClick(view);
  // Also covers an empty slot, where no card is clicked and the area has to be cleared.
  RefreshCardArea();
  SetTabLocked(tab != nullptr && !tab->bIsInInv);
  if (::QV::UIColorDavud* skins = ColorDavud.Get()) skins->CloseOnStart();
}

void WardrobePanel::OnTabClick(int PartIndex) {
  // A tap on the open tab is ignored unless the skins are showing; then it leads back to the
  // cards.
  if (PartIndex == ActiveTabIdx && !IsColorDavudOpen()) return;
  ShowFor(PartIndex);
  LobbyGameMode* mode = Mode();
  UIWardrobeTabs* tabs = Tabs.Get();
  if (mode == nullptr || tabs == nullptr) return;
  // Resets the preview for the tabs that have a selected card, so a part tried on elsewhere does
  // not linger. The last argument is true just for the newly opened tab.
  for (auto& ref : tabs->Tabs) {
    UITab* tab = ref.Get();
    if (tab == nullptr || tab->SelectedItemView.Get() == nullptr) continue;
    MechPreview::ResetMechPart(*mode, tab->EType, tab->GSlot, tab == ActiveTab.Get());
  }
}

// Reached from a card click through the list and from ShowFor. The panel and the active tab both
// keep the selection, so that it survives a change of tab where the tab allows it.
void WardrobePanel::OnItemClick(UIInventoryItemView* View) {
  SelectedView = engine::Ref<UIInventoryItemView>(View);
  if (UITab* tab = ActiveTab.Get()) tab->SelectItem(View);
  RefreshCardArea();
}

// Redraws everything that depends on the selected card and can be called at any time, also without
// a selection. Name and effect are then empty, the range is hidden and the equip button is
// disabled.
void WardrobePanel::RefreshCardArea() {
  UIInventoryItemView* view = SelectedView.Get();
  if (engine::Text* name = SelectedNameLabel.Get()) name->SetText(view != nullptr ? view->Part.UID : std::string());
  Effect.clear();
  if (view != nullptr) {
    for (const HBPlugin::Item& stat : view->Part.GetStats()) {
      if (stat.Type != "Effect") continue;
      Effect = stat.UID;
      // The first effect counts; OnEffectClick later opens the panel for the UID kept here.
      break;
    }
  }
  if (engine::Button* effect = EffectButton.Get()) effect->Owner().SetActive(!Effect.empty());
  if (engine::Text* range = RangeLabel.Get()) {
    const bool bGun = view != nullptr && view->Part.Type == EType::GUN;
    range->Owner().SetActive(bGun);
    if (bGun) {
      range->SetText(HBPlugin::Locale::GetText("SID_RANGE") + " <color=#FFFFFF>" +
                     HBPlugin::Locale::GetText(std::string("SID_RANGE_") + FGun::RangeName(view->Part.GetRangeEnum())) +
                     "</color>");
    }
  }
  if (UIUpgradeHandler* upgrade = UpgradeArea.Get()) upgrade->SetForView(view);
  const bool bFind = view != nullptr && !view->IsOwned();
  if (engine::Button* find = FindButton.Get()) find->Owner().SetActive(bFind);
  engine::Button* equip = EquipButton.Get();
  if (equip == nullptr) return;
  // Find and equip exclude each other: an unowned card shows find, and an owned card or no card
  // shows equip.
  equip->Owner().SetActive(!bFind);
  bool bCan = false;
  const UITab* tab = ActiveTab.Get();
  if (view != nullptr && tab != nullptr && view->IsOwned() && tab->bIsInInv) {
    const Davud::FMech* user = MechPreview::UserMech();
    // Equipping needs an owned card in an owned tab, and the part must not already be in the slot.
    // Without a player mech to compare with, the button stays enabled.
    bCan = user == nullptr || user->GetCurrentUID(tab->EType, tab->GSlot) != view->Part.UID;
  }
  equip->SetInteractable(bCan);
}

// Equips the selected card and brings the tabs in line with the player's mech. If the equip call
// fails, nothing is marked and no sound is played.
void WardrobePanel::OnEquipClick() {
  UIInventoryItemView* view = SelectedView.Get();
  UITab* tab = ActiveTab.Get();
  WardrobePart* list = ActiveWardrobePart.Get();
  if (view == nullptr || tab == nullptr || list == nullptr) return;
  const int gun = GunIndexOf(*list);
  if (!MechPreview::Equip(view->Part, gun)) return;
  LobbyGameMode* mode = Mode();
  // Equipping one gun may also fill other gun slots, which is why the other gun tabs are
  // synchronised below.
  if (view->Part.Type == EType::GUN && mode != nullptr) MechPreview::EquipMissingGuns(*mode, view->Part, gun);
  LobbyWidgets::PlaySound("SwitchPart");
  if (UIWardrobeTabs* tabs = Tabs.Get()) {
    if (view->Part.Type == EType::GUN) {
      for (int other : {-1, 0, 1}) {
        if (other == gun) continue;
        UITab* otherTab = tabs->Tabs[static_cast<size_t>(other + 1)].Get();
        if (otherTab == nullptr) continue;
        UIInventoryItemView* own = otherTab->UserPartView();
        // An empty slot must lose its mark here, because SetEquipOnSelectedItem does nothing
        // without a selected card.
        if (own == nullptr) {
          if (UIInventoryItemView* marked = otherTab->EquippedItemView.Get()) marked->SetEquipped(false, false);
          otherTab->EquippedItemView = {};
        }
        otherTab->SelectedItemView = engine::Ref<UIInventoryItemView>(own);
        otherTab->SetEquipOnSelectedItem(false);
        // Recomputed from the slot, since marking a card hides the warning.
        otherTab->UpdateWarning();
      }
    }
  }
  // The active tab comes after the others, so a card worn in several gun slots ends up with the
  // active colour.
  tab->SetEquipOnSelectedItem(true);
  tab->UpdateWarning();
  // The part is now in its slot, so this disables the equip button.
  RefreshCardArea();
}

// Buys the active tab at its configured price. If the purchase fails, the hub's resource click is
// triggered instead and the tab stays locked.
void WardrobePanel::OnTabBuyClick() {
  UITab* tab = ActiveTab.Get();
  Inventory* inv = MechPreview::UserInventory();
  if (tab == nullptr || inv == nullptr) return;
  const HBPlugin::ItemWithPrice* offer = Configs::GetTab(tab->UID);
  if (offer == nullptr) return;
  HBPlugin::Item remained;
  if (!inv->BuyItem(*offer, remained, true)) {
    if (LobbyGameMode* mode = Mode()) {
      if (UILobby* hub = mode->UILobby.Get()) hub->OnUpperRessClick();
    }
    return;
  }
  SetTabLocked(false);
  // Sets the ownership that the refresh below reads to decide whether equipping is possible.
  tab->SetOwned(true);
  if (UIWardrobeTabs* tabs = Tabs.Get()) tabs->ColorGradient(true);
  RefreshCardArea();
}

// Buys nothing itself: with a selected card and an open panel it passes the press on to the hub's
// resource click.
void WardrobePanel::OnBuyClick() {
  LobbyGameMode* mode = Mode();
  if (mode == nullptr || SelectedView.Get() == nullptr || !IsOpened) return;
  if (UILobby* hub = mode->UILobby.Get()) hub->OnUpperRessClick();
}

void WardrobePanel::OnEffectClick() {
  LobbyGameMode* mode = Mode();
  // Effect is the UID stored by the last refresh, and it is empty for a card without an effect.
  if (Effect.empty() || mode == nullptr) return;
  if (UILobby* hub = mode->UILobby.Get()) hub->ShowEffectPanel(Effect);
}

// Shows or hides the purchase strip. The price is filled in only when the strip is shown; without
// an offer or a cost it keeps its previous content.
void WardrobePanel::SetTabLocked(bool bLocked) {
  engine::GameObject* strip = BuyTabPart.Get();
  if (strip == nullptr) return;
  strip->SetActive(bLocked);
  if (!bLocked) return;
  const UITab* tab = ActiveTab.Get();
  const HBPlugin::ItemWithPrice* offer = tab != nullptr ? Configs::GetTab(tab->UID) : nullptr;
  if (UIResView* view = BuyTabResView.Get(); view != nullptr && offer != nullptr && offer->Cost) {
    view->SetBoth(&*offer->Cost, false);
  }
}

// Total and badges are rebuilt together. List counts of 1, 0, 2 and 3 give the hub 6; tabs 3, 4
// and 5 show 1, 0 and 2, and the three gun tabs show 3 each.
void WardrobePanel::CalculateCanUpgradeItems() {
  // The calls below add to this total, so without the reset the lists would be counted again on
  // each recount.
  CanUpgradeAmount = 0;
  for (int idx = 0; idx < static_cast<int>(WardrobeParts.size()); ++idx) RecalculateUpgradeAmountFor(idx);
  if (LobbyGameMode* mode = Mode()) {
    if (UILobby* hub = mode->UILobby.Get()) hub->SetCanUpgradeAmount(CanUpgradeAmount);
  }
}

void WardrobePanel::RecalculateUpgradeAmountFor(int Idx) {
  if (Idx < 0 || Idx >= static_cast<int>(WardrobeParts.size())) return;
  const WardrobePart* list = WardrobeParts[static_cast<size_t>(Idx)].Get();
  const int count = list != nullptr ? list->CanUpgradeAmount() : 0;
  // Added once per list, so guns are not counted three times although three tabs show them.
  // Calling this method on its own would add the list a second time.
  CanUpgradeAmount += count;
  UIWardrobeTabs* tabs = Tabs.Get();
  if (tabs == nullptr) return;
  auto badge = [&](size_t tabIndex) {
    if (tabIndex < tabs->Tabs.size()) {
      if (UITab* tab = tabs->Tabs[tabIndex].Get()) tab->SetUpgradeAmount(count);
    }
  };
  // List 3 holds the guns and serves tabs 0 to 2. The other lists sit three tabs further on: list
  // 0 belongs to tab 3.
  if (Idx == 3) {
    for (size_t t = 0; t < 3; ++t) badge(t);
  } else {
    badge(static_cast<size_t>(Idx + 3));
  }
}

}  // namespace QV
