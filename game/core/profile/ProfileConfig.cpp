/*
 * Keeps one process-wide set of answers, which readers reach through Current and which Install and
 * Reset overwrite in place. It starts with the no-registry answers, and Install falls back to them
 * entry by entry, so an entry can be called without testing it first. The scoped type puts back a
 * copy of the earlier set when destroyed, so nested scopes must end in reverse order.
 */
#include "game/core/profile/ProfileConfig.h"

#include <utility>

namespace QV {

namespace {

ProfileConfig NoRegistry() {
  ProfileConfig config;
  config.NewInventoryContent = [] { return std::optional<std::vector<HBPlugin::Item>>(); };
  config.GetBoxToOpen = [](std::string_view) { return std::optional<HBPlugin::FLootBox>(); };
  config.Leagues = [] { return std::vector<std::shared_ptr<const HBPlugin::ProgressConfigSO>>(); };
  config.RateUsCanBeShownBattles = [] { return 4; };
  config.CombatSettings = [](ECombatMode) -> CombatSettingsSO* { return nullptr; };
  config.CurrentArcadeSubMode = [] { return std::optional<ECombatSubMode>(); };
  return config;
}

ProfileConfig& Installed() {
  static ProfileConfig config = NoRegistry();
  return config;
}

template <class F>
void Fill(F& target, F& source, const F& fallback) {
  target = source ? std::move(source) : fallback;
}

}  // namespace

const ProfileConfig& ProfileConfig::Current() { return Installed(); }

// An entry left empty returns to its no-registry answer, not to the one installed before.
void ProfileConfig::Install(ProfileConfig config) {
  const ProfileConfig fallback = NoRegistry();
  ProfileConfig& target = Installed();
  Fill(target.NewInventoryContent, config.NewInventoryContent, fallback.NewInventoryContent);
  Fill(target.GetBoxToOpen, config.GetBoxToOpen, fallback.GetBoxToOpen);
  Fill(target.Leagues, config.Leagues, fallback.Leagues);
  Fill(target.RateUsCanBeShownBattles, config.RateUsCanBeShownBattles, fallback.RateUsCanBeShownBattles);
  Fill(target.CombatSettings, config.CombatSettings, fallback.CombatSettings);
  Fill(target.CurrentArcadeSubMode, config.CurrentArcadeSubMode, fallback.CurrentArcadeSubMode);
}

void ProfileConfig::Reset() { Installed() = NoRegistry(); }

// The copy into previous_ must come before the body, because Install overwrites the object that
// Current refers to.
ScopedProfileConfig::ScopedProfileConfig(ProfileConfig config) : previous_(ProfileConfig::Current()) {
  ProfileConfig::Install(std::move(config));
}

ScopedProfileConfig::~ScopedProfileConfig() { ProfileConfig::Install(std::move(previous_)); }

}  // namespace QV
