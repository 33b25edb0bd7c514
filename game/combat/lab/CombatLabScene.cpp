/*
 * Builds a small battle in code, lets it run and reduces it to one line of text. The scene builder
 * creates the config loader and a director, whose Start launches the Run coroutine; Run waits for
 * the content, prepares templates, pool, arena and mechs, then spawns the fighters. Handlers
 * hooked on during the build only bump counters or append to lists, and Finish turns those into
 * the summary. Finish is reached from failed loading, the time limit or the second disabled pawn,
 * and bDone_ lets only the first of these through.
 */
#include "game/combat/lab/CombatLabScene.h"

#include <cstdio>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/LensDistortion.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Screen.h"
#include "engine/render/Vignette.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "framework/pool/GOPool.h"
#include "framework/pool/TheObjectPool.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/CombatContentCheck.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatPawnFactory.h"
#include "game/combat/CombatShapes.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/effects/EffectsController.h"
#include "game/combat/health/Health.h"
#include "game/combat/health/SpawnMine.h"
#include "game/combat/hud/HeadlessPlayerControls.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/screen/CameraShakeDriver.h"
#include "game/combat/screen/PostProcessEffects.h"
#include "game/combat/visuals/CombatMechVisuals.h"
#include "game/combat/pawns/PlayerController.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/CombatGun.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/FMech.h"
#include "game/core/mechvisual/Mech.h"

namespace QV {

namespace {

using EType = Davud::FMechPart::EType;

/// A mech of the named part looks (no gun when `gun` is null).
std::shared_ptr<Davud::FMech> LabMech(const char* base, const char* cockpit, const char* backpack, const char* gun) {
  // Fills in only the identity, type and look; the other fields of the part keep their defaults.
  auto part = [](const char* uid, EType type, const char* visual) {
    Davud::FMechPart p;
    p.UID = uid;
    p.Type = type;
    p.VisualID = visual;
    return p;
  };
  auto mech = std::make_shared<Davud::FMech>();
  mech->Base = part("B_LAB", EType::BASE, base);
  mech->Cockpit = part("C_LAB", EType::COCKPIT, cockpit);
  // A null name leaves the slot as a new FMech has it, which is how the Dummy comes to have
  // neither a backpack nor a gun to show.
  if (backpack != nullptr) mech->Backpack = part("P_LAB", EType::BACKPACK, backpack);
  if (gun != nullptr) mech->TGun = part("G_LAB", EType::GUN, gun);
  return mech;
}

/// The screen effects the battle's game mode will hold: a post-processing volume with a vignette
/// and a lens distortion, and the shake driver on a virtual camera that the camera's brain shows.
void BuildScreenEffects(engine::Camera& camera) {
  // The volume and PostProcessEffects share this one profile object, so a change made through
  // either is seen by both. Both settings start disabled and stay without effect until something
  // enables them.
  auto profile = std::make_shared<engine::PostProcessProfile>();
  profile->AddSettings<engine::Vignette>()->Enabled = false;
  profile->AddSettings<engine::LensDistortion>()->Enabled = false;
  engine::GameObject* post = engine::GameObject::Create("PostProcessing");
  // The object stays inactive until both components hold the profile, so neither is activated with
  // it unset.
  post->SetActive(false);
  post->AddComponent<engine::PostProcessVolume>()->Profile = profile;
  post->AddComponent<PostProcessEffects>()->VProfile = profile;
  post->SetActive(true);

  // With a zero blend time the move to the virtual camera is a cut, not a glide.
  camera.Owner().AddComponent<engine::CameraBrain>()->SetDefaultBlendTime(0.0f);
  engine::GameObject* rig = engine::GameObject::Create("CM vcam");
  rig->SetActive(false);
  // The rig copies the pose and lens of the battle camera, so the framing stays the same once the
  // brain starts to show this shot.
  rig->GetTransform().SetPosition(camera.GetTransform().Position());
  rig->GetTransform().SetRotation(camera.GetTransform().Rotation());
  auto* shot = rig->AddComponent<engine::VirtualCamera>();
  shot->Lens.OrthographicSize = camera.OrthographicSize();
  shot->Lens.NearClipPlane = camera.NearClipPlane();
  shot->Lens.FarClipPlane = camera.FarClipPlane();
  rig->AddComponent<CameraShakeDriver>()->Cam = &camera;
  rig->SetActive(true);
}

}  // namespace

// ---- the scripted controller

CombatPawn* CombatLabController::GetNearestEnemy() { return FindNearestOtherTeamPawn(); }

// Movement and skills are decided separately on each update. Movement takes the first case that
// fits: points left on the path, then an enemy to chase, then standing still. Each case calls
// Move, with a zero vector to stop, so no earlier direction lingers.
void CombatLabController::ControllerUpdate(float) {
  CombatPawn* pawn = Pawn();
  if (pawn == nullptr || !pawn->Live() || !pawn->MoveComp) return;
  const glm::vec3 at3 = pawn->GetTransform().Position();
  const glm::vec2 at(at3.x, at3.y);
  CombatPawn* enemy = FindNearestOtherTeamPawn();
  if (next_ < Path.size()) {
    const glm::vec2 to = Path[next_] - at;
    // Coming within 0.25 units counts as arrival, and the same update already steers for the next
    // point. On a path of two points, arriving at the second makes next_ 2, equal to the size, so
    // Move gets zero. next_ never goes back, so the path is walked once.
    if (glm::length(to) < 0.25f) ++next_;
    pawn->MoveComp->Move(next_ < Path.size() ? Path[next_] - at : glm::vec2(0.0f));
  } else if (enemy != nullptr && ChaseDistance > 0.0f) {
    const glm::vec3 e = enemy->GetTransform().Position();
    const glm::vec2 to(e.x - at.x, e.y - at.y);
    // With the Rival's ChaseDistance of 2.5, an enemy 3 units away is approached and one 2 units
    // away makes it stand; it does not back off.
    pawn->MoveComp->Move(glm::length(to) > ChaseDistance ? to : glm::vec2(0.0f));
  } else {
    pawn->MoveComp->Move(glm::vec2(0.0f));
  }
  if (enemy == nullptr) return;
  // Measured between the full three-dimensional positions, unlike the chase above, so a difference
  // in z counts here.
  const float distance = glm::distance(at3, enemy->GetTransform().Position());
  if (distance > SkillRange) return;
  // Every active skill is tried on each update while an enemy is in range; this loop keeps no
  // timing of its own.
  for (size_t i = 0; i < ActiveSkills.size(); ++i) UseActiveSkill(static_cast<int>(i));
}

// Answers at once with the first skill offered, so the choice depends only on the order of the
// offer. The empty check is needed because front() on an empty vector is undefined.
void CombatLabController::SkillSelectRoutine(const std::vector<const FSkill*>& Skills) {
  if (!Skills.empty()) OnSkillSelected(*Skills.front());
}

// ---- the director

void CombatLabDirector::Start() { StartRoutine(Run()); }

// Builds the whole lab in one coroutine spread over several frames. After the last mech has been
// waited for there are no more waits, so the fighters are all spawned and activated in one go.
engine::Routine CombatLabDirector::Run() {
  // Get() is tested first because the condition may be polled while no Configs exists.
  co_await engine::WaitUntil{[] { return Configs::Get() != nullptr && !Configs::Get()->IsLoading(); }};
  auto levels = engine::AssetRegistry::Of(GetWorld())
                    .LoadConfig<HBPlugin::ProgressConfigSO>(CombatContentCheck::kPawnLevelsAddress);
  co_await levels;
  // Finish is called here too, so a run without content still prints a summary line, with zero
  // counts and no fighters. bBuilt_ stays false.
  if (!Configs::Get()->IsContentLoaded() || !levels.Succeeded()) {
    engine::Log::Error("CombatLab: the content could not be loaded", this);
    Finish("no content");
    co_return;
  }
  // Problems found in the content are logged as warnings and do not stop the lab.
  for (const std::string& problem : CombatContentCheck::Run(*Configs::Get(), levels.Shared().get())) {
    engine::Log::Warning("CombatLab content: " + problem, this);
  }

  // Needs the loaded projectile list, so it can only come after the waits above.
  CombatTemplates::Register(engine::AssetRegistry::Of(GetWorld()), Configs::Get()->AllProjectiles.get());

  // Tilted back over the whole ground, so the mechs show their height.
  engine::Camera* camera = CombatShapes::CreateBattleCamera({0.0f, 0.0f}, {44.0f, 26.0f}, engine::Screen::Aspect());
  CombatMechVisuals::Register(engine::AssetRegistry::Of(GetWorld()));

  engine::GameObject* poolObject = engine::GameObject::Create("ObjectPool");
  // The pool is described while its object is inactive and switched on afterwards, so it wakes
  // with its descriptions in place. The mines are looked up only after that.
  poolObject->SetActive(false);
  auto* pool = poolObject->AddComponent<HBPlugin::TheObjectPool>();
  CombatTemplates::DescribePools(*pool, Configs::Get()->AllProjectiles.get(), 16);
  poolObject->SetActive(true);
  if (HBPlugin::GOPool* mines = pool->FindPool(CombatTemplates::kMine)) {
    for (const auto& slot : mines->AvailableObjects) {
      if (!slot) continue;
      if (auto* mine = slot->Owner().GetComponent<SpawnMine>()) {
        // Only the mines waiting in the pool at this moment get the counter.
        mine->EventOnDetonate.Add(this, "count", [this](SpawnMine*) { ++detonations_; });
      }
    }
  }

  // After the pool is filled: explosions made for the pool never shake the camera.
  BuildScreenEffects(*camera);

  engine::GameObject* ground = engine::GameObject::Create("Ground");
  CombatShapes::AddShape(*ground, CombatShapes::Floor({-22.0f, -13.0f}, {22.0f, 13.0f}, CombatShapes::kGroundColour),
                         "LabGround");

  engine::GameObject* wall = engine::GameObject::Create("Wall");
  wall->SetLayer(CombatLayers::Obstacle);
  wall->GetTransform().SetPosition(glm::vec3(0.0f, 6.0f, 0.0f));
  wall->GetTransform().SetLocalScale(glm::vec3(6.0f, 1.0f, 1.0f));
  wall->AddComponent<engine::BoxCollider2D>();
  CombatShapes::AddShape(*wall, CombatShapes::Block(1.2f, CombatShapes::kObstacleColour), "LabWall");

  // The hero starts at (-6, -2), so the pickup lies 2 units to the right and 4 up, and has to be
  // walked to.
  engine::AssetRegistry::Of(GetWorld())
      .Instantiate(CombatTemplates::EffectPickupTemplate("ArmourPickup", "HugeArmor"))
      ->GetTransform()
      .SetPosition(glm::vec3(-4.0f, 2.0f, 0.0f));

  // The human's controls come before its controller, which looks for them when it is made. In a
  // window the on-screen stick in the bottom right corner moves the hero too.
  const HeadlessPlayerControls controls = HeadlessPlayerControls::Create();
  if (controls.Joystick != nullptr) controls.Joystick->Stick = AddOnScreenJoystick();

  // One row for each fighter. A null Gun or Skill means it has none, and Chase is read only for
  // the scripted fighters.
  struct Fighter {
    const char* Name;
    int UID;
    int MaxHP;
    glm::vec3 At;
    const char* Gun;
    float Chase;
    const char* Skill;
    glm::vec4 Colour;
    std::shared_ptr<Davud::FMech> Mech;
  };
  // The hero is the human's: played by the keys, the joystick, a script or the player bot.
  const Fighter fighters[] = {
      {"Hero", 0, 140, {-6.0f, -2.0f, 0.0f}, "Blaster", 0.0f, "MINES", {0.25f, 0.55f, 1.0f, 1.0f},
       LabMech("Base_Walker_01", "Cockpit_Visor_01", "Backpack_Tank_01", "Gun_Blaster_01")},
      {"Dummy", 1, 50, {-1.0f, -4.0f, 0.0f}, nullptr, 0.0f, nullptr, {0.85f, 0.85f, 0.88f, 1.0f},
       LabMech("Base_Tracks_01", "Cockpit_Bunker_01", nullptr, nullptr)},
      {"Rival", 2, 200, {9.0f, 4.0f, 0.0f}, "MachineGun", 2.5f, nullptr, {1.0f, 0.3f, 0.25f, 1.0f},
       LabMech("Base_Wheels_01", "Cockpit_Crown_01", "Backpack_Radar_01", "Gun_MachineGun_01")},
  };
  // The mechs are built first, so every pawn shows its mech from its first frame. They are only a
  // look here: the lab keeps its own hit points.
  std::vector<engine::Ref<Davud::Mech>> mechs;
  for (const Fighter& f : fighters) {
    Davud::Mech* mech = CombatMechVisuals::Create(nullptr, f.Mech);
    if (mech != nullptr) {
      mech->GetTransform().SetPosition(f.At);
      if (mech->ActiveMaterial) mech->ActiveMaterial->SetColor(f.Colour);
    }
    // A mech that could not be created is stored as an empty reference, which keeps this list in
    // step with the fighters, as the spawn loop pairs the two by position.
    mechs.emplace_back(mech);
  }
  // All the mechs exist before the first wait, and each is waited for in turn, so spawning starts
  // only once every one has been constructed.
  for (const auto& mech : mechs) {
    if (mech) co_await mech->ConstructCoroutine();
  }

  size_t index = 0;
  for (const Fighter& f : fighters) {
    // The index moves on at the top of the loop, so a fighter skipped further down does not shift
    // the mechs of those after it.
    const engine::Ref<Davud::Mech> mech = mechs[index++];
    PawnSetup setup;
    setup.Player.UID = f.UID;
    // The UID doubles as the team, so each of the three fighters is an enemy of the other two.
    setup.Player.TeamID = f.UID;
    setup.Player.HeroName = f.Name;
    setup.Position = f.At;
    setup.MaxHP = f.MaxHP;
    setup.Speed = 4.0f;
    setup.Levels = levels.Shared();
    if (f.Gun != nullptr) {
      // A gun name missing from the content leaves the fighter without a gun instead of stopping
      // the build.
      if (const FGun* gun = Configs::GetGunData(f.Gun)) setup.Guns.push_back(*gun);
    }
    engine::GameObject* controllerObject = engine::GameObject::Create(std::string(f.Name) + "Controller");
    CombatPawnController* controller = nullptr;
    if (f.UID == kHumanUID) {
      controller = controllerObject->AddComponent<PlayerController>();
    } else {
      auto* scripted = controllerObject->AddComponent<CombatLabController>();
      // The Dummy's 0 fails the test for a positive distance in ControllerUpdate, and its path is
      // empty, so it never walks.
      scripted->ChaseDistance = f.Chase;
      controller = scripted;
    }
    CombatPawn* pawn = CombatPawnFactory::Spawn(setup, *controller);
    // Without a pawn, the controller gets no handlers and does not join fighters_, so the summary
    // leaves that fighter out.
    if (pawn == nullptr) continue;
    CombatShapes::TintPawn(pawn->Owner(), f.Colour);
    if (mech) {
      CombatMechVisuals::Attach(pawn->Owner(), *mech);
      CombatMechVisuals::Dress(*pawn, *mech);
    }
    if (f.UID == kHumanUID) pawn->Owner().SetTag("Player");
    // Applied before the counters below are hooked on, so nothing it raises at this point reaches
    // the summary.
    if (f.Skill != nullptr) controller->ApplySkill(std::string_view(f.Skill));
    controller->EventOnHeroDead.Add(this, &CombatLabDirector::OnDead);
    controller->EventOnHeroDeadEnd.Add(this, &CombatLabDirector::OnDeadEnd);
    // Counts changes, not points: a loss of 20 is one hit. A report with a delta of zero, which
    // only refreshes listeners, is neither a hit nor a heal.
    pawn->Health->EventOnChange.Add(this, "count", [this](int, int, int delta, int) {
      if (delta < 0) ++hits_;
      if (delta > 0) ++heals_;
    });
    if (pawn->Effects) {
      pawn->Effects->EventOnNewEffect.Add(this, "count", [this](CombatPawn* who, EffectBase* effect) {
        if (who != nullptr && effect != nullptr) effects_.push_back(who->FCPlayer.HeroName + ":" + effect->UID());
      });
    }
    if (pawn->FirePower) {
      for (const auto& gun : pawn->FirePower->Guns) {
        if (gun) gun->EventOnFire.Add(this, "count", [this](int) { ++shots_; });
      }
    }
    // Switched on last, when the pawn is dressed and its handlers are in place.
    controller->bActive = true;
    fighters_.emplace_back(controller);
  }
  // Set only here, so the time limit in Update cannot end a lab that is half built.
  bBuilt_ = true;
}

// The three (1, 0) pairs pin the pad to the bottom right corner, inset by 60 units each way. The
// knob is a child of the pad and serves as the handle of the stick, which sits on the pad itself.
engine::OnScreenJoystick* CombatLabDirector::AddOnScreenJoystick() {
  engine::Canvas* canvas = engine::UI::CreateCanvas("LabCanvas");
  engine::GameObject* pad = engine::UI::CreateElement("Joystick", &canvas->Owner());
  engine::RectTransform::Of(*pad).SetLayout({1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {200.0f, 200.0f},
                                            {-60.0f, 60.0f});
  pad->AddComponent<engine::Image>()->SetColor({0.1f, 0.1f, 0.15f, 0.35f});
  engine::GameObject* knob = engine::UI::CreateElement("Knob", pad);
  engine::RectTransform::Of(*knob).SetSizeDelta({70.0f, 70.0f});
  knob->AddComponent<engine::Image>()->SetColor({0.85f, 0.85f, 0.9f, 0.6f});
  auto* stick = pad->AddComponent<engine::OnScreenJoystick>();
  stick->SetHandle(&engine::RectTransform::Of(*knob));
  return stick;
}

// The clock starts with the level, not with the fight: if loading and building take 5 s, at most
// 50 s of fighting remain.
void CombatLabDirector::Update() {
  if (bBuilt_ && !bDone_ && engine::Time::TimeSinceLevelLoad() >= kTimeLimit) Finish("time limit");
}

// Notes the death, passes it on and pays the killer. The line is cut to 127 characters if the name
// is very long, since snprintf stays within the buffer.
void CombatLabDirector::OnDead(CombatPawnController* Controller, int Killer) {
  char line[128];
  std::snprintf(line, sizeof line, "%s died at %.2f s (by %d)", Controller->Pawn()->FCPlayer.HeroName.c_str(),
                engine::Time::TimeSinceLevelLoad(), Killer);
  events_.emplace_back(line);
  // The lab has no game mode to react to the death, so the director does this itself.
  Controller->HandlePawnDeath();
  // The killer earns experience: enough for a level, and with it a skill choice.
  if (CombatPawnController* killer = CombatPawnController::FindByPlayerUID(Killer)) {
    // A pawn that killed itself earns nothing, and neither does a killer UID that matches no
    // controller. The position handed over is the victim's.
    if (killer != Controller) killer->AddXP(kKillXP, Controller->Pawn()->GetTransform().Position());
  }
}

// Counts pawns that are disabled, a later step than dying. Any two of the three decide the fight,
// whichever they are.
void CombatLabDirector::OnDeadEnd(CombatPawnController* Controller) {
  events_.push_back(Controller->Pawn()->FCPlayer.HeroName + " disabled");
  ++deadEnds_;
  if (deadEnds_ >= 2) Finish("decided");
}

void CombatLabDirector::Finish(const char* Why) {
  // A further dead end after the decision would otherwise print a second summary and overwrite the
  // first.
  if (bDone_) return;
  bDone_ = true;
  std::string text = std::string("CombatLab summary (") + Why + "):";
  for (const std::string& e : events_) text += " " + e + ";";
  char tail[160];
  std::snprintf(tail, sizeof tail, " shots %d, hits %d, heals %d, mines set off %d; effects", shots_, hits_, heals_,
                detonations_);
  text += tail;
  for (const std::string& e : effects_) text += " " + e;
  for (const auto& controller : fighters_) {
    // Controllers or pawns that are gone by now are skipped, so the line may name fewer than three
    // fighters.
    if (!controller || controller->Pawn() == nullptr) continue;
    const CombatPawn& pawn = *controller->Pawn();
    const glm::vec3 at = pawn.GetTransform().Position();
    std::snprintf(tail, sizeof tail, "; %s %d/%d HP at (%.3f, %.3f) level %d", pawn.FCPlayer.HeroName.c_str(),
                  pawn.Health ? pawn.Health->HP : 0, pawn.Health ? pawn.Health->MaxHP : 0, static_cast<double>(at.x),
                  static_cast<double>(at.y), pawn.Level());
    text += tail;
  }
  Summary = text;
  engine::Log::Info(Summary, this);
  std::fprintf(stdout, "%s\n", Summary.c_str());
  // Standard output is often buffered when it is piped, so the flush lets a waiting reader see the
  // line at once.
  std::fflush(stdout);
  // Comes after the text is complete: the fighters stop acting, but the scene stays as it is.
  for (const auto& controller : fighters_) {
    if (controller) controller->bActive = false;
  }
}

void RegisterCombatLabScene(engine::World& world) {
  world.RegisterScene(kCombatLabScene, [](engine::World&) {
    // The layers are set up before the director exists, since its arena uses them. Load may take
    // many frames, and Run waits for it.
    CombatLayers::Setup();
    engine::GameObject* registry = engine::GameObject::Create("Configs");
    registry->AddComponent<Configs>()->Load();
    engine::GameObject::Create("CombatLab")->AddComponent<CombatLabDirector>();
  });
}

}  // namespace QV
