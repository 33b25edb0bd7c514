#pragma once
// The player's items: the framework's item store with the game's rules on where an added loot
// box goes, what saves, how a purchase pays, how a part is upgraded and what survives loading,
// plus three change events split by kind of item.
//
// Saving: an addition saves the whole player data (through the application instance); a payment
// saves the inventory at once, so spent currency is never given back by a crash.

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "framework/items/Item.h"
#include "framework/items/ItemStore.h"
#include "framework/items/ItemWithPrice.h"
#include "game/core/mech/FMech.h"
#include "game/core/mech/FMechPart.h"
#include "game/core/mech/MechSlot.h"

namespace QV {

class Inventory {
 public:
  using OnItemChange = engine::Event<HBPlugin::Item&, int32_t, bool>;

  static constexpr const char* PrefsInventoryKey = "Inventory";
  /// The resource UIDs the game knows.
  static constexpr const char* kSoft = "SOFT";
  static constexpr const char* kHard = "HARD";
  static constexpr const char* kRating = "RATING";
  static constexpr const char* kTaskPoints = "TASK_POINTS";

  HBPlugin::ItemStore AllItems;
  /// A "Resource" item changed (stored entry, delta, instant).
  OnItemChange EventOnResChange;
  /// An item whose type begins with "Part" changed; instant is always true.
  OnItemChange EventOnMechPartChange;
  /// A "WardrobeTab" or "MechSkin" item changed; instant is always true.
  OnItemChange EventOnOtherItemChange;

  Inventory() = default;
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;
  virtual ~Inventory();
  /// Unsubscribes from the store.
  virtual void Dispose();

  /// The store saved under "Inventory"; null when nothing (readable) is stored. An unreadable
  /// text is kept by the persistence layer's backup.
  static std::unique_ptr<Inventory> Load();
  /// An empty store filled with the registry's initial content (instant additions, each saving).
  static std::unique_ptr<Inventory> New();

  /// Subscribes the kind-splitting handler to the store's changes (once).
  void BeginPlay();
  /// While held, an addition does not save the whole data; it only notes that a save is due.
  /// Loading holds saves so that a new or repaired profile is committed in one save, never half
  /// of it. Releasing returns whether an addition was held back (the caller then saves once).
  void HoldSaves() { holdSaves_ = true; }
  bool ReleaseSaves() {
    holdSaves_ = false;
    return std::exchange(heldSave_, false);
  }
  /// Stores AllItems under "Inventory". Does not flush the preference store.
  void Save() const;

  /// A loot box goes to the first free slot of the loot-box controller, its slot (or -1) written
  /// into ItemToAdd.MaxAmount; any other item goes to the store. Then the whole data is saved.
  void Add(HBPlugin::Item& ItemToAdd, bool bInstant);
  void Add(const HBPlugin::Item& ItemToAdd, bool bInstant);
  void Add(std::vector<HBPlugin::Item>& Items, bool bInstant);
  void Add(const std::vector<HBPlugin::Item>& Items, bool bInstant);
  /// The item of each present part, instant, in the order base, cockpit, backpack, left, top,
  /// right gun.
  void Add(const Davud::FMech& Mech);
  /// Loot boxes are opened at once (the registry's box, Amount boxes); other items are added.
  void AddSalesContent(const std::vector<HBPlugin::Item>& Content);

  /// Takes the cost (instant, the entry kept at zero) and saves the inventory; false with the
  /// shortfall in Remained.Amount when the stock is missing or short, nothing taken.
  bool PayItem(const HBPlugin::Item& Cost, HBPlugin::Item& Remained);
  /// Pays the cost (none is free), then adds the data; false and nothing added when the payment
  /// fails.
  bool BuyItem(const HBPlugin::ItemWithPrice& Offer, HBPlugin::Item& Remained, bool bInstant);

  /// False for null or an empty UID; else the store holds at least its Amount.
  bool HasItem(const HBPlugin::Item* I) const;
  bool HasItem(std::string_view UID, int32_t Amount, std::string_view Type) const;
  /// An entry of the part's item type and UID exists (any amount); false for null.
  bool HasPart(const Davud::FMechPart* Part) const;
  /// The wardrobe tab of the part's kind (of its gun slot for guns) is owned; false for null.
  bool HasTab(const Davud::FMechPart* Part, Davud::EMechSlot GunSlot) const;
  bool HasTab(Davud::FMechPart::EType Kind, Davud::EMechSlot GunSlot) const;
  /// "BASE", "COCKPIT", "BACKPACK", "GUN" or "GUN_" + slot, "OTHER".
  static std::string TabUID(Davud::FMechPart::EType Kind, Davud::EMechSlot GunSlot);

  /// The stored entry itself (changes to it change the store), or null.
  HBPlugin::Item* GetUserItem(std::string_view Type, std::string_view UID);
  HBPlugin::Item* GetUserItem(const HBPlugin::Item& Prototype) { return GetUserItem(Prototype.Type, Prototype.UID); }

  /// Upgrades a part the player owns: takes the cards and (unless bForAd) the price, raises the
  /// stored level and Part.Lvl by 1, saves the inventory and sends "upgrade". False, with nothing
  /// changed, for no part, a part the inventory does not hold, too few cards or a failed payment.
  /// PartItem names the entry; null means the part's own item.
  bool UpgradeMechPart(Davud::FMechPart* Part, const HBPlugin::Item* PartItem, bool bForAd);

  /// The load-time clean-up: unknown resources emptied, skins the catalogue lacks removed, and
  /// the initial skins added back when none is left. Skins are judged only by a loaded skin
  /// catalogue (MechRegistry::HasSkinCatalogue): without one (no registry, a rejected or unread
  /// skin file) every stored skin stays, with a warning.
  void Validate();

 private:
  void OnStoreChanged(HBPlugin::Item& Current, int32_t Delta, bool bInstant);
  bool subscribed_ = false;
  bool holdSaves_ = false;
  bool heldSave_ = false;
};

}  // namespace QV
