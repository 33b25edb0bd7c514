/*
 * Drives a boss encounter through events instead of a per-frame update. PreInit readies the
 * low-priority camera and the boss's skills; SetUp puts the boss to sleep and hooks the pad and
 * the wake trigger; EnableBossCinematic turns camera blending into cuts for the intro. The wake
 * trigger leads to ActivateBoss, which restores the blend, raises the boss camera and starts
 * listening to the boss's health, and from then on health losses feed the strengthening. Handlers
 * capture this object and are registered under the game mode and one tag, so EndPlay has to take
 * them off while the mode still exists.
 */
#include "game/combat/boss/BossFight.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/DollyCart.h"
#include "engine/render/VirtualCamera.h"
#include "framework/pool/PoolObject.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/ai/AIAgent.h"
#include "game/combat/ai/AIBehaviourTree.h"
#include "game/combat/ai/AIController.h"
#include "game/combat/arena/BossCamCinematicHelper.h"
#include "game/combat/arena/BossTriggerPoint.h"
#include "game/combat/arena/SupplyPointTriggerEnter.h"
#include "game/combat/boss/BossFightRules.h"
#include "game/combat/health/Health.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/combat/modes/QuickMatchRules.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/screen/Follower.h"
#include "game/combat/screen/TimerLabel.h"
#include "game/combat/setup/CombatInitialization.h"
#include "game/core/config/BossDuelCombatSettingsSO.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/CombatResult.h"

namespace QV {

namespace {
// Together with &mode_ this is the key under which handlers are added; a removal has to pass the
// same pair to find them.
constexpr const char* kTag = "BossFight";
}

// The mode is held twice: the reference is for use, while the Ref can tell later whether the mode
// still exists.
BossFight::BossFight(CombatGameMode& Mode) : mode_(Mode), owner_(&Mode) {}

BossFight::~BossFight() {
  // The game mode goes with its scene; what it subscribed to may outlive it by a frame.
  if (owner_) EndPlay();
}

// Null also when the mode runs with settings of another type, so callers treat null as "no boss
// rules here".
const BossDuelCombatSettingsSO* BossFight::Settings() const {
  return dynamic_cast<const BossDuelCombatSettingsSO*>(mode_.CSettings);
}

CombatPawnController* BossFight::Boss() const {
  CombatPawnController* boss = mode_.GetController(BossUID);
  return boss != nullptr && boss->Pawn() != nullptr ? boss : nullptr;
}

CombatPawn* BossFight::BossPawn() const {
  CombatPawnController* boss = Boss();
  return boss != nullptr ? boss->Pawn() : nullptr;
}

// Compares addresses, so another collider on the same pawn does not count, and neither does a dead
// player's.
bool BossFight::IsPlayersTrigger(const engine::Collider2D& Other) const {
  CombatPawnController* player = mode_.PlayerController();
  CombatPawn* pawn = player != nullptr ? player->Pawn() : nullptr;
  return pawn != nullptr && pawn->Live() && pawn->ColliderTrigger.Get() == &Other;
}

bool BossFight::AdjustLevelForAI(CombatPawnController& Controller, const BossDuelCombatSettingsSO* Settings) {
  CombatPawn* pawn = Controller.Pawn();
  if (Settings == nullptr || pawn == nullptr) return false;
  const Vector2Int interval = Settings->AILevelInterval;
  // An interval whose y is not above x, such as 5 and 5, gives x without a roll.
  const int target = interval.y > interval.x ? engine::Random::Range(interval.x, interval.y) : interval.x;
  if (const auto raise = QuickMatchRules::AdjustLevelForAI(pawn->Level(), target)) {
    Controller.AddNewSkill(raise->NewSkills);
    Controller.SetLevel(raise->Level, raise->NewSkills);
  }
  // True says that settings and a pawn were there, not that the level changed: a pawn for which
  // the rules return no raise also ends here.
  return true;
}

void BossFight::PreInit() {
  if (!BossDuelCam) {
    engine::GameObject* go = engine::GameObject::Create("BossDuelCam", &mode_.Owner());
    auto* cam = go->AddComponent<engine::VirtualCamera>();
    // Priority 0 keeps this camera in the background until ActivateBoss raises it to
    // kBossCamPriority.
    cam->SetPriority(0);
    BossDuelCam = cam;
  }
  if (engine::VirtualCamera* cam = BossDuelCam.Get()) {
    const CombatInitialization* init = mode_.CInit.Get();
    const engine::VirtualCamera* view = init != nullptr ? init->MainVCam.Get() : nullptr;
    // The main camera's framing is taken over, so the later switch changes the camera but not the
    // subject. Without that camera the player's pawn is followed and the lens stays as created.
    if (view != nullptr) {
      cam->Follow = view->Follow;
      cam->LookAt = view->LookAt;
      cam->Lens = view->Lens;
    } else if (CombatPawnController* player = mode_.PlayerController(); player && player->Pawn()) {
      cam->Follow = &player->Pawn()->Owner();
      cam->LookAt = &player->Pawn()->Owner();
    }
  }
  // Boss skills.
  CombatPawnController* boss = Boss();
  const BossDuelCombatSettingsSO* settings = Settings();
  if (boss == nullptr || settings == nullptr) return;
  bossSkills_ = BossFightRules::DrawBossSkills(settings->AvailableActiveSkills);
  for (const std::string& uid : bossSkills_) boss->ApplySkill(uid);
}

// Works from the pawn's present scale, so it is meant to run once per boss: a repeated call
// multiplies whatever scale the pawn has by then. With scale 1 and coefficient 2 the body goes to
// 2 and the navigation radius to twice its base.
void BossFight::AdjustBossScale(CombatPawnController& BossController) {
  CombatPawn* pawn = BossController.Pawn();
  const BossDuelCombatSettingsSO* settings = Settings();
  if (pawn == nullptr || settings == nullptr) return;
  // A level-up punch still running would otherwise lend the boss its mid-swing size.
  BossController.FinishSizePunch();
  const auto scale = BossFightRules::BossScale(pawn->GetTransform().LocalScale().x, settings->BossScaleCoef);
  if (!scale) return;
  if (auto* ai = dynamic_cast<AIController*>(&BossController)) {
    AIAgent* agent = ai->Agent.Get();
    if (agent != nullptr && agent->NMAgent) {
      // The radius starts from the agent's base, not its current value, so earlier scaling is not
      // multiplied in again.
      const float base = agent->BaseRadius > 0.0f ? agent->BaseRadius : AIAgent::kAgentRadius;
      agent->NMAgent->SetRadius(*scale * base);
    }
  }
  BossController.SetBodyScale(*scale);
}

void BossFight::SetUp() {
  // The pad sells one more skill choice: the catalogue's effect of that name, unless the template
  // gave the fight an effect of its own.
  if (SkillsEffect.UID.empty()) {
    // If the catalogue lacks the effect, SkillsEffect keeps its empty UID, and OnSkillPad declines
    // to open an offer.
    if (const FEffect* bonus = Configs::GetEffect(kSkillPadEffect)) SkillsEffect = *bonus;
  }
  CombatPawnController* boss = Boss();
  if (boss == nullptr) {
    engine::Log::Warning(kNoBoss, &mode_);
  } else {
    AdjustBossScale(*boss);
    boss->bActive = false;
  }
  engine::World& world = mode_.GetWorld();
  // A pad assigned beforehand is kept. Otherwise the type decides, since a supply point also has
  // heal and exit pads.
  if (!SkillsPointTrigger) {
    for (SupplyPointTriggerEnter* pad : world.FindObjectsOfType<SupplyPointTriggerEnter>(true)) {
      if (pad->MyType == EPointType::SKILL) {
        SkillsPointTrigger = pad;
        break;
      }
    }
  }
  if (SkillsPointTrigger) {
    SubsToTriggerPoint(true);
  } else {
    engine::Log::Warning(kNoSkillPad, &mode_);
  }
  if (!WakeTrigger) WakeTrigger = world.FindObjectOfType<BossTriggerPoint>(true);
  if (BossTriggerPoint* trigger = WakeTrigger.Get()) {
    // Both lambdas hold a bare `this`; EndPlay clears them before this object goes.
    trigger->Accepts = [this](engine::Collider2D& other) { return IsPlayersTrigger(other); };
    trigger->EventOnBossWake.Add(&mode_, kTag, [this](engine::Collider2D&) { ActivateBoss(); });
  }
}

void BossFight::EnableBossCinematic() {
  if (!Cinematic) Cinematic = mode_.GetWorld().FindObjectOfType<BossCamCinematicHelper>(true);
  BossCamCinematicHelper* intro = Cinematic.Get();
  if (intro == nullptr) {
    engine::Log::Warning(kNoCinematic, &mode_);
    return;
  }
  if (auto* brain = mode_.GetWorld().FindObjectOfType<engine::CameraBrain>()) {
    // The old blend time must be read before it is zeroed, because RefreshCameraBlendTime gives
    // this saved value back on waking. Without a brain the field keeps its default.
    DefaultCameraBlendTime = brain->DefaultBlendTime();
    brain->SetDefaultBlendTime(0.0f);
  }
  // A one-shot handler: it takes itself off at the first finish.
  intro->EventOnCinematicFinish.Add(&mode_, kTag, [this](BossCamCinematicHelper& helper) {
    helper.EventOnCinematicFinish.Remove(&mode_, kTag);
  });
  // The cart is rewound before the intro object is switched on, so the shot starts from the
  // beginning of its track.
  if (engine::DollyCart* cart = intro->CDC.Get()) cart->SetPosition(0.0f);
  intro->Owner().SetActive(true);
}

void BossFight::ActivateBoss() {
  // Stepping into the trigger again must not apply the activation effects twice. The flag is set
  // only once a boss is found, so an entry without one leaves waking possible later.
  if (bAwake_) return;
  CombatPawnController* boss = Boss();
  if (boss == nullptr) return;
  bAwake_ = true;
  boss->bActive = true;
  if (auto* ai = dynamic_cast<AIController*>(boss)) {
    if (AIBehaviourTree* tree = ai->BTree.Get()) {
      tree->CriticalHPPercent = 0.0f;
      tree->MaxSqrDistanceToPlayer = BossFightRules::kAwakeMaxSqrDistanceToPlayer;
      tree->BerserkChance = 1.0f;
    }
  }
  // Subscribed before the effects below, so a health change they cause is already counted.
  ToggleSubscriptionToBossHealthChangeEvent(true);
  if (const BossDuelCombatSettingsSO* settings = Settings()) {
    for (const FEffect& effect : settings->ApplyOnBossActivated_Boss) boss->ApplyEffect(&effect);
    if (CombatPawnController* player = mode_.PlayerController()) {
      for (const FEffect& effect : settings->ApplyOnBossActivated_Player) {
        player->ApplyEffect(&effect);
        if (effect.UID == kHugeArmor && player->Pawn() != nullptr) ShowHugeArmorVFX(*player->Pawn(), effect.Duration);
      }
    }
  }
  // The blend time has to be back before the priorities change, or the move to the boss camera
  // would be a cut.
  RefreshCameraBlendTime();
  const CombatInitialization* init = mode_.CInit.Get();
  if (init != nullptr && init->MainVCam) init->MainVCam->SetPriority(0);
  if (engine::VirtualCamera* cam = BossDuelCam.Get()) cam->SetPriority(kBossCamPriority);
}

// Purely visual: a missing pool entry or component just leaves that part out, and the armour
// effect itself is applied by the caller.
void BossFight::ShowHugeArmorVFX(CombatPawn& Pawn, float Duration) {
  if (!HBPlugin::TheObjectPool::Has("VFX_HugeArmor")) return;
  engine::GameObject* go =
      HBPlugin::TheObjectPool::Get("VFX_HugeArmor", Pawn.GetTransform().Position(), glm::quat(1, 0, 0, 0), true);
  if (go == nullptr) return;
  if (auto* follower = go->GetComponent<Follower>()) {
    follower->FollowMe = &Pawn.Owner();
    // Sized to the wearer: a pawn at scale 1.5 gets an effect at 4.5.
    go->GetTransform().SetLocalScale(glm::vec3(3.0f * Pawn.GetTransform().LocalScale().x));
  }
  if (auto* pooled = go->GetComponent<HBPlugin::PoolObject>()) pooled->Lifetime = Duration;
  // The label takes whole seconds, rounded to nearest with ties to even by default: 2.5 shows 2,
  // 3.5 shows 4.
  if (auto* timer = go->GetComponent<TimerLabel>()) timer->BeginPlay(static_cast<int>(std::nearbyint(Duration)));
}

void BossFight::RefreshCameraBlendTime() {
  if (auto* brain = mode_.GetWorld().FindObjectOfType<engine::CameraBrain>()) {
    brain->SetDefaultBlendTime(DefaultCameraBlendTime);
  }
}

// Drops the old subscription first, even when turning on, so repeated calls leave one handler. The
// subscribed pawn is remembered because BossPawn() may return another one, or none, by the time of
// removal.
void BossFight::ToggleSubscriptionToBossHealthChangeEvent(bool bOn) {
  if (CombatPawn* old = healthPawn_.Get(); old != nullptr && old->Health) {
    old->Health->EventOnChange.Remove(&mode_, kTag);
  }
  healthPawn_ = nullptr;
  if (!bOn) return;
  CombatPawn* pawn = BossPawn();
  if (pawn == nullptr || !pawn->Health) return;
  healthPawn_ = pawn;
  pawn->Health->EventOnChange.Add(&mode_, kTag, [this](int current, int max, int delta, int instigator) {
    OnBossHealthChange(current, max, delta, instigator);
  });
}

void BossFight::SubsToTriggerPoint(bool bOn) {
  SupplyPointTriggerEnter* pad = SkillsPointTrigger.Get();
  if (pad == nullptr) return;
  // Removing before adding keeps a second call from doubling the handler.
  pad->EventOnTriggerEnter.Remove(&mode_, kTag);
  if (bOn) {
    pad->EventOnTriggerEnter.Add(&mode_, kTag,
                                 [this](EPointType type, engine::Collider2D& other) { OnSkillPad(type, other); });
  }
}

void BossFight::OnBossHealthChange(int CurrentHP, int MaxHP, int, int) {
  const BossDuelCombatSettingsSO* settings = Settings();
  if (settings == nullptr || settings->EnchanceEffects_BOSS.empty() || MaxHP <= 0) return;
  const float share = static_cast<float>(CurrentHP) / static_cast<float>(MaxHP);
  // From share 1.0 to 0.5 with a step of 0.25 this gives 2 rounds, and each round applies the
  // whole effect list. PrevPercent has moved by then, so an effect that changes the boss's health
  // and re-enters here is measured from the new share.
  const int rounds = BossFightRules::StrengtheningRounds(PrevPercent, share, settings->EnchanceHPPercentStep_BOSS);
  CombatPawnController* boss = Boss();
  if (boss == nullptr) return;
  for (int round = 0; round < rounds; ++round) {
    for (const FEffect& effect : settings->EnchanceEffects_BOSS) boss->ApplyEffect(&effect);
  }
}

void BossFight::OnSkillPad(EPointType, engine::Collider2D& Other) {
  if (bSelected || bOfferOpen_ || !IsPlayersTrigger(Other) || !mode_.CState.bRunning) return;
  // An offer whose skill the catalogue cannot give is never sold.
  if (SkillsEffect.UID.empty()) {
    engine::Log::Warning("The skill pad has no effect to sell", &mode_);
    return;
  }
  // Set before the HUD is called: an answer given inside that call clears the flag, and setting it
  // afterwards would block the pad for good.
  bOfferOpen_ = true;
  SkillOffer offer;
  offer.SkillsLeft = BossFightRules::kSkillOfferSkillsLeft;
  offer.Cost = HBPlugin::Item("Resource", "HARD", BossFightRules::kSkillOfferPrice);
  offer.bMoreSkills = true;
  // The HUD may answer after the mode is gone. The callbacks carry their own Ref and test it
  // before touching `this`.
  engine::Ref<engine::Object> alive = owner_;
  offer.OnSuccess = [this, alive] {
    if (!alive) return;
    bOfferOpen_ = false;
    // A repeated success must not grant the effect again.
    if (bSelected) return;
    bSelected = true;
    if (CombatPawnController* player = mode_.PlayerController()) player->ApplyEffect(&SkillsEffect);
    if (SupplyPointTriggerEnter* pad = SkillsPointTrigger.Get()) pad->Owner().SetActive(false);
  };
  // Leaving without buying only clears the open flag, so the next step onto the pad offers again.
  offer.OnExit = [this, alive] {
    if (alive) bOfferOpen_ = false;
  };
  ICombatHud::Current().ShowSkillOffer(std::move(offer));
}

// The destructor calls this as well, so every step has to bear repeating and cope with objects
// that are already gone.
void BossFight::EndPlay() {
  SubsToTriggerPoint(false);
  ToggleSubscriptionToBossHealthChangeEvent(false);
  if (BossTriggerPoint* trigger = WakeTrigger.Get()) {
    trigger->EventOnBossWake.Remove(&mode_, kTag);
    trigger->Accepts = nullptr;
  }
  if (BossCamCinematicHelper* intro = Cinematic.Get()) intro->EventOnCinematicFinish.Remove(&mode_, kTag);
}

// Without a boss there is no share to score, and an empty result is returned instead of a zero
// that would count as a bad fight.
std::optional<float> BossFight::Perfomance(const CombatPlayerStatistics& Stats) const {
  const CombatPawn* pawn = BossPawn();
  if (pawn == nullptr || !pawn->Health) return std::nullopt;
  return BossFightRules::Perfomance(pawn->Health->Percent, Stats.Revives);
}

}  // namespace QV
