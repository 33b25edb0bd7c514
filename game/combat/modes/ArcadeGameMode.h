#pragma once
// One arcade stage: the opponents come from the stage record at the player's arcade position, the
// player's pawn starts with the level, experience, skills and share of health carried from the
// stage before, a win moves the position on and records the best run in "ArcadeBest", and after a
// won stage with stages left the end screen's home button leads to the supply point (built behind
// the end screen), whose exit pad loads the next stage. A lost stage or the chapter's last one
// goes home to the lobby. The arcade boss stage derives from this mode and keeps all of it; every
// step below is virtual so it can change single steps.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/core/config/ArcadeCombat.h"
#include "game/core/config/ArcadeDataBetweenCombats.h"

namespace QV {

class CombatPawnController;
class SupplyPoint;

class ArcadeGameMode : public CombatGameMode {
 public:
  static constexpr const char* kBestPref = "ArcadeBest";
  static constexpr const char* kSupplyPointAddress = "Assets/QV/Prefabs/Combat/SupplyPoint/BP_SupplyPoint.prefab";
  static constexpr const char* kNoSupplyPoint = "ERROR! Unable to load Supply Point!";
  static constexpr const char* kNoPlayerToSave = "Unable to save Player Pawn data between arcade comabts!";

  /// The stage this battle plays (a copy of the record at the player's position when it began).
  std::optional<ArcadeCombat> CurrentCombat;
  /// The supply point of this scene, once it has been made after a won stage.
  engine::Ref<SupplyPoint> SPComp;
  /// The opponents' skins of this stage, shuffled once when its start data was made.
  std::vector<std::string> OpponentSkins;

  // --- the base operations this mode changes
  ECombatMode Mode() const override { return ECombatMode::ARCADE; }
  void EndPlay(const CombatResult& Result) override;
  void OnHomeClick() override;
  void Settings_Exit() override;
  void CombatPreInit() override;
  void CombatPostInit() override;
  void AdjustLevelForAI(CombatPawnController& Controller) override;
  bool IsReviveAvailable() override { return true; }
  std::vector<HBPlugin::Item> GetCombatReward(const CombatPlayerStatistics& Stats) override;
  CombatStartData GenerateStartData() override;

  // --- the arcade's own steps
  /// The supply point's exit pad: saves the player's state, then the overlay and the next stage.
  virtual void TransferToTheNextStage();
  /// The carried state from the player's controller and pawn into the profile (application
  /// instance only); logs kNoPlayerToSave without a player controller.
  virtual void SavePlayerState();
  /// Level, experience, pending choices, health share and skills of the previous stage.
  virtual void ApplySavedDataFromThePrevArcadeCombat();
  /// Offers the choices the previous stage left unmade.
  virtual void CheckUnselectedSkillsFromPrevCombat();
  /// After a win: the position moves on, the supply point (stages left) and "ArcadeBest".
  virtual void EndPlayArcade(const CombatResult& Result);
  virtual void UpdateBestScore(bool bStagesLeft, int StageIndex);
  /// Back from the end screen to walk the supply point; false when the lobby is the way home.
  virtual bool OnHomeClick_Arcade();
  /// Builds the supply point behind the end screen (the arena hidden, the pawn moved there).
  virtual void StartSupplyPoint();

  /// The carried state the next stage would start with (what SavePlayerState stores).
  std::optional<ArcadeDataBetweenCombats> BuildPlayerState() const;
  /// Whether the next transfer has been asked for already (the exit pad fires once).
  bool IsTransferring() const { return bTransferring_; }

 private:
  engine::Routine SupplyPointRoutine();

  bool bTransferring_ = false;
};

}  // namespace QV
