#pragma once
// Every battle scene carries one GameModeSelector and no game mode of its own. When the scene
// starts it makes sure the configuration registry exists (loading its template when missing),
// then brings in the game-mode template of the selected mode and sub-mode, whose game mode runs
// the battle. So a battle scene also works when started on its own: the quick match is played.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/core/config/ECombatMode.h"

namespace engine {
class AssetRegistry;
}

namespace QV {

class GameModeSelector : public engine::Component {
 public:
  static constexpr const char* kGameModesRoot = "Assets/QV/Prefabs/Combat/GameModes/";
  static constexpr const char* kDefaultInUse = "Default GAME MODE OBJECT in use!";
  static constexpr const char* kNoRegistry = "Unable to load Confgis!";
  static constexpr const char* kNoGameMode = "Unable to load Game Mode: ";

  /// "BP_QuickMatch", "BP_ArcadeBoss" (arcade, sub-mode BOSS), "BP_Arcade", "BP_BossDuel", or
  /// "BP_Combat" for any other mode.
  static std::string TemplateName(ECombatMode Mode, ECombatSubMode SubMode);
  static std::string TemplateAddress(std::string_view Name) { return std::string(kGameModesRoot) + std::string(Name) + ".prefab"; }

  /// Which display a battle scene gets: the real HUD built in code, or none (the headless
  /// stand-ins answer: `HeadlessCombatHud` and `HeadlessPlayerControls`). Process-wide, read when
  /// a battle scene starts; headless until set.
  enum class EHud { Headless, Real };
  static void SetHud(EHud Hud) { hud_ = Hud; }
  static EHud Hud() { return hud_; }
  static constexpr const char* kHudBuilt = "GameModeSelector: battle HUD built";

  /// Set once the selector has done its work (or given up).
  bool IsDone() const { return bDone_; }
  /// The template it loaded or tried to; empty when the scene had its own game mode.
  const std::string& ChosenTemplate() const { return chosen_; }

 protected:
  void Start() override;

 private:
  engine::Routine Run();
  engine::Routine LoadRegistry();
  engine::Routine LoadGameMode(ECombatMode Mode, ECombatSubMode SubMode);

  /// The HUD first: the human player's controller looks for its controls when it is made.
  void BuildHud();

  static inline EHud hud_ = EHud::Headless;
  bool bDone_ = false;
  std::string chosen_;
};

/// Registers the battle's templates: the human player's and the opponents' controllers, the pawn,
/// the navigation agent, and the game modes of the quick match and the generic battle.
void RegisterBattleTemplates(engine::AssetRegistry& Registry);

}  // namespace QV
