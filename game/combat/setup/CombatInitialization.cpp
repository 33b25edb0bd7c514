/*
 * Sets up a battle in one coroutine: it waits for the arena, provides layers, templates and a
 * pool, adds the participants one after another and announces the finished controllers.
 * InitializePlease is the way in, and SetUpRoutine awaits ParticipantRoutine for each player, so a
 * slow load delays those behind it. A participant that cannot be made is logged and left out,
 * while a missing arena or spawn point ends the set-up with EventOnInitFailed. Loaded skins gather
 * in MechTextures, where the mechs look them up by name.
 */
#include "game/combat/setup/CombatInitialization.h"

// Notes: every template is loaded (and so may be slowed or failed per address) before anything
// is made, so a participant either appears whole or not at all. The mech visual is built first
// and then moved under its pawn, because the pawn's hit points come from the built mech's stats.

#include <cmath>

#include <glm/trigonometric.hpp>
#include <optional>
#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "framework/pool/TheObjectPool.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/CombatContentCheck.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatPawnFactory.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/ai/AIController.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/hud/HeadlessPlayerControls.h"
#include "game/combat/hud/IPlayerControls.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/FMech.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/templates/MechVisualTemplate.h"

namespace QV {

namespace {
// Fills an empty slot with a new child of the parent; a slot that already holds an object is left
// as it is, so containers can also be assigned beforehand.
engine::GameObject* Container(engine::Ref<engine::GameObject>& Slot, const char* Name, engine::GameObject& Parent) {
  if (!Slot) {
    engine::GameObject* made = engine::GameObject::Create(Name);
    made->SetParent(&Parent, false);
    Slot = made;
  }
  return Slot.Get();
}
}  // namespace

void CombatInitialization::Awake() {
  Container(HeroesContainer, "Heroes", Owner());
  Container(ControllerContainer, "Controllers", Owner());
  Container(AIAgentsContainer, "AIAgents", Owner());
  if (!StartVCam) {
    engine::GameObject* cam = engine::GameObject::Create("StartVCam");
    cam->SetParent(&Owner(), false);
    StartVCam = cam->AddComponent<engine::VirtualCamera>();
    // The start camera gets 100 against the main camera's 0; Complete swaps the two when the
    // set-up is done.
    StartVCam->SetPriority(100);
  }
  if (!MainVCam) {
    engine::GameObject* cam = engine::GameObject::Create("MainVCam");
    cam->SetParent(&Owner(), false);
    MainVCam = cam->AddComponent<engine::VirtualCamera>();
    MainVCam->Lens.FieldOfView = 20.0f;
    MainVCam->SetPriority(0);
  }
}

void CombatInitialization::InitializePlease(CombatStartData StartData) {
  // Refuses a second call both while the set-up runs and after it has completed. After a failure
  // both flags are false, so another attempt is accepted.
  if (bRunning_ || bComplete_) {
    engine::Log::Warning("CombatInitialization: set-up runs once per battle", this);
    return;
  }
  // Taken before any loading, so that the minimum hint time in SetUpRoutine includes the loading
  // itself.
  LoadingStartTime = engine::Time::RealtimeSinceStartup();
  bRunning_ = true;
  StartRoutine(SetUpRoutine(std::move(StartData)));
}

void CombatInitialization::EnsureBattleServices() {
  CombatLayers::Setup();
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  // Without configs this is null, and the null is passed on to both the template registration and
  // the pool description.
  const ProjectilesSO* projectiles = Configs::Get() != nullptr ? Configs::Get()->AllProjectiles.get() : nullptr;
  CombatTemplates::Register(registry, projectiles);
  // Shots, blasts and mines come from the pool; a battle scene makes its own.
  if (GetWorld().FindObjectOfType<HBPlugin::TheObjectPool>(true) == nullptr) {
    engine::GameObject* poolObject = engine::GameObject::Create("ObjectPool");
    // The pool is described while its object is inactive and switched on afterwards, so it already
    // has its descriptions when it becomes active.
    poolObject->SetActive(false);
    auto* pool = poolObject->AddComponent<HBPlugin::TheObjectPool>();
    CombatTemplates::DescribePools(*pool, projectiles, 16);
    poolObject->SetActive(true);
  }
}

// Takes the start data by value: the coroutine's frame then owns the players, to which
// ParticipantRoutine holds references across its waits.
engine::Routine CombatInitialization::SetUpRoutine(CombatStartData StartData) {
  CombatEnvironment* env = Environment.Get();
  if (env != nullptr) co_await env->BeginPlayCoroutine();
  // Read again because the arena may have been destroyed during the wait, which would leave the
  // old pointer dangling.
  env = Environment.Get();
  if (env == nullptr || env->SpawnPoints.empty()) {
    bRunning_ = false;
    const std::string why = env == nullptr ? "CombatInitialization: no arena to set the battle up in" : kNoSpawnPoints;
    engine::Log::Error(why, this);
    EventOnInitFailed.Raise(why);
    co_return;
  }
  co_await engine::NextFrame{};
  EnsureBattleServices();
  auto levels = engine::AssetRegistry::Of(GetWorld())
                    .LoadConfig<HBPlugin::ProgressConfigSO>(CombatContentCheck::kPawnLevelsAddress);
  co_await levels;
  levels_ = levels.Shared();

  std::vector<CombatPawnController*> controllers;
  for (size_t i = 0; i < StartData.Players.size(); ++i) {
    // The first player in the list is the human one; all others get an AI controller.
    co_await ParticipantRoutine(StartData.Players[i], i == 0, controllers);
  }

  const double elapsed = engine::Time::RealtimeSinceStartup() - LoadingStartTime;
  const double hint = static_cast<double>(MinHintTime);
  // Only the rest of the hint time is waited: with a minimum of 3 s and 1.2 s already spent it is
  // 1.8 s, and after a longer load nothing.
  if (hint > elapsed) co_await engine::WaitSeconds{static_cast<float>(hint - elapsed)};
  Complete(controllers);
}

// The list holds only participants that were made completely. It may be shorter than the player
// list, or empty, and an index in it need not match the player's.
void CombatInitialization::Complete(const std::vector<CombatPawnController*>& Controllers) {
  bRunning_ = false;
  // Set before the event, so a listener that calls InitializePlease again is turned away.
  bComplete_ = true;
  EventOnInitComplete.Raise(Controllers);
  if (engine::VirtualCamera* start = StartVCam.Get()) start->SetPriority(0);
  if (engine::VirtualCamera* main = MainVCam.Get()) main->SetPriority(100);
}

// Player and Out are references into the frame of SetUpRoutine. They stay valid over the waits
// because that routine awaits this one; started on its own, this routine could outlive them.
engine::Routine CombatInitialization::ParticipantRoutine(const FCombatPlayer& Player, bool bHuman,
                                                         std::vector<CombatPawnController*>& Out) {
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  const std::string who = "participant " + std::to_string(Player.UID);
  auto controllerTemplate = registry.LoadAsync<engine::Template>(bHuman ? kPlayerControllerAddress : kAIControllerAddress);
  co_await controllerTemplate;
  if (!controllerTemplate.Succeeded()) {
    engine::Log::Warning("CombatInitialization: no controller for " + who + ", left out", this);
    co_return;
  }
  // Loaded here only to learn whether it succeeds; the pawn itself is made later by
  // CombatPawnFactory::Spawn.
  auto pawnTemplate = registry.LoadAsync<engine::Template>(kPawnAddress);
  co_await pawnTemplate;
  const std::string skin = Player.MechData ? Player.MechData->ActiveSkin : std::string();
  // A skin that fails to load does not stop the participant: the lookup further down finds nothing
  // and no texture is set.
  if (!skin.empty()) co_await SkinRoutine(skin, !bFullResolutionSkins);
  if (!pawnTemplate.Succeeded()) {
    engine::Log::Warning("CombatInitialization: no pawn for " + who + ", left out", this);
    co_return;
  }
  auto mechTemplate = registry.LoadAsync<engine::Template>(kMechVisualAddress);
  co_await mechTemplate;
  if (!mechTemplate.Succeeded() || !Player.MechData) {
    engine::Log::Warning("CombatInitialization: no mech visual for " + who + ", left out", this);
    co_return;
  }

  // An opponent's agent is made before its pawn, which follows it from the start.
  std::optional<engine::AssetHandle<engine::Template>> agentTemplate;
  // Unlike the other templates, a failed agent is no reason to leave the participant out; InitAI
  // then receives null.
  if (!bHuman) {
    agentTemplate.emplace(registry.LoadAsync<engine::Template>(kAIAgentAddress));
    co_await *agentTemplate;
    if (!agentTemplate->Succeeded()) {
      engine::Log::Warning("CombatInitialization: " + who + " goes on without a navigation agent", this);
    }
  }
  // The player's controller finds its controls when it is made: without a HUD on the scene (a
  // headless run) the stand-in controls take its place.
  if (bHuman && GetWorld().FindObjectOfType<IJoystickControl>(true) == nullptr) HeadlessPlayerControls::Create();

  // From here on objects exist in the world, so each failure that follows has to destroy those
  // made so far.
  engine::GameObject* controllerObject = registry.Instantiate(*controllerTemplate.Result(), ControllerContainer.Get());
  CombatPawnController* controller =
      controllerObject != nullptr ? controllerObject->GetComponent<CombatPawnController>() : nullptr;
  if (controller == nullptr) {
    engine::Log::Error("CombatInitialization: the controller template of " + who + " makes no controller", this);
    if (controllerObject != nullptr) engine::Destroy(controllerObject);
    co_return;
  }
  // The hook sees the controller before its mech and pawn exist. The controller may still be
  // destroyed below if one of them cannot be made.
  if (OnControllerMade) OnControllerMade(*controller, bHuman);
  engine::GameObject* mechObject = registry.Instantiate(*mechTemplate.Result(), HeroesContainer.Get());
  Davud::Mech* mech = mechObject != nullptr ? mechObject->GetComponent<Davud::Mech>() : nullptr;
  if (mech == nullptr) {
    engine::Log::Error("CombatInitialization: the mech visual template makes no mech", this);
    engine::Destroy(controllerObject);
    if (mechObject != nullptr) engine::Destroy(mechObject);
    co_return;
  }
  mech->SetFMECH(Player.MechData);
  // The skin is requested by its plain UID, and the lookup also accepts the "_Low" texture that
  // SkinRoutine may have stored.
  if (auto texture = GetLoadedSkinByUID(skin)) mech->SetActiveSkinTexture(texture);
  // The raw pointers cannot show whether their objects were destroyed while the mech is being
  // built. These references can, and the routine gives up when either is empty.
  engine::Ref<CombatPawnController> keep(controller);
  engine::Ref<Davud::Mech> keepMech(mech);
  co_await mech->ConstructCoroutine();
  if (!keep || !keepMech) co_return;

  // Filled only after the mech is built, because the pawn takes its hit points from the mech's
  // stats.
  PawnSetup setup;
  setup.Player = Player;
  setup.Guns = GetGunData(*Player.MechData);
  setup.Levels = levels_;
  setup.Mech = mech;
  setup.DisableAfterDeathDelay = DisableAfterDeathDelay;
  engine::GameObject* point = Environment ? Environment->GetSpawnPoint() : nullptr;
  // Without a spawn point the position keeps the default of PawnSetup.
  if (point != nullptr) setup.Position = point->GetTransform().Position();
  engine::GameObject* agent = nullptr;
  if (agentTemplate && agentTemplate->Succeeded()) {
    agent = registry.Instantiate(*agentTemplate->Result(), AIAgentsContainer.Get());
    // Agent and pawn start at the same position, so the pawn has no gap to close when it begins to
    // follow.
    if (agent != nullptr) agent->GetTransform().SetPosition(setup.Position);
  }
  if (auto* ai = dynamic_cast<AIController*>(controller)) {
    ai->InitAI(agent);
    // The agent is passed to the pawn only if the controller holds one after InitAI.
    if (ai->Agent) setup.Agent = agent;
  }
  CombatPawn* pawn = CombatPawnFactory::Spawn(setup, *controller);
  if (pawn == nullptr) {
    engine::Log::Error("CombatInitialization: the pawn of " + who + " could not be made", this);
    engine::Destroy(controllerObject);
    engine::Destroy(mechObject);
    if (agent != nullptr) engine::Destroy(agent);
    co_return;
  }
  if (engine::GameObject* heroes = HeroesContainer.Get()) pawn->Owner().SetParent(heroes, true);
  // The mech was made under the heroes container and moves under its pawn now that the pawn
  // exists.
  mechObject->SetParent(&pawn->Owner(), false);
  pawn->MyMech = mech;

  if (bHuman) {
    pawn->Owner().SetTag("Player");
    FrameHumanPawn(pawn->Owner());
  }
  // Reached only with controller, mech and pawn all in place, which is what keeps half-made
  // participants out of the result.
  Out.push_back(controller);
}

glm::vec3 CombatInitialization::ViewOffset(float Distance) {
  // The field lies in the x-y plane and the camera looks along +z; tilting about x puts it on the
  // field's -y side, looking up the field.
  const float tilt = glm::radians(kBattleViewTilt);
  // A tilt of 30 degrees at distance 10 gives (0, -5, -8.66); the length of the offset is always
  // the distance.
  return glm::vec3(0.0f, -std::sin(tilt), -std::cos(tilt)) * Distance;
}

// Points both virtual cameras at the pawn with the same tilt, differing only in distance, and then
// prepares the real camera to show them.
void CombatInitialization::FrameHumanPawn(engine::GameObject& Pawn) {
  const struct {
    engine::VirtualCamera* Cam;
    float Distance;
  } views[] = {{StartVCam.Get(), kBattleViewDistance * kStartViewFactor}, {MainVCam.Get(), kBattleViewDistance}};
  for (const auto& view : views) {
    if (view.Cam == nullptr) continue;
    view.Cam->Follow = &Pawn;
    view.Cam->LookAt = &Pawn;
    view.Cam->FollowOffset = ViewOffset(view.Distance);
    view.Cam->Lens.NearClipPlane = 1.0f;
    // The far plane grows with the distance, so a view from 40 units reaches to 120 and the field
    // behind the pawn stays visible.
    view.Cam->Lens.FarClipPlane = view.Distance * 3.0f;
  }
  if (engine::VirtualCamera* start = StartVCam.Get()) {
    // With equal fields of view, the change from start to main camera alters only the distance and
    // not the zoom.
    if (const engine::VirtualCamera* main = MainVCam.Get()) start->Lens.FieldOfView = main->Lens.FieldOfView;
  }
  engine::Camera* camera = engine::Camera::Main();
  if (camera == nullptr) return;
  // The views' field of view (and the range effects that widen it) means a perspective camera.
  camera->SetOrthographic(false);
  // Added only when missing, so framing a pawn again does not stack a second brain on the camera.
  if (camera->Owner().GetComponent<engine::CameraBrain>() == nullptr) camera->Owner().AddComponent<engine::CameraBrain>();
}

engine::Routine CombatInitialization::SkinRoutine(std::string SkinUID, bool bLow) {
  const std::string name = bLow ? SkinUID + "_Low" : SkinUID;
  // A texture already in the list is not loaded again, so participants with the same skin share
  // one. The low and the full version have different names and count as two.
  for (const auto& texture : MechTextures) {
    if (texture && texture->Name == name) co_return;
  }
  // Counts real load attempts, failed ones included, but not requests answered from the list.
  ++skinLoads_;
  auto handle = engine::AssetRegistry::Of(GetWorld()).LoadAsync<engine::Sprite>(std::string(kSkinsRoot) + name + ".jpg");
  co_await handle;
  if (const engine::Sprite* sprite = handle.Result()) {
    // Makes a texture object of its own, whose name can be set to the key used by the lookups.
    auto texture = std::make_shared<engine::Texture>(*engine::Texture::FromSprite(*sprite));
    texture->Name = name;
    MechTextures.push_back(std::move(texture));
  }
  engine::AssetRegistry::Of(GetWorld()).Release(handle);
}

// Accepts the low or the full version; when both are loaded, the one that was stored first is
// returned.
std::shared_ptr<const engine::Texture> CombatInitialization::GetLoadedSkinByUID(std::string_view SkinUID) const {
  if (SkinUID.empty()) return nullptr;
  const std::string low = std::string(SkinUID) + "_Low";
  for (const auto& texture : MechTextures) {
    if (texture && (texture->Name == low || texture->Name == SkinUID)) return texture;
  }
  return nullptr;
}

engine::Routine CombatInitialization::LoadPlayerHighTexture(std::string SkinUID) {
  if (UserMechTextureHigh || SkinUID.empty()) co_return;
  auto handle = engine::AssetRegistry::Of(GetWorld()).LoadAsync<engine::Sprite>(std::string(kSkinsRoot) + SkinUID + ".jpg");
  co_await handle;
  // Tested again after the wait, since a second call may have started before the first one
  // finished; the texture that arrives first stays.
  if (const engine::Sprite* sprite = handle.Result(); sprite != nullptr && !UserMechTextureHigh) {
    UserMechTextureHigh = engine::Texture::FromSprite(*sprite);
  }
  engine::AssetRegistry::Of(GetWorld()).Release(handle);
}

float CombatInitialization::DamageMF(float Damage, float BaseDamage, std::string_view What) {
  // Damages are hit-point changes, so both are usually negative; only a zero base (an unknown
  // projectile) cannot be divided by.
  if (BaseDamage == 0.0f || !std::isfinite(BaseDamage)) {
    engine::Log::Warning("CombatInitialization: " + std::string(What) + " has no base damage; its damage multiplier is 1");
    return 1.0f;
  }
  // The signs cancel: a damage of -30 on a base of -20 gives 1.5.
  const float mf = Damage / BaseDamage;
  // Catches a NaN or infinite damage, and also a quotient too large for a float.
  if (!std::isfinite(mf)) {
    engine::Log::Warning("CombatInitialization: " + std::string(What) + " has a damage that is not a number; 1 is used");
    return 1.0f;
  }
  return mf;
}

// Collects the guns in the order left, top, right. Empty places and parts without gun data are
// skipped, so an index in the result does not tell the place.
std::vector<FGun> CombatInitialization::GetGunData(const Davud::FMech& Mech) {
  std::vector<FGun> guns;
  for (const Davud::FMech::Place* place : {&Mech.LGun, &Mech.TGun, &Mech.RGun}) {
    if (!place->has_value()) continue;
    const Davud::FMechPart& part = **place;
    const FGun* data = part.GetGunData();
    if (data == nullptr) continue;
    // A copy, so the multiplier of this one mech is not written into the part's own gun data.
    FGun gun = *data;
    const std::string what = "gun part '" + part.UID + "' (gun '" + gun.ID + "', shot '" +
                             (gun.Shots.empty() ? std::string() : gun.Shots.front().BulletUID) + "')";
    gun.DamageMF = DamageMF(part.GetDamage(), part.GetBaseDamage(), what);
    guns.push_back(std::move(gun));
  }
  return guns;
}

}  // namespace QV
