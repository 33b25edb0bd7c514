#pragma once
// What the profile, the inventory and the application instance read from the configuration
// registry, in one narrow place. Each entry answers as the game does without a registry until
// something installs its own answers (the registry when it exists, tests with their content).
// Nothing here owns configuration: the installed callables reach it.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/core/config/ECombatMode.h"

namespace QV {

class CombatSettingsSO;

struct ProfileConfig {
  /// A new player's inventory; none without a registry.
  std::function<std::optional<std::vector<HBPlugin::Item>>()> NewInventoryContent;
  /// A copy of the catalogue box ready to open; none without a registry or for an unknown UID.
  std::function<std::optional<HBPlugin::FLootBox>(std::string_view uid)> GetBoxToOpen;
  /// The rating leagues in authoring order; empty without a registry (no league is chosen).
  std::function<std::vector<std::shared_ptr<const HBPlugin::ProgressConfigSO>>()> Leagues;
  /// Battles before the review prompt may appear; 4 without a registry.
  std::function<int()> RateUsCanBeShownBattles;
  /// The registry's settings of a mode (for the arcade, the current stage's); null without one.
  std::function<CombatSettingsSO*(ECombatMode mode)> CombatSettings;
  /// The current arcade stage's sub-mode; none when there is no current stage or no registry.
  std::function<std::optional<ECombatSubMode>()> CurrentArcadeSubMode;

  /// The answers in force (never an empty callable).
  static const ProfileConfig& Current();
  /// Installs answers; an empty callable keeps the no-registry answer for that entry.
  static void Install(ProfileConfig config);
  /// Back to the no-registry answers.
  static void Reset();
};

/// Installs answers for one scope (a test) and puts back the previous ones after.
class ScopedProfileConfig {
 public:
  explicit ScopedProfileConfig(ProfileConfig config);
  ~ScopedProfileConfig();
  ScopedProfileConfig(const ScopedProfileConfig&) = delete;
  ScopedProfileConfig& operator=(const ScopedProfileConfig&) = delete;

 private:
  ProfileConfig previous_;
};

}  // namespace QV
