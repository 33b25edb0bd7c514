#pragma once
// The single registry through which the game reads its configuration. It holds every
// configuration asset and a few scalars, and exposes them only through static accessors, each of
// which also works without a registry and then gives a fixed fallback, so any scene may read
// configuration in any order.
//
// Content: the registry file (kContentAddress, assets/config/Configs.json) holds the scalars and
// the addresses of the other assets; loading it (Load, or ContentAddress set before the registry
// wakes, as its template does) reads the named assets, then the assets they name, links them and
// checks the references between them. Until that has finished, the asset-backed accessors answer
// as without a registry. While it exists, the registry also answers the mech model's and the
// profile's questions (Davud::MechRegistry, ProfileConfig) through these same accessors.
//
// Lists handed out are the assets' own (callers must not change them); pointers stay valid while
// the registry lives and its content is not replaced.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "framework/items/Item.h"
#include "framework/items/ItemWithPrice.h"
#include "framework/items/ItemsSO.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/lootbox/GachaConfigSO.h"
#include "framework/lootbox/LootBoxConfigSO.h"
#include "framework/managers/AManager.h"
#include "game/core/catalog/AllSkillsSO.h"
#include "game/core/catalog/EffectsConfigSO.h"
#include "game/core/catalog/GunsSO.h"
#include "game/core/catalog/LevelUpConfigSO.h"
#include "game/core/catalog/ProjectilesSO.h"
#include "game/core/config/ArcadeConfigSO.h"
#include "game/core/config/BossDuelConfigSO.h"
#include "game/core/config/ECombatMode.h"
#include "game/core/config/LeaguesConfigSO.h"
#include "game/core/config/QuickMatchConfigSO.h"
#include "game/core/config/SalesSO.h"
#include "game/core/config/ShopSettingsSO.h"
#include "game/core/mech/FMechPart.h"
#include "game/core/mech/MechPartsConfig.h"
#include "game/core/mech/MechStatsConfig.h"

namespace engine {
class AssetRegistry;
}

namespace QV {

struct ConfigsData;

class Configs : public HBPlugin::AManager<Configs> {
 public:
  /// Address of the shipped registry file.
  static constexpr const char* kContentAddress = "config/Configs";
  /// The skin of a mech when the skin catalogue gives none.
  static constexpr const char* kFallbackSkin = "T_Davud_Honey";

  // ---- content, in declaration order (set by the loader, or by hand in tests and tools)
  std::vector<HBPlugin::Item> InitialInventory;
  /// Part UIDs of a new player's mech: 0 base, 1 cockpit, 2 backpack, 3 top, 4 left, 5 right gun.
  std::vector<std::string> InitialDavud;
  std::shared_ptr<LeaguesConfigSO> Leagues;
  /// Not read by the game.
  std::vector<float> RarityItemBonuses;
  std::shared_ptr<LevelUpConfigSO> LvlUpConfig;
  std::shared_ptr<HBPlugin::ItemsSO> BaseItems;
  std::shared_ptr<HBPlugin::ItemsSO> CockpitsItems;
  std::shared_ptr<HBPlugin::ItemsSO> BackpacksItems;
  std::shared_ptr<HBPlugin::ItemsSO> GunsItems;
  /// Its first entry is the default skin.
  std::shared_ptr<HBPlugin::ItemsSO> MechSkins;
  std::shared_ptr<HBPlugin::ItemsSO> WardrobeTabs;
  std::shared_ptr<Davud::MechPartsConfig> AllMechPartsConfig;
  std::shared_ptr<Davud::MechStatsConfig> MechPartStatsAndUpgrades;
  /// Reward tables "ADS" and "PRICED" of the daily deals.
  std::shared_ptr<HBPlugin::GachaConfigSO> DailyDeals;
  std::shared_ptr<SalesSO> AllSales;
  std::shared_ptr<GunsSO> AllGuns;
  std::shared_ptr<ProjectilesSO> AllProjectiles;
  std::shared_ptr<EffectsConfigSO> AllEffects;
  std::shared_ptr<AllSkillsSO> AllSkills;
  std::shared_ptr<QuickMatchConfigSO> QMConfig;
  std::shared_ptr<ArcadeConfigSO> Arcade;
  std::shared_ptr<BossDuelConfigSO> BossDuel;
  /// Highest soft-currency upgrade cost that a rewarded advertisement may replace.
  int MaxUpgradeForADSoft = 1500;
  std::shared_ptr<HBPlugin::LootBoxConfigSO> LootBoxes;
  std::shared_ptr<ShopSettingsSO> ShopSettings;
  /// Battles before the review prompt may appear.
  int RateUsCanBeShownBattles = 4;
  /// By FMechPart::ERarity index: two colours per rarity (frame 2i, background 2i + 1) / one
  /// text colour per rarity.
  std::vector<glm::vec4> RarityColors;
  std::vector<glm::vec4> RarityTextColors;
  /// Battles needed to unlock each ECombatMode, by its value.
  std::vector<int> GameModesBattlesReq;

  /// When set before the registry wakes (the template sets kContentAddress), loading starts then.
  std::string ContentAddress;

  /// Raised once a load has finished: true when the registry file was read (its assets may still
  /// have failed one by one, each logged), false when it could not be read.
  engine::Event<bool> EventOnContentLoaded;

  // ---- loading
  /// Starts reading the registry file at `Address` and everything it names; on completion the
  /// content fields are replaced and EventOnContentLoaded is raised. A file that cannot be read
  /// is logged with its address, path and field, and leaves the content as it was.
  void Load(std::string Address = kContentAddress);
  bool IsLoading() const { return bLoading; }
  bool IsContentLoaded() const { return bContentLoaded; }
  /// Copies the registry file's scalars and lists into the fields (the asset fields are the
  /// loader's). Public for tools and tests that build content by hand.
  void ApplyData(const ConfigsData& Data);

  /// Registers the registry's template (HBPlugin::Utils::ConfigsTemplateAddress): an object with
  /// a Configs component that loads `ContentAddress` when it wakes.
  static void RegisterTemplate(engine::AssetRegistry& Registry, std::string ContentAddress = kContentAddress);

  /// The registry, or null: never creates one.
  static Configs* Get();

  // ---- accessors (every one works without a registry; see each fallback)
  /// MaxUpgradeForADSoft; 1500 without a registry.
  static int GetMaxUpgradeForADSoft();
  /// RateUsCanBeShownBattles; 4 without a registry.
  static int GetRateUsCanBeShownBattles();
  /// The leagues; null without a registry.
  static const LeaguesConfigSO* LeaguesConfig();
  /// The arcade; null without a registry.
  static const ArcadeConfigSO* GetArcadeConfig();
  /// A copy of a random catalogue part of that kind (and rarity); none without a registry.
  static std::optional<Davud::FMechPart> GetRndPart(Davud::FMechPart::EType Type);
  static std::optional<Davud::FMechPart> GetRndPart(Davud::FMechPart::EType Type, Davud::FMechPart::ERarity Rarity);
  /// A new copy of the catalogue part named at that index of InitialDavud; none for an index
  /// outside the list, an empty or unknown UID, or without a registry.
  static std::optional<Davud::FMechPart> GetInitialPart(int Index);
  /// InitialInventory; null without a registry.
  static const std::vector<HBPlugin::Item>* NewInventoryContent();
  /// The loot-box catalogue's box of that UID (any letter case); null without a registry.
  static const HBPlugin::FLootBox* GetBox(std::string_view UID);
  /// A copy of GetBox's box, READY_TO_OPEN, for opening at once; none when no box has that UID.
  static std::optional<HBPlugin::FLootBox> GetBoxToOpen(std::string_view UID);
  /// The settings of the next battle of a mode: QUICK_MATCH the difficulty chosen by the player's
  /// record (which may reset the day's counter), ARCADE the current stage's settings (the last
  /// stage for a position past the campaign, logged), BOSS_DUEL the boss duel's settings; null
  /// for any other mode and without a registry.
  static CombatSettingsSO* COMBAT_SETTINGS(ECombatMode Mode);
  /// The skill catalogue's weighted offer; none without a registry.
  static std::optional<std::vector<const FSkill*>> GetSkillsForSelection(int Amount, int Level,
                                                                         const std::map<std::string, int>& Owned,
                                                                         const std::vector<std::string>& Excluded,
                                                                         int OwnedActiveSkills);
  /// The skill of that UID; null without a registry.
  static const FSkill* GetSkill(std::string_view UID);
  /// The button colours of a skill kind (A's for E); null without a registry.
  static const std::vector<glm::vec4>* GetSkillsColorsByType(FSkill::EType Type);
  /// The projectile of that UID; null without a registry.
  static const FProjectile* GetProjectile(std::string_view UID);
  /// The gun of that ID, null when none has it; without a registry the placeholder gun ("NONE",
  /// FireCooldown 5, one shot of "NoWeapon", all else zero).
  static const FGun* GetGunData(std::string_view UID);
  /// The effect of that UID; null without a registry.
  static const FEffect* GetEffect(std::string_view UID);
  /// The shop entries; null without a registry.
  static const std::vector<ShopItemData>* GetShopData();
  /// Seconds of opening time per unit of hard currency; 1 without a registry.
  static float GetSecInGemCoeff();
  /// Index lookup in RarityColors / RarityTextColors ((0, 0, 0, 0) outside the list); white
  /// without a registry.
  static glm::vec4 GetColorByRarity(int Index);
  static glm::vec4 GetTextColorByRarity(int Index);
  /// The daily deals' reward tables; null without a registry.
  static const HBPlugin::GachaConfigSO* GetDailyDealData();
  /// Battles needed to unlock a mode (GameModesBattlesReq by its value, 0 outside the list; the
  /// boss duel through GetABTestBossFightCombatsRequirements); 0 without a registry.
  static int GetGameModeBattlesReq(ECombatMode Mode);
  /// Element 2 of GameModesBattlesReq; 0 outside the list or without a registry.
  static int GetABTestBossFightCombatsRequirements();
  /// The sales, sorted by priority; null without a registry.
  static const std::vector<HBPlugin::FSaleData>* GetSales();
  /// The first sale of that UID; null when none and without a registry.
  static const HBPlugin::FSaleData* GetSaleData(std::string_view UID);
  /// 1, 360 (minutes) and 3 (battles) without a registry.
  static int GetSimultaneousSales();
  static int GetSalesPopupsCooldown();
  static int GetSalesBattlesReq();
  /// The price entry of a part in the catalogue of its kind; null for OTHER and without a
  /// registry.
  static const HBPlugin::ItemWithPrice* GetItemWithPrice(Davud::FMechPart::EType Type, std::string_view UID);
  /// The catalogue's parts of a rarity / kind; null without a registry.
  static const Davud::MechPartsConfig::PartList* GetPartListByRarity(Davud::FMechPart::ERarity Rarity);
  static const Davud::MechPartsConfig::PartList* GetPartListByType(Davud::FMechPart::EType Type);
  /// The skin catalogue's entries; null without a registry.
  static const std::vector<HBPlugin::ItemWithPrice>* GetSkins();
  /// The first skin entry of that UID; null without a registry.
  static const HBPlugin::ItemWithPrice* GetSkinByUID(std::string_view UID);
  /// The first skin entry's UID; "T_Davud_Honey" for an empty catalogue, an entry without UID
  /// or without a registry.
  static std::string GetDefaultSkin();
  /// The wardrobe tab entry of that UID; null without a registry.
  static const HBPlugin::ItemWithPrice* GetTab(std::string_view UID);
  /// A copy of the catalogue part of that UID; none without a registry.
  static std::optional<Davud::FMechPart> GetMechPartInfo(std::string_view UID);
  /// The part's bonus stats; none without a registry.
  static std::optional<std::vector<HBPlugin::Item>> GetBonusStatsByPartType(const Davud::FMechPart& Part);
  /// 3 without a registry.
  static int GetBaseHealth();
  /// Cards for the part's next level; 44 without a registry.
  static int GetUpRequirements(const Davud::FMechPart& Part);
  /// Price of the part's next level; ("Resource", "HARD", 9999999, 0) without a registry.
  static HBPlugin::Item GetUpCost(const Davud::FMechPart& Part);
  /// 25 without a registry.
  static float MaxGunRange();
  /// With a registry: bApply true, NewScale the level-up curve at CurrentLevel, Skills the
  /// level-up skills; without: false, 1 and null.
  static void GetLevelUpConfigData(int CurrentLevel, bool& bApply, float& NewScale,
                                   const std::vector<std::string>*& Skills);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine LoadRoutine(std::string Address);

  bool bLoading = false;
  bool bContentLoaded = false;
  bool bInstalledMechRegistry = false;
  bool bInstalledProfileAnswers = false;
};

}  // namespace QV
