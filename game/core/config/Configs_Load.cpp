// Loading the registry's content. The registry file names the first assets; some of those name
// further assets (the quick-match and boss-duel configurations and the arcade name combat
// settings, the leagues name progress tracks, combat settings name their performance track), so
// the load runs in three rounds: the registry's own assets, then the combat settings and league
// tracks they name, then the performance tracks those settings name. Each address is read once
// per round, so every holder of one address shares one object (and one scene bag).
//
// Results land in a state shared with the completion callbacks, never in the routine's frame:
// a routine stopped with its object leaves callbacks behind, and they must have somewhere to
// write. Nothing is put into the registry's fields until everything has been read and linked.
//
// Files read by the framework's own lenient readers are first checked by the game's catalogue
// rules, so that a broken file of any kind is rejected the same way: the error names the address,
// the path and the field, and the accessors of that asset keep their fallbacks.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"
#include "game/core/catalog/CatalogJson.h"
#include "game/core/config/ArcadeCombatSettingsSO.h"
#include "game/core/config/CombatSettingsAsset.h"
#include "game/core/config/Configs.h"
#include "game/core/config/ConfigsData.h"
#include "game/core/config/ContentCheck.h"

namespace QV {
namespace {

/// A framework asset whose file must also pass the catalogue rules before its own reader runs.
template <class T>
struct StrictAsset {
  std::shared_ptr<T> Value;

  static bool FromJson(const engine::Json& json, StrictAsset& out, std::string& error) {
    if (!json.is_object()) {
      error = "expected a JSON object at the top level";
      return false;
    }
    engine::JsonReadReport report;
    T probe;
    engine::FromJson(json, probe, &report);
    if (!CatalogJson::Check(report, error, HBPlugin::ShortTypeName(typeid(T).name()))) return false;
    auto value = std::make_shared<T>();
    if (!T::FromJson(json, *value, error)) return false;
    out.Value = std::move(value);
    return true;
  }
};

/// A mutable object of its own for each kind of loaded record: the registry's copy is shared and
/// const, and the registry's content may change at run time (the scene bags).
template <class T>
std::shared_ptr<T> Take(const T& loaded) {
  return std::make_shared<T>(loaded);
}
template <class T>
std::shared_ptr<T> Take(const StrictAsset<T>& loaded) {
  return loaded.Value;
}
inline std::shared_ptr<CombatSettingsSO> Take(const CombatSettingsAsset& loaded) { return loaded.Settings; }

using Track = std::shared_ptr<const HBPlugin::ProgressConfigSO>;

struct LoadState {
  int Pending = 0;

  std::shared_ptr<LeaguesConfigSO> Leagues;
  std::shared_ptr<LevelUpConfigSO> LvlUpConfig;
  std::shared_ptr<HBPlugin::ItemsSO> BaseItems, CockpitsItems, BackpacksItems, GunsItems, MechSkins, WardrobeTabs;
  std::shared_ptr<Davud::MechPartsConfig> AllMechPartsConfig;
  std::shared_ptr<Davud::MechStatsConfig> MechPartStatsAndUpgrades;
  std::shared_ptr<HBPlugin::GachaConfigSO> DailyDeals;
  std::shared_ptr<SalesSO> AllSales;
  std::shared_ptr<GunsSO> AllGuns;
  std::shared_ptr<ProjectilesSO> AllProjectiles;
  std::shared_ptr<EffectsConfigSO> AllEffects;
  std::shared_ptr<AllSkillsSO> AllSkills;
  std::shared_ptr<QuickMatchConfigSO> QMConfig;
  std::shared_ptr<ArcadeConfigSO> Arcade;
  std::shared_ptr<BossDuelConfigSO> BossDuel;
  std::shared_ptr<HBPlugin::LootBoxConfigSO> LootBoxes;
  std::shared_ptr<ShopSettingsSO> ShopSettings;

  std::map<std::string, std::shared_ptr<CombatSettingsSO>> Settings;
  std::map<std::string, Track> Tracks;
};

/// What the routine waits on between the rounds.
struct AllRead {
  const LoadState* State;
  bool IsDone() const { return State->Pending == 0; }
};

/// Starts one load of `address` as record R; `apply(state, taken)` stores the result.
template <class R, class Apply>
void Request(const std::shared_ptr<LoadState>& state, const Configs& owner, const std::string& what,
             const std::string& address, Apply apply) {
  if (address.empty()) {
    engine::Log::Warning("Configs: " + what + " names no asset; its accessors answer as without a registry");
    return;
  }
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(owner.GetWorld());
  auto handle = registry.LoadConfig<R>(address);
  ++state->Pending;
  handle.OnCompleted(
      [state, what, apply, weakRegistry = registry.weak_from_this()](const engine::AssetHandle<R>& done) {
        --state->Pending;
        if (done.Succeeded()) {
          apply(*state, Take(*done.Result()));
        } else {
          engine::Log::Error("Configs: " + what + " ('" + done.Address() +
                             "') couldn't be read, so its accessors answer as without a registry: " + done.Error());
        }
        if (const auto completing = weakRegistry.lock(); completing && done.Status() != engine::AssetStatus::None) {
          completing->Release(done);
        }
      });
}

/// Every combat settings reference of the first round's assets, with the field that names it.
std::map<std::string, std::string> SettingsAddresses(const LoadState& state) {
  std::map<std::string, std::string> addresses;
  const auto add = [&addresses](const std::string& address, std::string field) {
    if (!address.empty()) addresses.emplace(address, std::move(field));
  };
  if (state.QMConfig) {
    add(state.QMConfig->Easy.Address, "QMConfig.Easy");
    add(state.QMConfig->Medium.Address, "QMConfig.Medium");
    add(state.QMConfig->Hard.Address, "QMConfig.Hard");
    add(state.QMConfig->VeryHard.Address, "QMConfig.VeryHard");
  }
  if (state.BossDuel) add(state.BossDuel->CombatSettings.Address, "BossDuel.CombatSettings");
  if (state.Arcade) {
    for (const ArcadeCombat* stage : state.Arcade->AllCombats())
      add(stage->CombatSettingsSO.Address, "an arcade stage");
  }
  return addresses;
}

/// Links one reference to a loaded settings object of class T; a missing or mistyped one is
/// logged and left unresolved.
template <class T>
void LinkSettings(const LoadState& state, AssetRef<T>& ref, const std::string& field) {
  if (ref.Address.empty()) {
    engine::Log::Warning("Configs: " + field + " names no combat settings");
    return;
  }
  const auto found = state.Settings.find(ref.Address);
  if (found == state.Settings.end() || !found->second) return;  // its load failed, already logged
  ref.Asset = std::dynamic_pointer_cast<T>(found->second);
  if (!ref.Asset) {
    engine::Log::Error("Configs: " + field + " ('" + ref.Address + "') holds a " + found->second->ClassName() +
                       " where a " + T().ClassName() + " is needed; it is left out");
  }
}

void LinkTrack(const LoadState& state, AssetRef<const HBPlugin::ProgressConfigSO>& ref) {
  const auto found = state.Tracks.find(ref.Address);
  if (found != state.Tracks.end()) ref.Asset = found->second;
}

}  // namespace

void Configs::Load(std::string Address) {
  if (bLoading) {
    engine::Log::Warning("Configs: a load is already running; '" + Address + "' is not started");
    return;
  }
  bLoading = true;
  if (!StartRoutine(LoadRoutine(std::move(Address)))) bLoading = false;
}

engine::Routine Configs::LoadRoutine(std::string Address) {
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  auto fileHandle = registry.LoadConfig<ConfigsData>(Address);
  co_await fileHandle;
  if (!fileHandle.Succeeded()) {
    engine::Log::Error("Configs: the registry file '" + Address +
                       "' couldn't be read; the registry keeps its content and its accessors their fallbacks");
    if (fileHandle.Status() != engine::AssetStatus::None) registry.Release(fileHandle);
    bLoading = false;
    EventOnContentLoaded.Raise(false);
    co_return;
  }
  const ConfigsData data = *fileHandle.Result();
  registry.Release(fileHandle);

  auto state = std::make_shared<LoadState>();
  // A named waiter rather than a condition built in the await expression: the compiler mishandles
  // temporaries holding captured objects there.
  const AllRead allRead{state.get()};
  // Round one: the registry's own assets.
  using HBPlugin::GachaConfigSO;
  using HBPlugin::ItemsSO;
  using HBPlugin::LootBoxConfigSO;
  Request<LeaguesConfigSO>(state, *this, "Leagues", data.Leagues, [](LoadState& s, auto v) { s.Leagues = v; });
  Request<LevelUpConfigSO>(state, *this, "LvlUpConfig", data.LvlUpConfig,
                           [](LoadState& s, auto v) { s.LvlUpConfig = v; });
  Request<StrictAsset<ItemsSO>>(state, *this, "BaseItems", data.BaseItems,
                                [](LoadState& s, auto v) { s.BaseItems = v; });
  Request<StrictAsset<ItemsSO>>(state, *this, "CockpitsItems", data.CockpitsItems,
                                [](LoadState& s, auto v) { s.CockpitsItems = v; });
  Request<StrictAsset<ItemsSO>>(state, *this, "BackpacksItems", data.BackpacksItems,
                                [](LoadState& s, auto v) { s.BackpacksItems = v; });
  Request<StrictAsset<ItemsSO>>(state, *this, "GunsItems", data.GunsItems,
                                [](LoadState& s, auto v) { s.GunsItems = v; });
  Request<StrictAsset<ItemsSO>>(state, *this, "MechSkins", data.MechSkins,
                                [](LoadState& s, auto v) { s.MechSkins = v; });
  Request<StrictAsset<ItemsSO>>(state, *this, "WardrobeTabs", data.WardrobeTabs,
                                [](LoadState& s, auto v) { s.WardrobeTabs = v; });
  Request<Davud::MechPartsConfig>(state, *this, "AllMechPartsConfig", data.AllMechPartsConfig,
                                  [](LoadState& s, auto v) { s.AllMechPartsConfig = v; });
  Request<Davud::MechStatsConfig>(state, *this, "MechPartStatsAndUpgrades", data.MechPartStatsAndUpgrades,
                                  [](LoadState& s, auto v) { s.MechPartStatsAndUpgrades = v; });
  Request<StrictAsset<GachaConfigSO>>(state, *this, "DailyDeals", data.DailyDeals,
                                      [](LoadState& s, auto v) { s.DailyDeals = v; });
  Request<SalesSO>(state, *this, "AllSales", data.AllSales, [](LoadState& s, auto v) { s.AllSales = v; });
  Request<GunsSO>(state, *this, "AllGuns", data.AllGuns, [](LoadState& s, auto v) { s.AllGuns = v; });
  Request<ProjectilesSO>(state, *this, "AllProjectiles", data.AllProjectiles,
                         [](LoadState& s, auto v) { s.AllProjectiles = v; });
  Request<EffectsConfigSO>(state, *this, "AllEffects", data.AllEffects, [](LoadState& s, auto v) { s.AllEffects = v; });
  Request<AllSkillsSO>(state, *this, "AllSkills", data.AllSkills, [](LoadState& s, auto v) { s.AllSkills = v; });
  Request<QuickMatchConfigSO>(state, *this, "QMConfig", data.QMConfig, [](LoadState& s, auto v) { s.QMConfig = v; });
  Request<ArcadeConfigSO>(state, *this, "Arcade", data.Arcade, [](LoadState& s, auto v) { s.Arcade = v; });
  Request<BossDuelConfigSO>(state, *this, "BossDuel", data.BossDuel, [](LoadState& s, auto v) { s.BossDuel = v; });
  Request<StrictAsset<LootBoxConfigSO>>(state, *this, "LootBoxes", data.LootBoxes,
                                        [](LoadState& s, auto v) { s.LootBoxes = v; });
  Request<ShopSettingsSO>(state, *this, "ShopSettings", data.ShopSettings,
                          [](LoadState& s, auto v) { s.ShopSettings = v; });
  co_await allRead;

  // Round two: the combat settings and league tracks named by round one.
  for (const auto& [address, field] : SettingsAddresses(*state)) {
    Request<CombatSettingsAsset>(state, *this, field, address, [address](LoadState& s, auto v) {
      v->Name = address;
      s.Settings[address] = v;
    });
  }
  std::set<std::string> trackAddresses;
  if (state->Leagues) {
    for (size_t i = 0; i < state->Leagues->Leagues.size(); ++i) {
      const std::string& address = state->Leagues->Leagues[i].Address;
      if (address.empty()) {
        engine::Log::Warning("Configs: Leagues." + CatalogJson::EntryPath("Leagues", i) + " names no track");
      } else if (trackAddresses.insert(address).second) {
        Request<StrictAsset<HBPlugin::ProgressConfigSO>>(state, *this,
                                                         "Leagues." + CatalogJson::EntryPath("Leagues", i), address,
                                                         [address](LoadState& s, auto v) { s.Tracks[address] = v; });
      }
    }
  }
  co_await allRead;

  // Round three: the performance tracks named by the settings.
  for (const auto& [address, settings] : state->Settings) {
    const std::string& trackAddress = settings->PerfomanceReward.Address;
    if (trackAddress.empty() || !trackAddresses.insert(trackAddress).second) continue;
    Request<StrictAsset<HBPlugin::ProgressConfigSO>>(
        state, *this, settings->ClassName() + std::string(" '") + address + "'.PerfomanceReward", trackAddress,
        [trackAddress](LoadState& s, auto v) { s.Tracks[trackAddress] = v; });
  }
  co_await allRead;

  // Linking.
  LoadState& s = *state;
  for (auto& [address, settings] : s.Settings) {
    LinkTrack(s, settings->PerfomanceReward);
    settings->Validate();
  }
  if (s.QMConfig) {
    LinkSettings(s, s.QMConfig->Easy, "QMConfig.Easy");
    LinkSettings(s, s.QMConfig->Medium, "QMConfig.Medium");
    LinkSettings(s, s.QMConfig->Hard, "QMConfig.Hard");
    LinkSettings(s, s.QMConfig->VeryHard, "QMConfig.VeryHard");
  }
  if (s.BossDuel) LinkSettings(s, s.BossDuel->CombatSettings, "BossDuel.CombatSettings");
  if (s.Arcade) {
    for (size_t d = 0; d < s.Arcade->AllDifficulties.size(); ++d) {
      QV::Arcade& difficulty = s.Arcade->AllDifficulties[d];
      for (size_t c = 0; c < difficulty.Chapters.size(); ++c) {
        ArcadeChapter& chapter = difficulty.Chapters[c];
        for (size_t i = 0; i < chapter.Combats.size(); ++i) {
          const std::string field = "Arcade.AllDifficulties[" + std::to_string(d) + "].Chapters[" + std::to_string(c) +
                                    "].Combats[" + std::to_string(i) + "].CombatSettingsSO";
          LinkSettings(s, chapter.Combats[i].CombatSettingsSO, field);
        }
      }
    }
    s.Arcade->Validate();
  }
  if (s.Leagues) {
    for (auto& league : s.Leagues->Leagues) LinkTrack(s, league);
    s.Leagues->FillInLegueTable();
  }
  if (s.AllGuns && s.AllProjectiles) s.AllGuns->Validate(s.AllProjectiles.get());
  if (s.LvlUpConfig && s.AllSkills) s.LvlUpConfig->Validate(s.AllSkills.get());

  ApplyData(data);
  Leagues = s.Leagues;
  LvlUpConfig = s.LvlUpConfig;
  BaseItems = s.BaseItems;
  CockpitsItems = s.CockpitsItems;
  BackpacksItems = s.BackpacksItems;
  GunsItems = s.GunsItems;
  MechSkins = s.MechSkins;
  WardrobeTabs = s.WardrobeTabs;
  AllMechPartsConfig = s.AllMechPartsConfig;
  MechPartStatsAndUpgrades = s.MechPartStatsAndUpgrades;
  DailyDeals = s.DailyDeals;
  AllSales = s.AllSales;
  AllGuns = s.AllGuns;
  AllProjectiles = s.AllProjectiles;
  AllEffects = s.AllEffects;
  AllSkills = s.AllSkills;
  QMConfig = s.QMConfig;
  Arcade = s.Arcade;
  BossDuel = s.BossDuel;
  LootBoxes = s.LootBoxes;
  ShopSettings = s.ShopSettings;

  for (const std::string& problem : ContentCheck::Run(*this)) engine::Log::Warning("Configs: " + problem);

  bLoading = false;
  bContentLoaded = true;
  EventOnContentLoaded.Raise(true);
}

}  // namespace QV
