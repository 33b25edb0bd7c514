/*
 * Keeps the player's items in AllItems, while added loot boxes go to the loot-box controller
 * instead. Additions ask the game instance to save unless saves are held; payments and upgrades
 * write the store themselves through Save. BeginPlay subscribes to the store, and from then on
 * OnStoreChanged sorts its changes into the inventory's own events by item type. Load and New
 * return an inventory that is not yet subscribed, so BeginPlay has to follow before listeners hear
 * of changes.
 */
#include "game/core/profile/Inventory.h"

#include <utility>

#include "engine/core/Log.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/persistence/Persistence.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/mech/MechRegistry.h"
#include "game/core/profile/ProfileConfig.h"

namespace QV {

namespace {

constexpr const char* kResource = "Resource";
constexpr const char* kLootBox = "LootBox";
constexpr const char* kMechSkin = "MechSkin";
constexpr const char* kWardrobeTab = "WardrobeTab";

// Null without a game instance as well as without a controller, so callers must test the result.
HBPlugin::LootBoxController* LootBoxes() {
  if (!QVGameInstance::Exist()) return nullptr;
  return QVGameInstance::I()->LBController.Get();
}

// Validate removes stored resources that are not listed here, so a new resource must be added to
// this test as well.
bool IsKnownResource(std::string_view uid) {
  return uid == Inventory::kSoft || uid == Inventory::kHard || uid == Inventory::kRating ||
         uid == Inventory::kTaskPoints;
}

// These letters become part of the stored tab UIDs (see TabUID); changing one would make tabs
// already owned impossible to find.
const char* SlotName(Davud::EMechSlot slot) {
  switch (slot) {
    case Davud::EMechSlot::T: return "T";
    case Davud::EMechSlot::B: return "B";
    case Davud::EMechSlot::L: return "L";
    case Davud::EMechSlot::R: return "R";
    case Davud::EMechSlot::NONE: break;
  }
  return "NONE";
}

}  // namespace

Inventory::~Inventory() { Dispose(); }

// Can be called repeatedly; the flag makes the destructor's call do nothing after an explicit one.
void Inventory::Dispose() {
  if (!subscribed_) return;
  AllItems.EventOnItemChanged.Remove(this, &Inventory::OnStoreChanged);
  subscribed_ = false;
}

std::unique_ptr<Inventory> Inventory::Load() {
  std::optional<HBPlugin::ItemStore> stored =
      HBPlugin::Persistence::GetEncrypted<std::optional<HBPlugin::ItemStore>>(PrefsInventoryKey, std::nullopt);
  // A stored record without Data counts as no inventory, and the caller gets null.
  if (!stored || !stored->Data) return nullptr;
  auto inventory = std::make_unique<Inventory>();
  inventory->AllItems = std::move(*stored);
  return inventory;
}

std::unique_ptr<Inventory> Inventory::New() {
  auto inventory = std::make_unique<Inventory>();
  if (std::optional<std::vector<HBPlugin::Item>> content = ProfileConfig::Current().NewInventoryContent()) {
    inventory->Add(*content, true);
  }
  return inventory;
}

void Inventory::BeginPlay() {
  // A second subscription would raise every inventory event twice.
  if (subscribed_) return;
  AllItems.EventOnItemChanged.Add(this, &Inventory::OnStoreChanged);
  subscribed_ = true;
}

void Inventory::Save() const {
  // Without Data nothing is written, so an earlier stored inventory is not replaced by an empty
  // one.
  if (!AllItems.Data) return;
  HBPlugin::Persistence::SaveEncrypted(PrefsInventoryKey, AllItems);
}

void Inventory::Add(HBPlugin::Item& ItemToAdd, bool bInstant) {
  if (ItemToAdd.Type == kLootBox) {
    HBPlugin::LootBoxController* boxes = LootBoxes();
    if (boxes == nullptr) {
      engine::Log::Error("Inventory: no loot-box controller; " + ItemToAdd.ToString() + " is not kept");
      // For a loot box MaxAmount carries the outcome back to the caller: the result of AddBox, or
      // -1 when there is no controller.
      ItemToAdd.MaxAmount = -1;
    } else {
      ItemToAdd.MaxAmount = boxes->AddBox(ItemToAdd.UID);
    }
  } else {
    AllItems.Add(ItemToAdd, bInstant);
  }
  // While saves are held, the flag records that one is owed.
  if (holdSaves_) {
    heldSave_ = true;
  } else {
    QVGameInstance::Save();
  }
}

void Inventory::Add(const HBPlugin::Item& ItemToAdd, bool bInstant) {
  // The copy receives the MaxAmount written for loot boxes, so callers of this overload do not see
  // that outcome.
  HBPlugin::Item copy = ItemToAdd;
  Add(copy, bInstant);
}

void Inventory::Add(std::vector<HBPlugin::Item>& Items, bool bInstant) {
  for (HBPlugin::Item& item : Items) Add(item, bInstant);
}

void Inventory::Add(const std::vector<HBPlugin::Item>& Items, bool bInstant) {
  for (const HBPlugin::Item& item : Items) Add(item, bInstant);
}

void Inventory::Add(const Davud::FMech& Mech) {
  for (const Davud::FMech::Place* place :
       {&Mech.Base, &Mech.Cockpit, &Mech.Backpack, &Mech.LGun, &Mech.TGun, &Mech.RGun}) {
    if (*place && !(*place)->IsEmpty()) Add((*place)->AsItem(), true);
  }
}

// Boxes from a sale are opened at once, Amount of them, instead of going through AddBox. One that
// cannot be opened is logged and skipped, and the remaining items are still given.
void Inventory::AddSalesContent(const std::vector<HBPlugin::Item>& Content) {
  for (const HBPlugin::Item& item : Content) {
    if (item.Type != kLootBox) {
      Add(item, true);
      continue;
    }
    std::optional<HBPlugin::FLootBox> box = ProfileConfig::Current().GetBoxToOpen(item.UID);
    HBPlugin::LootBoxController* boxes = LootBoxes();
    if (!box || boxes == nullptr) {
      engine::Log::Error("Inventory: the sale's loot box " + item.UID +
                         " cannot be opened (no such box or no controller)");
      continue;
    }
    boxes->OpenBox(*box, item.Amount);
  }
}

bool Inventory::PayItem(const HBPlugin::Item& Cost, HBPlugin::Item& Remained) {
  if (!AllItems.Remove(Cost, Remained, true, false)) return false;
  // Spending alone used to wait for the next addition to be saved, so a crash gave it back.
  Save();
  return true;
}

bool Inventory::BuyItem(const HBPlugin::ItemWithPrice& Offer, HBPlugin::Item& Remained, bool bInstant) {
  // Payment comes first, so a refused one adds nothing. An offer without Cost is free and leaves
  // Remained untouched.
  if (Offer.Cost && !PayItem(*Offer.Cost, Remained)) return false;
  Add(Offer.Data, bInstant);
  return true;
}

bool Inventory::HasItem(const HBPlugin::Item* I) const {
  if (I == nullptr || I->UID.empty()) return false;
  return AllItems.Has(*I);
}

bool Inventory::HasItem(std::string_view UID, int32_t Amount, std::string_view Type) const {
  return AllItems.Has(Type, UID, Amount);
}

bool Inventory::HasPart(const Davud::FMechPart* Part) const {
  if (Part == nullptr) return false;
  // Ownership is the entry's existence, not its Amount: an upgrade may spend the last copies and
  // leave Amount at 0 with the part still owned.
  return AllItems.Get(Part->ItemType(), Part->UID) != nullptr;
}

bool Inventory::HasTab(const Davud::FMechPart* Part, Davud::EMechSlot GunSlot) const {
  if (Part == nullptr) return false;
  return HasTab(Part->Type, GunSlot);
}

bool Inventory::HasTab(Davud::FMechPart::EType Kind, Davud::EMechSlot GunSlot) const {
  return AllItems.Get(kWardrobeTab, TabUID(Kind, GunSlot)) != nullptr;
}

std::string Inventory::TabUID(Davud::FMechPart::EType Kind, Davud::EMechSlot GunSlot) {
  std::string name = Davud::TypeName(Kind);
  // Only guns have a tab for each slot: a gun in L gives the type name followed by "_L", while
  // other kinds ignore GunSlot.
  if (Kind == Davud::FMechPart::EType::GUN && GunSlot != Davud::EMechSlot::NONE)
    name += std::string("_") + SlotName(GunSlot);
  return name;
}

HBPlugin::Item* Inventory::GetUserItem(std::string_view Type, std::string_view UID) { return AllItems.Get(Type, UID); }

bool Inventory::UpgradeMechPart(Davud::FMechPart* Part, const HBPlugin::Item* PartItem, bool bForAd) {
  if (Part == nullptr || Part->IsEmpty()) return false;
  // Held by value because PartItem may point into the store, and the name is needed again after
  // the payment.
  const HBPlugin::Item wanted = PartItem != nullptr ? *PartItem : Part->AsItem();
  HBPlugin::Item* entry = GetUserItem(wanted.Type, wanted.UID);
  if (entry == nullptr) {
    // Without this check the upgrade went on with no entry and wrote through a null item.
    engine::Log::Error("Inventory: upgrade of " + Part->UID + " refused: the player does not own " + wanted.ToString());
    return false;
  }
  // Checked before the payment, so a player with too few copies is not charged. An upgrade for an
  // ad skips the price but not this requirement.
  const int needed = Part->GetUpRequirements();
  if (entry->Amount < needed) return false;
  HBPlugin::Item cost = Part->GetUpCost();
  if (!bForAd) {
    HBPlugin::Item remained;
    if (!PayItem(cost, remained)) return false;
    // The payment's event may have reached code that changed the store; look the entry up again.
    entry = GetUserItem(wanted.Type, wanted.UID);
    if (entry == nullptr) return false;
  }
  // In a part's entry Amount counts the copies and MaxAmount is the level. With 12 copies, 10
  // needed and level 3, the entry ends with 2 copies at level 4, and Part->Lvl follows it.
  entry->Amount -= needed;
  entry->MaxAmount = HBPlugin::SaturatingAdd(entry->MaxAmount, 1);
  Part->Lvl = entry->MaxAmount;
  // PayItem saved before these changes were made, so the new level and count need a save of their
  // own.
  Save();
  QVGameInstance::SendUpgradeAnalytics(bForAd ? std::string("ad") : cost.UID);
  return true;
}

void Inventory::Validate() {
  if (!AllItems.Data) return;
  if (HBPlugin::ItemStore::TypeTable* resources = AllItems.Get(kResource)) {
    // Collected as copies first, because removing from the table while walking it would break the
    // loop.
    std::vector<HBPlugin::Item> unknown;
    for (const auto& [uid, item] : *resources) {
      if (!IsKnownResource(uid)) unknown.push_back(item);
    }
    for (const HBPlugin::Item& item : unknown) {
      engine::Log::Error("Resource " + item.ToString() + " does not exist in Configs");
      HBPlugin::Item remained;
      AllItems.Remove(item, remained, true, false);
    }
  }
  // Without a registry there is nothing to judge skins by, so they are neither removed nor
  // refilled.
  if (!Davud::MechRegistry::IsInstalled()) return;
  const Davud::MechRegistry& registry = Davud::MechRegistry::Current();
  HBPlugin::ItemStore::TypeTable* skins = AllItems.Get(kMechSkin);
  if (!registry.HasSkinCatalogue()) {
    // A rejected or unread skin file says nothing about what the player bought: the stored
    // skins stay, and the next start with a catalogue judges them.
    if (skins != nullptr && !skins->empty()) {
      engine::Log::Warning("Inventory: no skin catalogue is loaded; the " + std::to_string(skins->size()) +
                           " stored skins are kept unchecked");
    }
  } else if (skins != nullptr) {
    std::vector<HBPlugin::Item> unknown;
    for (const auto& [uid, item] : *skins) {
      if (!registry.HasSkin(uid)) unknown.push_back(item);
    }
    for (const HBPlugin::Item& item : unknown) {
      engine::Log::Error("MechSkin " + item.ToString() + " does not exist in Configs");
      HBPlugin::Item remained;
      AllItems.Remove(item, remained, true, true);
    }
  }
  // Looked up again because the removals may have changed the table. A player who had no skins to
  // begin with arrives here too.
  const HBPlugin::ItemStore::TypeTable* left = AllItems.Get(kMechSkin);
  if (left == nullptr || left->empty()) {
    engine::Log::Warning("All Items for Skins were deleted. Adding Initial Inventory...");
    if (std::optional<std::vector<HBPlugin::Item>> content = ProfileConfig::Current().NewInventoryContent()) {
      for (const HBPlugin::Item& item : *content) {
        // Only the skins of the starting content are given, so its other items are not granted a
        // second time.
        if (item.Type == kMechSkin) AllItems.Add(item, true);
      }
    }
  }
}

// Types that match no branch raise no event. Only resources pass on the caller's bInstant; the
// other events always report true.
void Inventory::OnStoreChanged(HBPlugin::Item& Current, int32_t Delta, bool bInstant) {
  const std::string_view type = Current.Type;
  if (type == kResource) {
    EventOnResChange.Raise(Current, Delta, bInstant);
  } else if (type.starts_with("Part")) {
    // MaxAmount is a part's level, so a newly added part is put at level 1 before listeners see
    // it, and its first upgrade takes it to 2.
    if (Current.MaxAmount <= 0) Current.MaxAmount = 1;
    EventOnMechPartChange.Raise(Current, Delta, true);
  } else if (type == kWardrobeTab || type == kMechSkin) {
    EventOnOtherItemChange.Raise(Current, Delta, true);
  }
}

}  // namespace QV
