#pragma once
// The spine of every battle: reads the battle's settings, makes up the participants, starts
// set-up, initialises the controllers behind the overlay, runs the match clock, turns each death
// into statistics, experience, the kill feed, extra lives, reused opponents or places, offers the
// player a revive, decides the end, builds the result and its reward, hands them to the HUD, the
// profile and the tasks, and leaves the battle. One lives in each battle scene (not kept across
// loads). The modes derive from it and override single steps through the virtual operations
// below, in the order the modes rely on.
//
// Life: started (waits for the scene's arena) -> setting up ("combat_start" sent) -> initialising
// -> running <-> revive pending -> ending (outlines off, the end delay) -> ended -> leaving.

#include <functional>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/items/Item.h"
#include "framework/managers/AManager.h"
#include "game/combat/state/CombatStartData.h"
#include "game/combat/state/CombatState.h"
#include "game/core/config/ECombatMode.h"
#include "game/core/profile/CombatResult.h"

namespace engine {
class Camera;
class VirtualCamera;
}  // namespace engine
namespace HBPlugin {
class UILoaderBetween;
}

namespace QV {

class CombatEnvironment;
class CombatInitialization;
class CombatPawn;
class CombatPawnController;
class CombatSettingsSO;
class CameraShakeDriver;
class EmojiController;
class PostProcessEffects;

class CombatGameMode : public HBPlugin::AManager<CombatGameMode> {
 public:
  static constexpr const char* kAlreadyEnding = "Combat end coroutine is already running!";
  static constexpr const char* kWentWrong = "Something went wrong!";
  static constexpr const char* kNoSafeSpawn = "There are no available safe spawn points!";
  static constexpr const char* kNoPlayer = "The battle has no player: back to the lobby";

  engine::Ref<HBPlugin::UILoaderBetween> Loader;
  engine::Ref<CombatInitialization> CInit;
  engine::Ref<CombatEnvironment> Env;
  /// The scene's main camera.
  engine::Ref<engine::Camera> Cam;
  /// The battle's screen effects (hurt and power vignettes, lens pulses); the scene's, or made.
  engine::Ref<PostProcessEffects> PPEffects;
  /// The emoji shown above pawns; the scene's, or made.
  engine::Ref<EmojiController> Emo;
  /// The battle camera's shake, on the main battle camera once set-up has filled the pools.
  engine::Ref<CameraShakeDriver> CamShake;
  float CamBaseFOV = 20.0f;
  /// The product of every range factor applied so far.
  float CameraFOVModifier = 1.0f;
  float CamMaxFOV = 40.0f;
  /// Revives a battle may grant for a rewarded advertisement.
  int RevivesForAddLimit = 1;
  /// Seconds between the decision to end and the result.
  float EndDelay = 0.25f;
  /// Seconds between the player's death having played out and the revive offer.
  float ReviveOfferDelay = 0.25f;
  CombatState CState;
  /// The settings of this battle (set in BeginPlay unless set before).
  CombatSettingsSO* CSettings = nullptr;
  int TeamCounter = 0;

  /// Raised once, with the result, when the end sequence has run (runners, tests).
  engine::Event<const CombatResult&> EventOnCombatEnded;
  /// Raised when the battle cannot be held (no arena, no player pawn); the game mode has asked
  /// for the lobby already.
  engine::Event<const std::string&> EventOnCombatFailed;
  /// Also told of every battle's end and failure in this process (the headless runner).
  static inline std::function<void(const CombatResult&)> OnAnyCombatEnded;
  static inline std::function<void(const std::string&)> OnAnyCombatFailed;

  // --- the modes' operations, in the order of the override table
  virtual engine::VirtualCamera* MainCombatCam() const;
  virtual ECombatMode Mode() const { return ECombatMode::TBA; }
  virtual float CalculatePerfomance(const CombatPlayerStatistics& Stats, int MaxPlayers);
  /// Scales the combat camera's field of view by a range factor of the human player's pawn:
  /// CameraFOVModifier x= factor, then the view = modifier x CamBaseFOV within CamBaseFOV ...
  /// CamMaxFOV. A factor that is not a positive number is ignored.
  virtual void CameraFOVMF(float Factor);
  virtual bool IsReviveForAddAvailable();
  virtual void EndPlay(const CombatResult& Result);
  virtual void OnHomeClick();
  virtual void Settings_Exit();
  virtual void CombatPreInit();
  virtual void CombatPostInit();
  virtual void InitCombatSettingsEffects();
  virtual void OnInitRoutine(const std::vector<CombatPawnController*>& Controllers);
  virtual void AdjustLevelForAI(CombatPawnController& Controller);
  virtual bool IsReviveAvailable();
  virtual void EndPlayDestroyPawns(const CombatResult& Result);
  virtual void OnReviveSuccess();
  /// Kill bookkeeping of a death while the battle runs.
  virtual void OnCombatHeroDead_Routine(CombatPawnController& Controller, int KillerUID);
  virtual CombatResult GetCombatResult(CombatResult::EResult Result);
  virtual std::vector<HBPlugin::Item> GetCombatReward(const CombatPlayerStatistics& Stats);
  virtual CombatStartData GenerateStartData();

  // --- the rest
  /// CameraFOVMF for a range change of `Source`'s guns: only the human player's pawn moves the
  /// camera; an opponent's range effect changes nothing here.
  void CameraFOVMF(float Factor, const CombatPawn* Source);
  /// Finds the arena, overlay, set-up, camera, screen effects and emoji (making the last two when
  /// the scene has none); hands the arena to set-up.
  void InitRefs();
  void BeginPlay();
  /// Set-up is complete: the overlay fades in, the battle is initialised, it fades out.
  void OnCombatInitialize(const std::vector<CombatPawnController*>& Controllers);
  void Controller_OnCombatHeroDead(CombatPawnController* Controller, int KillerUID);
  void OnCombatHeroDead_Svistoperdelki(int KillerUID);
  void Controller_EventOnHeroDeadEnd(CombatPawnController* Controller);
  void ReviveWithInvulnerability(CombatPawnController& Controller);
  void ReusePawnAndController(CombatPawnController& Controller);
  void CheckCombatEnd();
  void ToggleOutlineForPawns(bool bOn);
  void OnReviveExit();
  void EndPlayAddReward(CombatResult& Result);
  void EndPlayUpdateStats(const CombatResult& Result);
  /// Starts the end routine (result after `Delay` scaled seconds); a second request while the
  /// first runs only logs kAlreadyEnding.
  void StartEndRoutine(CombatResult::EResult Result, float Delay);
  /// Ties a controller made by set-up to this battle: the player's aims only while it runs; an
  /// opponent decides only while it runs, knows the arena, the player's pawn and the camera.
  void TieToBattle(CombatPawnController& Controller);
  /// Puts the shake driver on the main battle camera (once).
  void AttachCameraShake();
  /// Whether a revive can be granted now: the battle runs and the offer is still pending.
  bool CanAcceptRevive() const;

  /// The controllers of this battle in set-up order (the player's first).
  const std::vector<engine::Ref<CombatPawnController>>& Controllers() const { return controllers_; }
  CombatPawnController* PlayerController() const;
  CombatPawnController* GetController(int UID) const;
  /// The start data this battle was set up with.
  const CombatStartData& StartData() const { return startData_; }
  /// Whether BeginPlay has run (start data made, set-up started).
  bool HasBegun() const { return bBegun_; }
  /// Whether the combat-result event has been sent (once per battle).
  bool HasEnded() const { return bEnded_; }
  /// The player's revives granted in this battle.
  int PlayerRevives() const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine StartRoutine_();
  engine::Routine ReviveRoutine();
  engine::Routine EndRoutine(CombatResult::EResult Result, float Delay);
  void Fail(const std::string& Why);
  void SyncHero(CombatPawnController& Controller, bool bAlive);

  std::vector<engine::Ref<CombatPawnController>> controllers_;
  CombatStartData startData_;
  bool bBegun_ = false;
  bool bEnded_ = false;
  bool bEnding_ = false;
  bool bReviveOfferOpen_ = false;
};

}  // namespace QV
