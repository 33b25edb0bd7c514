/*
 * Answers configuration questions through static accessors that look up the one registered Configs
 * component and read its own values or its catalogue assets. Without a registry, or while a
 * catalogue is absent, they return null, an empty optional or a fixed fallback, so callers must
 * test pointers and optionals but need no registry check of their own. Awake also installs two
 * adapters, one for the mech model and one for the profile, which forward to these same accessors,
 * and OnDestroy takes them out again. ApplyData fills the plain values; the catalogues are held
 * separately.
 */
#include "game/core/config/Configs.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/utils/Utils.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/config/ConfigsData.h"
#include "game/core/config/IPlayerRecord.h"
#include "game/core/mech/MechRegistry.h"
#include "game/core/profile/ProfileConfig.h"

namespace QV {
namespace {

using Davud::FMechPart;

/// The mech model's questions answered by the registry's accessors, so the model and the
/// accessors can never disagree. Installed while a registry exists.
class ConfigsMechRegistry final : public Davud::MechRegistry {
 public:
  // The accessors are static and look the registry up on each call, so this object holds no state
  // and one instance can serve whichever registry is current.
  std::optional<FMechPart> GetRndPart(FMechPart::EType Type) const override { return Configs::GetRndPart(Type); }
  std::optional<FMechPart> GetRndPartOfRarity(FMechPart::EType Type, FMechPart::ERarity Rarity) const override {
    return Configs::GetRndPart(Type, Rarity);
  }
  std::optional<FMechPart> GetMechPartInfo(std::string_view uid) const override {
    return Configs::GetMechPartInfo(uid);
  }
  std::optional<FMechPart> GetInitialPart(int index) const override { return Configs::GetInitialPart(index); }
  std::optional<std::vector<HBPlugin::Item>> GetBonusStatsByPartType(const FMechPart& Part) const override {
    return Configs::GetBonusStatsByPartType(Part);
  }
  int GetBaseHealth() const override { return Configs::GetBaseHealth(); }
  int GetUpRequirements(const FMechPart& Part) const override { return Configs::GetUpRequirements(Part); }
  HBPlugin::Item GetUpCost(const FMechPart& Part) const override { return Configs::GetUpCost(Part); }
  const FGun* GetGunData(std::string_view uid) const override { return Configs::GetGunData(uid); }
  const FProjectile* GetProjectile(std::string_view uid) const override { return Configs::GetProjectile(uid); }
  float MaxGunRange() const override { return Configs::MaxGunRange(); }
  std::string GetDefaultSkin() const override { return Configs::GetDefaultSkin(); }
  // False covers both an unknown UID and an absent catalogue; HasSkinCatalogue tells the two
  // apart.
  bool HasSkin(std::string_view uid) const override { return Configs::GetSkinByUID(uid) != nullptr; }
  // A rejected or unread skin file leaves no catalogue: then no skin can be judged missing.
  bool HasSkinCatalogue() const override {
    const std::vector<HBPlugin::ItemWithPrice>* skins = Configs::GetSkins();
    return skins != nullptr && !skins->empty();
  }
};

// The single static instance has a fixed address, which OnDestroy compares with the current
// registry to see whether these answers are still the installed ones.
const ConfigsMechRegistry& MechAnswers() {
  static const ConfigsMechRegistry answers;
  return answers;
}

/// The element when the index is inside the list, else the element type's empty value.
template <class T>
T At(const std::vector<T>& list, int index) {
  // The result is a copy, so nothing refers to a temporary. With the list {5, 10}, index 1 gives
  // 10, while -1 and 2 both give 0.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return T{};
  return list[static_cast<size_t>(index)];
}

const glm::vec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);

/// The profile's questions answered by the registry's accessors (which fall back by themselves).
ProfileConfig ProfileAnswers() {
  ProfileConfig answers;
  // An empty optional means there is no registry, while an empty list means a registry whose
  // starting inventory is empty. The list is copied, so the profile holds no pointer into the
  // registry.
  answers.NewInventoryContent = []() -> std::optional<std::vector<HBPlugin::Item>> {
    const std::vector<HBPlugin::Item>* content = Configs::NewInventoryContent();
    if (content == nullptr) return std::nullopt;
    return *content;
  };
  answers.GetBoxToOpen = [](std::string_view uid) { return Configs::GetBoxToOpen(uid); };
  // Sharing ownership keeps each track alive even if the registry goes away. Empty references are
  // skipped, so a position in this list can be lower than the one in config->Leagues.
  answers.Leagues = [] {
    std::vector<std::shared_ptr<const HBPlugin::ProgressConfigSO>> leagues;
    if (const LeaguesConfigSO* config = Configs::LeaguesConfig()) {
      for (const auto& league : config->Leagues) {
        if (league) leagues.push_back(league.Asset);
      }
    }
    return leagues;
  };
  answers.RateUsCanBeShownBattles = [] { return Configs::GetRateUsCanBeShownBattles(); };
  answers.CombatSettings = [](ECombatMode mode) { return Configs::COMBAT_SETTINGS(mode); };
  answers.CurrentArcadeSubMode = []() -> std::optional<ECombatSubMode> {
    const ArcadeConfigSO* arcade = Configs::GetArcadeConfig();
    // The stage COMBAT_SETTINGS plays, so the sub-mode and the settings always belong together.
    const ArcadeCombat* stage = arcade != nullptr ? arcade->GetCurrentPlayableCombat() : nullptr;
    if (stage == nullptr) return std::nullopt;
    return stage->SubMode;
  };
  return answers;
}

}  // namespace

// ---- life

Configs* Configs::Get() { return Registered().Get(); }

void Configs::Awake() {
  AManager<Configs>::Awake();
  // A component that is not the registered one stops here: it installs no answers, starts no load
  // and does not set the flags that OnDestroy checks.
  if (Get() != this) return;
  // Another registry's answers may be installed by a test; only ours is replaced and removed.
  if (&Davud::MechRegistry::Current() == &Davud::MechRegistry::NoRegistry()) {
    Davud::MechRegistry::Install(&MechAnswers());
    bInstalledMechRegistry = true;
  }
  // Unlike the mech answers, these replace whatever was installed before. Both sets are in place
  // before loading starts, so questions asked in the meantime get the accessors' fallbacks.
  ProfileConfig::Install(ProfileAnswers());
  bInstalledProfileAnswers = true;
  if (!ContentAddress.empty()) Load(ContentAddress);
}

void Configs::OnDisable() {
  // Deactivation stops the loading routine; a later Load must be able to start again.
  if (bLoading) engine::Log::Warning("Configs: loading was interrupted by the registry's deactivation");
  bLoading = false;
}

void Configs::OnDestroy() {
  // Two conditions are needed: the flag says this component did the installing, and the address
  // says nobody has installed other answers since. The profile answers below have only the flag,
  // so they are reset even if someone replaced them. Clearing both flags makes a second call do
  // nothing.
  if (bInstalledMechRegistry && &Davud::MechRegistry::Current() == &MechAnswers()) {
    Davud::MechRegistry::Install(nullptr);
  }
  bInstalledMechRegistry = false;
  if (bInstalledProfileAnswers) ProfileConfig::Reset();
  bInstalledProfileAnswers = false;
}

void Configs::RegisterTemplate(engine::AssetRegistry& Registry, std::string ContentAddress) {
  // The address is moved into the lambda and copied from there for each instance, so the template
  // can be instantiated more than once.
  Registry.RegisterTemplate(std::string(HBPlugin::Utils::ConfigsTemplateAddress),
                            [address = std::move(ContentAddress)](engine::GameObject& root) {
                              // Awake reads ContentAddress to decide whether to load, so it has to
                              // be set before Awake runs on the new component; with an empty
                              // address nothing is loaded.
                              root.AddComponent<Configs>()->ContentAddress = address;
                            });
}

// Everything is copied, so Data may be discarded afterwards. The vectors keep their place in the
// registry but their elements are replaced, so a pointer from NewInventoryContent stays usable
// while references to its old items may not.
void Configs::ApplyData(const ConfigsData& Data) {
  InitialInventory = Data.InitialInventory;
  InitialDavud = Data.InitialDavud;
  RarityItemBonuses = Data.RarityItemBonuses;
  MaxUpgradeForADSoft = Data.MaxUpgradeForADSoft;
  RateUsCanBeShownBattles = Data.RateUsCanBeShownBattles;
  RarityColors = Data.RarityColors;
  RarityTextColors = Data.RarityTextColors;
  GameModesBattlesReq = Data.GameModesBattlesReq;
}

// ---- scalars and lists of the registry itself

int Configs::GetMaxUpgradeForADSoft() {
  const Configs* c = Get();
  return c != nullptr ? c->MaxUpgradeForADSoft : 1500;
}

int Configs::GetRateUsCanBeShownBattles() {
  const Configs* c = Get();
  return c != nullptr ? c->RateUsCanBeShownBattles : 4;
}

// The pointer leads to the registry's own list, so it must not be kept beyond the registry's life.
const std::vector<HBPlugin::Item>* Configs::NewInventoryContent() {
  const Configs* c = Get();
  return c != nullptr ? &c->InitialInventory : nullptr;
}

// White is the answer only without a registry. An index outside the list gets the empty colour
// from At, so a palette that is too short does not show up as white; text colours follow the same
// rule.
glm::vec4 Configs::GetColorByRarity(int Index) {
  const Configs* c = Get();
  return c != nullptr ? At(c->RarityColors, Index) : kWhite;
}

glm::vec4 Configs::GetTextColorByRarity(int Index) {
  const Configs* c = Get();
  return c != nullptr ? At(c->RarityTextColors, Index) : kWhite;
}

// Other modes use their enum value as the list index, so the order of GameModesBattlesReq is tied
// to the order of ECombatMode. The boss duel always reads index 2: the list {0, 5, 10} gives 10,
// and {0, 5} gives 0.
int Configs::GetGameModeBattlesReq(ECombatMode Mode) {
  const Configs* c = Get();
  if (c == nullptr) return 0;
  if (Mode == ECombatMode::BOSS_DUEL) return GetABTestBossFightCombatsRequirements();
  return At(c->GameModesBattlesReq, static_cast<int>(Mode));
}

int Configs::GetABTestBossFightCombatsRequirements() {
  const Configs* c = Get();
  return c != nullptr ? At(c->GameModesBattlesReq, 2) : 0;
}

// ---- mech parts

std::optional<FMechPart> Configs::GetRndPart(FMechPart::EType Type) {
  const Configs* c = Get();
  // The catalogue is tested as well as the registry, because the registry answers from Awake on,
  // when its catalogues may not be loaded yet. The accessors below repeat this pair of tests.
  if (c == nullptr || !c->AllMechPartsConfig) return std::nullopt;
  return c->AllMechPartsConfig->RandomPart(Type);
}

std::optional<FMechPart> Configs::GetRndPart(FMechPart::EType Type, FMechPart::ERarity Rarity) {
  const Configs* c = Get();
  if (c == nullptr || !c->AllMechPartsConfig) return std::nullopt;
  return c->AllMechPartsConfig->RandomPart(Type, Rarity);
}

std::optional<FMechPart> Configs::GetInitialPart(int Index) {
  const Configs* c = Get();
  if (c == nullptr || !c->AllMechPartsConfig) return std::nullopt;
  // An index outside InitialDavud comes back as an empty UID, so with two entries index 2 ends in
  // an empty optional without searching the catalogue.
  const std::string uid = At(c->InitialDavud, Index);
  if (uid.empty()) return std::nullopt;
  return c->AllMechPartsConfig->Get(uid);
}

std::optional<FMechPart> Configs::GetMechPartInfo(std::string_view UID) {
  const Configs* c = Get();
  if (c == nullptr || !c->AllMechPartsConfig) return std::nullopt;
  return c->AllMechPartsConfig->Get(UID);
}

const Davud::MechPartsConfig::PartList* Configs::GetPartListByRarity(FMechPart::ERarity Rarity) {
  const Configs* c = Get();
  return c != nullptr && c->AllMechPartsConfig ? c->AllMechPartsConfig->Get(Rarity) : nullptr;
}

const Davud::MechPartsConfig::PartList* Configs::GetPartListByType(FMechPart::EType Type) {
  const Configs* c = Get();
  return c != nullptr && c->AllMechPartsConfig ? c->AllMechPartsConfig->Get(Type) : nullptr;
}

std::optional<std::vector<HBPlugin::Item>> Configs::GetBonusStatsByPartType(const FMechPart& Part) {
  const Configs* c = Get();
  if (c == nullptr || !c->MechPartStatsAndUpgrades) return std::nullopt;
  return c->MechPartStatsAndUpgrades->GetBonusStats(Part);
}

// Without the stats table this and the neighbouring accessors answer with constants, so the mech
// model still gets a number to work with.
int Configs::GetBaseHealth() {
  const Configs* c = Get();
  return c != nullptr && c->MechPartStatsAndUpgrades ? c->MechPartStatsAndUpgrades->BaseHealth : 3;
}

int Configs::GetUpRequirements(const FMechPart& Part) {
  const Configs* c = Get();
  return c != nullptr && c->MechPartStatsAndUpgrades ? c->MechPartStatsAndUpgrades->GetUpRequirements(Part) : 44;
}

HBPlugin::Item Configs::GetUpCost(const FMechPart& Part) {
  const Configs* c = Get();
  // Without the table an upgrade is priced at 9999999 HARD, so missing data does not make it free.
  if (c == nullptr || !c->MechPartStatsAndUpgrades) return HBPlugin::Item("Resource", "HARD", 9999999, 0);
  return c->MechPartStatsAndUpgrades->GetUpCost(Part);
}

float Configs::MaxGunRange() {
  const Configs* c = Get();
  return c != nullptr && c->MechPartStatsAndUpgrades ? c->MechPartStatsAndUpgrades->MaxGunRange : 25.0f;
}

const HBPlugin::ItemWithPrice* Configs::GetItemWithPrice(FMechPart::EType Type, std::string_view UID) {
  const Configs* c = Get();
  if (c == nullptr) return nullptr;
  // Null stays in place for OTHER and for a catalogue that is not loaded, so callers cannot tell
  // those cases apart. A new part type needs its own case here before its items can be found.
  const HBPlugin::ItemsSO* catalogue = nullptr;
  switch (Type) {
    case FMechPart::EType::BASE: catalogue = c->BaseItems.get(); break;
    case FMechPart::EType::COCKPIT: catalogue = c->CockpitsItems.get(); break;
    case FMechPart::EType::BACKPACK: catalogue = c->BackpacksItems.get(); break;
    case FMechPart::EType::GUN: catalogue = c->GunsItems.get(); break;
    case FMechPart::EType::OTHER: break;
  }
  return catalogue != nullptr ? catalogue->Get(UID) : nullptr;
}

// ---- skins and tabs

const std::vector<HBPlugin::ItemWithPrice>* Configs::GetSkins() {
  const Configs* c = Get();
  return c != nullptr && c->MechSkins ? &c->MechSkins->WithCost : nullptr;
}

const HBPlugin::ItemWithPrice* Configs::GetSkinByUID(std::string_view UID) {
  const std::vector<HBPlugin::ItemWithPrice>* skins = GetSkins();
  if (skins == nullptr) return nullptr;
  // The search runs in list order, so with duplicate UIDs the first entry wins, and the match is
  // case-sensitive.
  for (const HBPlugin::ItemWithPrice& skin : *skins) {
    if (skin.Data.UID == UID) return &skin;
  }
  return nullptr;
}

// The first catalogue entry is the default skin, so reordering the catalogue changes it. If that
// entry has an empty UID, kFallbackSkin is used and later entries are not tried.
std::string Configs::GetDefaultSkin() {
  const std::vector<HBPlugin::ItemWithPrice>* skins = GetSkins();
  if (skins == nullptr || skins->empty() || skins->front().Data.UID.empty()) return kFallbackSkin;
  return skins->front().Data.UID;
}

const HBPlugin::ItemWithPrice* Configs::GetTab(std::string_view UID) {
  const Configs* c = Get();
  return c != nullptr && c->WardrobeTabs ? c->WardrobeTabs->Get(UID) : nullptr;
}

// ---- catalogues of the battle

std::optional<std::vector<const FSkill*>> Configs::GetSkillsForSelection(int Amount, int Level,
                                                                         const std::map<std::string, int>& Owned,
                                                                         const std::vector<std::string>& Excluded,
                                                                         int OwnedActiveSkills) {
  // An empty optional means there is no skill catalogue, which differs from a draw that finds no
  // skills. The list holds raw pointers, so the caller owns none of the skills.
  const Configs* c = Get();
  if (c == nullptr || !c->AllSkills) return std::nullopt;
  return c->AllSkills->GetRandom(Amount, Level, Owned, Excluded, OwnedActiveSkills);
}

const FSkill* Configs::GetSkill(std::string_view UID) {
  const Configs* c = Get();
  return c != nullptr && c->AllSkills ? c->AllSkills->Get(UID) : nullptr;
}

const std::vector<glm::vec4>* Configs::GetSkillsColorsByType(FSkill::EType Type) {
  const Configs* c = Get();
  return c != nullptr && c->AllSkills ? &c->AllSkills->GetColors(Type) : nullptr;
}

const FProjectile* Configs::GetProjectile(std::string_view UID) {
  const Configs* c = Get();
  return c != nullptr && c->AllProjectiles ? c->AllProjectiles->Get(UID) : nullptr;
}

const FGun* Configs::GetGunData(std::string_view UID) {
  const Configs* c = Get();
  // Unlike the other lookups here, an absent catalogue gives a placeholder gun instead of null.
  // Once there is a catalogue, its own answer for the UID is passed on unchanged.
  if (c == nullptr || !c->AllGuns) return &Davud::MechRegistry::PlaceholderGun();
  return c->AllGuns->Get(UID);
}

const FEffect* Configs::GetEffect(std::string_view UID) {
  const Configs* c = Get();
  return c != nullptr && c->AllEffects ? c->AllEffects->Get(UID) : nullptr;
}

// Both paths write all three outputs, so the caller need not initialise them. CurrentLevel affects
// only the scale; Skills points at the same list inside the level-up asset for every level.
void Configs::GetLevelUpConfigData(int CurrentLevel, bool& bApply, float& NewScale,
                                   const std::vector<std::string>*& Skills) {
  const Configs* c = Get();
  if (c == nullptr || !c->LvlUpConfig) {
    bApply = false;
    NewScale = 1.0f;
    Skills = nullptr;
    return;
  }
  bApply = true;
  NewScale = c->LvlUpConfig->GetScale(CurrentLevel);
  Skills = &c->LvlUpConfig->LvlUpSkills;
}

// ---- modes, loot boxes, economy

const LeaguesConfigSO* Configs::LeaguesConfig() {
  const Configs* c = Get();
  return c != nullptr ? c->Leagues.get() : nullptr;
}

const ArcadeConfigSO* Configs::GetArcadeConfig() {
  const Configs* c = Get();
  return c != nullptr ? c->Arcade.get() : nullptr;
}

// The result is not const because drawing a scene with GetSceneName changes the settings object.
// The caller does not own it and must handle null, which stands for no registry, an absent mode
// asset, no stage or an unsupported mode.
CombatSettingsSO* Configs::COMBAT_SETTINGS(ECombatMode Mode) {
  const Configs* c = Get();
  if (c == nullptr) return nullptr;
  switch (Mode) {
    case ECombatMode::QUICK_MATCH: return c->QMConfig ? c->QMConfig->GetSettings() : nullptr;
    case ECombatMode::ARCADE: {
      if (!c->Arcade) return nullptr;
      // The exact position is asked for first, so the warning appears only when the fallback is
      // really used. The profile's CurrentArcadeSubMode asks GetCurrentPlayableCombat directly, so
      // for a valid position both calls have to name the same stage.
      const ArcadeCombat* stage = c->Arcade->GetCurrentCombat();
      if (stage == nullptr) {
        // A finished campaign or a damaged position: playing the nearest stage beats a battle
        // without settings.
        stage = c->Arcade->GetCurrentPlayableCombat();
        if (stage != nullptr)
          engine::Log::Warning(
              "Configs: the arcade position names no stage; the nearest stage of the campaign is played");
      }
      // CombatSettingsSO is a member of the stage here, not the class of that name.
      return stage != nullptr ? stage->CombatSettingsSO.Get() : nullptr;
    }
    case ECombatMode::BOSS_DUEL: return c->BossDuel ? c->BossDuel->CombatSettings.Get() : nullptr;
    // TBA has no settings and leaves through the shared null return below.
    case ECombatMode::TBA: break;
  }
  return nullptr;
}

const HBPlugin::FLootBox* Configs::GetBox(std::string_view UID) {
  const Configs* c = Get();
  return c != nullptr && c->LootBoxes ? c->LootBoxes->GetBox(UID) : nullptr;
}

std::optional<HBPlugin::FLootBox> Configs::GetBoxToOpen(std::string_view UID) {
  const HBPlugin::FLootBox* box = GetBox(UID);
  if (box == nullptr) return std::nullopt;
  // The box is copied before its state changes, so the catalogue's entry keeps its own state and
  // can be handed out again.
  HBPlugin::FLootBox ready = HBPlugin::FLootBox::CopyOf(box);
  ready.State = HBPlugin::FLootBox::EState::READY_TO_OPEN;
  return ready;
}

const std::vector<ShopItemData>* Configs::GetShopData() {
  const Configs* c = Get();
  return c != nullptr && c->ShopSettings ? &c->ShopSettings->ShopItems : nullptr;
}

float Configs::GetSecInGemCoeff() {
  const Configs* c = Get();
  return c != nullptr && c->ShopSettings ? c->ShopSettings->SecondsInGem : 1.0f;
}

const HBPlugin::GachaConfigSO* Configs::GetDailyDealData() {
  const Configs* c = Get();
  return c != nullptr ? c->DailyDeals.get() : nullptr;
}

const std::vector<HBPlugin::FSaleData>* Configs::GetSales() {
  const Configs* c = Get();
  return c != nullptr && c->AllSales ? &c->AllSales->AllSales : nullptr;
}

const HBPlugin::FSaleData* Configs::GetSaleData(std::string_view UID) {
  const Configs* c = Get();
  return c != nullptr && c->AllSales ? c->AllSales->Get(UID) : nullptr;
}

// Without a sales catalogue the answers are one sale at a time, a popup cooldown of 360 minutes,
// which is six hours, and a requirement of three battles.
int Configs::GetSimultaneousSales() {
  const Configs* c = Get();
  return c != nullptr && c->AllSales ? c->AllSales->SimultaneousSales : 1;
}

int Configs::GetSalesPopupsCooldown() {
  const Configs* c = Get();
  return c != nullptr && c->AllSales ? c->AllSales->ShowCooldownMinutes : 360;
}

int Configs::GetSalesBattlesReq() {
  const Configs* c = Get();
  return c != nullptr && c->AllSales ? c->AllSales->TotalBattlesAmount : 3;
}

}  // namespace QV
