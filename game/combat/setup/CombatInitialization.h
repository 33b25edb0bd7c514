#pragma once
// Battle set-up: turns a battle's start data into live participants. It prepares the arena, then
// makes the participants one after the other, the human player first: a controller and a pawn
// from their templates, the skin texture, the mech visual built from the participant's mech, an
// opponent's navigation agent, and the guns; each pawn stands on the arena's next spawn point.
// It never completes before the settings' minimum hint time has passed since it began, then
// raises EventOnInitComplete with the controllers and blends the camera to the battle view. It
// keeps the battle's skin textures, which the game mode uses to re-skin reused opponents.
//
// Every template is loaded through the asset registry by address and polled once per frame, so
// tests can slow or fail any of them (SetLatency / ForceFailure).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/combat/state/CombatStartData.h"
#include "game/core/catalog/FGun.h"

namespace engine {
class AssetRegistry;
class GameObject;
class VirtualCamera;
struct Texture;
}  // namespace engine
namespace HBPlugin {
class ProgressConfigSO;
}

namespace QV {

class CombatEnvironment;
class CombatPawnController;

class CombatInitialization : public engine::Component {
 public:
  static constexpr const char* kPlayerControllerAddress = "Assets/QV/Prefabs/Combat/BP_PlayerController.prefab";
  static constexpr const char* kAIControllerAddress = "Assets/QV/Prefabs/Combat/BP_AIController.prefab";
  static constexpr const char* kPawnAddress = "Assets/QV/Prefabs/Combat/BP_CombatPawn.prefab";
  static constexpr const char* kAIAgentAddress = "Assets/QV/Prefabs/Combat/BP_AIAgent.prefab";
  static constexpr const char* kSkinsRoot = "Assets/QV/DAVUD/ART/DavudSkins/";
  static constexpr const char* kNoSpawnPoints = "The arena has no spawn points: the battle cannot be set up";
  /// The battle view: this far from the player's pawn (world units), tilted back this many degrees
  /// from straight down so the mechs show their height, through the main view's field of view (20).
  /// The pawn stays at the centre of the screen and about 30 units of ground show from top to
  /// bottom, so opponents in the longest gun's range are on screen.
  static constexpr float kBattleViewDistance = 85.0f;
  static constexpr float kBattleViewTilt = 25.0f;
  /// The start view looks at the pawn from this many times farther; the rig blends in at completion.
  static constexpr float kStartViewFactor = 2.0f;
  /// The offset of a view this far from its pawn at the battle view's tilt.
  static glm::vec3 ViewOffset(float Distance);

  /// Raised once, with the controllers in creation order (the human player's first).
  engine::Event<const std::vector<CombatPawnController*>&> EventOnInitComplete;
  /// Raised instead when set-up cannot place anyone (no arena, no spawn points).
  engine::Event<const std::string&> EventOnInitFailed;

  engine::Ref<engine::GameObject> HeroesContainer;
  engine::Ref<engine::GameObject> ControllerContainer;
  engine::Ref<engine::GameObject> AIAgentsContainer;
  engine::Ref<engine::VirtualCamera> StartVCam;
  engine::Ref<engine::VirtualCamera> MainVCam;
  engine::Ref<CombatEnvironment> Environment;
  /// The loaded skin textures, each named after what it was loaded as (skin UID or UID + "_Low").
  std::vector<std::shared_ptr<const engine::Texture>> MechTextures;
  std::shared_ptr<const engine::Texture> UserMechTextureHigh;
  /// Real seconds since the application started, when set-up began.
  double LoadingStartTime = 0.0;
  /// Least seconds between the start of set-up and its completion (the loading hint).
  float MinHintTime = 5.0f;
  /// Full-resolution skins for everyone (the boss battles); low-resolution ones otherwise.
  bool bFullResolutionSkins = false;
  /// Seconds a dead pawn stays before it is disabled and its death has played out.
  float DisableAfterDeathDelay = 1.0f;
  /// Told of every controller as it is made, before its pawn (the game mode ties it to the
  /// battle); true for the human player's.
  std::function<void(CombatPawnController&, bool bHuman)> OnControllerMade;

  /// Records the start time and starts the set-up routine.
  void InitializePlease(CombatStartData StartData);
  /// Points both views at the human player's pawn and gives the main camera the rig that shows
  /// them (a perspective camera driven by a camera brain).
  void FrameHumanPawn(engine::GameObject& Pawn);
  bool IsRunning() const { return bRunning_; }
  bool IsComplete() const { return bComplete_; }

  /// The first cached texture named skin UID + "_Low" or the skin UID itself; null when none.
  std::shared_ptr<const engine::Texture> GetLoadedSkinByUID(std::string_view SkinUID) const;
  /// Loads the full-resolution texture of that skin into UserMechTextureHigh, while it is empty.
  engine::Routine LoadPlayerHighTexture(std::string SkinUID);
  /// How many skin texture loads set-up has started (each name is loaded once).
  int SkinLoads() const { return skinLoads_; }

  /// A gun part's damage multiplier: damage / base damage; 1, with a warning, for a base damage of
  /// 0 (an unknown projectile) or a result that is not finite.
  static float DamageMF(float Damage, float BaseDamage, std::string_view What);
  /// The gun data of the mech's left, top and right guns, in this order, each with its DamageMF.
  static std::vector<FGun> GetGunData(const Davud::FMech& Mech);

 protected:
  void Awake() override;

 private:
  engine::Routine SetUpRoutine(CombatStartData StartData);
  engine::Routine ParticipantRoutine(const FCombatPlayer& Player, bool bHuman,
                                     std::vector<CombatPawnController*>& Out);
  engine::Routine SkinRoutine(std::string SkinUID, bool bLow);
  void Complete(const std::vector<CombatPawnController*>& Controllers);
  void EnsureBattleServices();

  std::shared_ptr<const HBPlugin::ProgressConfigSO> levels_;
  bool bRunning_ = false;
  bool bComplete_ = false;
  int skinLoads_ = 0;
};

}  // namespace QV
