#include "game/combat/bot/PlayerBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/arena/SafeArea.h"
#include "game/combat/health/Health.h"
#include "game/combat/health/PickupItem.h"
#include "game/combat/health/SpawnMine.h"
#include "game/combat/hud/HeadlessPlayerControls.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/PlayerController.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/CombatGun.h"
#include "game/core/catalog/AllSkillsSO.h"
#include "game/core/catalog/FSkill.h"
#include "game/core/config/Configs.h"

namespace QV {

namespace {

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.y}; }

glm::vec2 Unit(glm::vec2 v) {
  const float length = glm::length(v);
  return length > 1e-4f ? v / length : glm::vec2(0.0f);
}

// A quarter turn anticlockwise.
glm::vec2 Left(glm::vec2 v) { return {-v.y, v.x}; }

float HealthFraction(const CombatPawn& Pawn) {
  if (!Pawn.Health || Pawn.Health->MaxHP <= 0) return 1.0f;
  return static_cast<float>(Pawn.Health->HP) / static_cast<float>(Pawn.Health->MaxHP);
}

// The radius of a pawn's body, as its guns count it (the aim is at the centre, the hit at the edge).
float BodyRadius(const CombatPawn& Pawn) {
  const engine::GameObject& body = Pawn.Owner();
  if (const auto* circle = body.GetComponent<engine::CircleCollider2D>()) {
    return circle->Radius() * body.GetTransform().LocalScale().x;
  }
  return 0.0f;
}

// What a skill is for, by the first of its effects the bot knows.
enum class EUse { Heal, Guard, Cloak, Dash, Mine, Fire, Other };

EUse UseOf(const FSkill& Skill) {
  for (const FEffect& effect : Skill.Effects) {
    const std::string_view kind = effect.ImplUID;
    const float value = effect.FVals.empty() ? 0.0f : effect.FVals.front();
    if (kind == "DELTA_HP" && value > 0.0f) return EUse::Heal;
    if (kind == "ARMOR_MF" && value < 1.0f) return EUse::Guard;
    if (kind == "INVISIBILITY") return EUse::Cloak;
    if (kind == "SPEED_MF") return EUse::Dash;
    if (kind == "SPAWN_OBJECT") return EUse::Mine;
    if (kind == "RELOAD_MF" || kind == "INSTANT_RELOADING" || kind == "DMG_MF") return EUse::Fire;
  }
  return EUse::Other;
}

// Within the main camera's view, with the margins the player's aim allows; without a camera
// nothing frames the field, and all of it counts as seen.
bool OnScreen(const glm::vec3& There) {
  const engine::Camera* camera = engine::Camera::Main();
  if (camera == nullptr) return true;
  const glm::vec3 screen = camera->WorldToScreenPoint(There);
  const auto w = static_cast<float>(camera->PixelWidth());
  const auto h = static_cast<float>(camera->PixelHeight());
  const float dw = static_cast<float>(engine::Screen::Width()) * PlayerController::kAimWidthMargin;
  const float dh = static_cast<float>(engine::Screen::Height()) * PlayerController::kAimHeightMargin;
  return screen.x > -dw && screen.x < w + dw && screen.y > -dh && screen.y < h + dh;
}

}  // namespace

PlayerBotPolicy::PlayerBotPolicy(engine::World& World, PlayerBotSettings Settings)
    : world_(World), settings_(Settings) {}

const char* PlayerBotPolicy::ModeName(EMode Mode) {
  switch (Mode) {
    case EMode::NoPawn: return "NoPawn";
    case EMode::Idle: return "Idle";
    case EMode::Chase: return "Chase";
    case EMode::Circle: return "Circle";
    case EMode::Retreat: return "Retreat";
    case EMode::Pickup: return "Pickup";
    case EMode::SafeArea: return "SafeArea";
    case EMode::Forage: return "Forage";
  }
  return "?";
}

int PlayerBotPolicy::SkillWorth(const FSkill& Skill) {
  int best = 0;
  for (const FEffect& effect : Skill.Effects) {
    const std::string_view kind = effect.ImplUID;
    const float first = effect.FVals.empty() ? 0.0f : effect.FVals.front();
    const float last = effect.FVals.empty() ? 0.0f : effect.FVals.back();
    int worth = 0;
    if (kind == "DMG_MF" && first > 1.0f) worth = 100;
    else if (kind == "RELOAD_MF" && first > 1.0f) worth = Skill.bActive ? 70 : 95;
    else if (kind == "MAXHP_MF" && last > (first > 0.0f ? 1.0f : 0.0f)) worth = 90;
    else if (kind == "ADD_LIFE" && first > 0.0f) worth = 88;
    else if (kind == "ARMOR_MF" && first < 1.0f) worth = Skill.bActive ? 72 : 85;
    else if (kind == "DELTA_HP" && first > 0.0f) worth = Skill.bActive ? 75 : 60;
    else if (kind == "RANGE_MF" && first > 1.0f) worth = 65;
    else if (kind == "INSTANT_RELOADING") worth = 55;
    else if (kind == "SPEED_MF" && first > 1.0f) worth = 40;
    else if (kind == "INVISIBILITY") worth = 45;
    else if (kind == "SPAWN_OBJECT") worth = 50;
    else if (kind == "ADD_XP" && first > 0.0f) worth = 30;
    best = std::max(best, worth);
  }
  return best;
}

std::vector<std::string> PlayerBotPolicy::SkillPreference(const std::vector<FSkill>& Catalogue) {
  std::vector<const FSkill*> order;
  for (const FSkill& skill : Catalogue) {
    if (!skill.UID.empty()) order.push_back(&skill);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const FSkill* a, const FSkill* b) { return SkillWorth(*a) > SkillWorth(*b); });
  std::vector<std::string> uids;
  for (const FSkill* skill : order) uids.push_back(skill->UID);
  return uids;
}

PlayerController* PlayerBotPolicy::FindController() {
  if (PlayerController* bound = controller_.Get(); bound != nullptr && bound->Pawn() != nullptr) return bound;
  for (PlayerController* candidate : world_.FindObjectsOfType<PlayerController>()) {
    if (candidate->Pawn() != nullptr) {
      controller_ = candidate;
      return candidate;
    }
  }
  return controller_.Get();
}

void PlayerBotPolicy::ChooseSkillsByWorth() {
  if (bChoiceSet_ || !Configs::Exist() || !Configs::I()->AllSkills) return;
  // The offer is answered on the stand-in; one given its own order is left as it is.
  auto* choice = world_.FindObjectOfType<HeadlessSkillChoice>(true);
  if (choice == nullptr) return;
  bChoiceSet_ = true;
  if (choice->Priority.empty()) choice->Priority = SkillPreference(Configs::I()->AllSkills->Skills);
}

const CombatPawn* PlayerBotPolicy::NearestEnemy(const CombatPawn& Pawn) const {
  // The nearest live, visible pawn of another team in sight, in the active pawns' order (ties
  // keep the earlier): the one its guns aim at too.
  const glm::vec2 at = Flat(Pawn.GetTransform().Position());
  const CombatPawn* enemy = nullptr;
  float best = settings_.SightDistance;
  for (const auto& ref : CombatPawn::ActivePawns()) {
    const CombatPawn* other = ref.Get();
    if (other == nullptr || other == &Pawn || !other->Live() || !other->bVisible ||
        other->FCPlayer.TeamID == Pawn.FCPlayer.TeamID) {
      continue;
    }
    const float d = glm::distance(at, Flat(other->GetTransform().Position()));
    if (d < best) {
      best = d;
      enemy = other;
    }
  }
  return enemy;
}

void PlayerBotPolicy::FeedFrame(double TimeSeconds) {
  PlayerController* controller = FindController();
  CombatPawn* pawn = controller != nullptr ? controller->Pawn() : nullptr;
  if (pawn == nullptr || !pawn->Live()) {
    mode_ = EMode::NoPawn;
    direction_ = glm::vec2(0.0f);
    checkTime_ = -1.0;
    engine::Input::SetJoystick(direction_);
    return;
  }
  ChooseSkillsByWorth();
  TrackProgress(*pawn, TimeSeconds);
  // The nearest enemy it can see; one off the screen is closed on until its guns can aim at it.
  const CombatPawn* enemy = NearestEnemy(*pawn);
  bOnScreen_ = enemy != nullptr && OnScreen(enemy->GetTransform().Position());
  glm::vec2 direction = Decide(*pawn, enemy, TimeSeconds);
  if (mode_ != EMode::SafeArea) direction = KeepInsideSafeArea(*pawn, AvoidMines(*pawn, direction));
  direction_ = direction;
  engine::Input::SetJoystick(direction_);
  TapSkills(*controller, *pawn, enemy);
}

void PlayerBotPolicy::TrackProgress(const CombatPawn& Pawn, double Time) {
  const glm::vec2 at = Flat(Pawn.GetTransform().Position());
  if (checkTime_ < 0.0 || glm::length(direction_) < 1e-3f) {
    checkAt_ = at;
    checkTime_ = Time;
    return;
  }
  if (Time - checkTime_ < static_cast<double>(settings_.StuckSeconds)) return;
  // Steered all along and hardly moved: a wall, an obstacle or a pawn is in the way.
  const bool bFighting = mode_ == EMode::Circle || mode_ == EMode::Retreat;
  // Pressed against a big enemy's body while circling it is no reason to turn: it goes round.
  if (glm::distance(at, checkAt_) < settings_.StuckDistance && !(bFighting && bBigEnemy_)) {
    strafe_ = -strafe_;
    // Headed somewhere (not strafing round an enemy): step aside of what blocks the way.
    if (!bFighting) {
      sidestepUntil_ = Time + static_cast<double>(settings_.SidestepSeconds);
    }
  }
  checkAt_ = at;
  checkTime_ = Time;
}

glm::vec2 PlayerBotPolicy::Decide(const CombatPawn& Pawn, const CombatPawn* Enemy, double Time) {
  const glm::vec2 at = Flat(Pawn.GetTransform().Position());
  const SafeArea* area = world_.FindObjectOfType<SafeArea>();
  const bool bArea = area != nullptr && area->CurrentRadius() > 0.0f;
  const float margin = bArea ? std::min(settings_.SafeMargin, 0.5f * area->CurrentRadius()) : 0.0f;

  // Out of (or near the edge of) the safe area, nothing matters more than getting back in.
  if (bArea && area->Distance(Pawn.GetTransform().Position()) < margin) {
    mode_ = EMode::SafeArea;
    return Unit(Flat(area->Owner().GetTransform().Position()) - at);
  }

  // Where it fights from: every gun reaches a body this far off.
  float reach = std::numeric_limits<float>::max();
  if (Pawn.FirePower) {
    for (const auto& gun : Pawn.FirePower->Guns) {
      if (gun) reach = std::min(reach, gun->Range);
    }
  }
  if (reach == std::numeric_limits<float>::max()) reach = settings_.MinKeepDistance;
  const float enemyRadius = Enemy != nullptr ? BodyRadius(*Enemy) : 0.0f;
  keepDistance_ = std::max(settings_.MinKeepDistance, reach * settings_.RangeFraction + enemyRadius);
  // A pawn far bigger than itself (a boss) turns its guns slowly round a small one close by: it
  // fights that one from just off its body.
  bBigEnemy_ = Enemy != nullptr && enemyRadius > settings_.BigEnemyRatio * BodyRadius(Pawn);
  if (bBigEnemy_) {
    keepDistance_ = std::max(settings_.MinKeepDistance, enemyRadius + settings_.CloseDistance);
  }
  enemyDistance_ = Enemy != nullptr ? glm::distance(at, Flat(Enemy->GetTransform().Position()))
                                    : std::numeric_limits<float>::max();

  // A pickup it can take without leaving the safe area: the nearest heal when hurt; anything
  // (experience first of all) when no enemy is near enough to fight.
  const bool bHurt = HealthFraction(Pawn) < settings_.HurtFraction;
  const bool bScratched = HealthFraction(Pawn) < settings_.TopUpFraction;
  const bool bNothingNear = !bOnScreen_ || enemyDistance_ > keepDistance_ + settings_.ForageDistance * 0.5f;
  const glm::vec2 towardEnemy =
      Enemy != nullptr ? Unit(Flat(Enemy->GetTransform().Position()) - at) : glm::vec2(0.0f);
  if (bHurt || bNothingNear) {
    const PickupItem* nearest = nullptr;
    float best = bHurt ? std::numeric_limits<float>::max() : settings_.ForageDistance;
    for (const PickupItem* item : world_.FindObjectsOfType<PickupItem>()) {
      const auto* effect = dynamic_cast<const EffectPickup*>(item);
      const bool bExperience = effect != nullptr && effect->EffectToAdd == CombatTemplates::kExperienceEffect;
      // Hurt, only a heal will do; otherwise a heal is left for later unless some health is gone.
      if (bHurt ? bExperience : !bExperience && !bScratched) continue;
      const glm::vec3 position = item->GetTransform().Position();
      if (bArea && area->Distance(position) < margin) continue;
      const float d = glm::distance(at, Flat(position));
      // Not past the enemy's guns to get there (one beside it, nearer than the enemy, will do).
      if (Enemy != nullptr && d > 0.5f * enemyDistance_ &&
          glm::dot(Unit(Flat(position) - at), towardEnemy) > settings_.PickupPastEnemyCos) {
        continue;
      }
      if (d < best) {
        best = d;
        nearest = item;
      }
    }
    if (nearest != nullptr) {
      mode_ = bHurt ? EMode::Pickup : EMode::Forage;
      return Unit(Flat(nearest->GetTransform().Position()) - at);
    }
  }

  if (Enemy == nullptr) {
    // Nothing to fight or take: wait near the middle, where the area shrinks to.
    if (bArea && area->Distance(Pawn.GetTransform().Position()) < 0.5f * area->CurrentRadius()) {
      mode_ = EMode::Idle;
      return Unit(Flat(area->Owner().GetTransform().Position()) - at);
    }
    mode_ = EMode::Idle;
    return glm::vec2(0.0f);
  }
  const glm::vec2 toward = Unit(Flat(Enemy->GetTransform().Position()) - at);
  const glm::vec2 around = Left(toward) * strafe_;
  glm::vec2 direction;
  if (!bOnScreen_ || enemyDistance_ > keepDistance_ + settings_.DistanceBand) {
    mode_ = EMode::Chase;
    direction = toward;
  } else if (enemyDistance_ < keepDistance_ - settings_.DistanceBand) {
    // Backing off sideways, so its shots have to lead.
    mode_ = EMode::Retreat;
    direction = Unit(-toward + 0.5f * around);
  } else {
    // In range: strafe round it, leaning back toward the range it wants.
    mode_ = EMode::Circle;
    const float lean = (enemyDistance_ - keepDistance_) / std::max(settings_.DistanceBand, 1e-3f);
    direction = Unit(around + 0.5f * lean * toward);
  }
  if (Time < sidestepUntil_) direction = Unit(Left(direction) * strafe_);
  return direction;
}

glm::vec2 PlayerBotPolicy::AvoidMines(const CombatPawn& Pawn, glm::vec2 Direction) const {
  const glm::vec2 at = Flat(Pawn.GetTransform().Position());
  glm::vec2 push(0.0f);
  for (const SpawnMine* mine : world_.FindObjectsOfType<SpawnMine>()) {
    if (mine->InstigatorID == Pawn.FCPlayer.UID) continue;  // its own mines let it through
    const glm::vec2 away = at - Flat(mine->GetTransform().Position());
    const float d = glm::length(away);
    if (d >= settings_.MineDistance) continue;
    push += Unit(away) * (1.0f - d / settings_.MineDistance) * 2.0f;
  }
  if (push == glm::vec2(0.0f)) return Direction;
  return Unit(Direction + push);
}

glm::vec2 PlayerBotPolicy::KeepInsideSafeArea(const CombatPawn& Pawn, glm::vec2 Direction) const {
  const SafeArea* area = world_.FindObjectOfType<SafeArea>();
  if (area == nullptr || area->CurrentRadius() <= 0.0f) return Direction;
  const glm::vec3 position = Pawn.GetTransform().Position();
  if (area->Distance(position) >= 2.0f * settings_.SafeMargin) return Direction;
  // Near the edge: no step outward (what is left is along the edge, or inward).
  const glm::vec2 outward = Unit(Flat(position) - Flat(area->Owner().GetTransform().Position()));
  const float out = glm::dot(Direction, outward);
  if (out <= 0.0f) return Direction;
  return Unit(Direction - out * outward);
}

void PlayerBotPolicy::TapSkills(PlayerController& Controller, const CombatPawn& Pawn, const CombatPawn* Enemy) {
  IActiveSkillsBar* bar = Controller.ASkills.Get();
  if (bar == nullptr) return;  // no buttons, nothing a player could tap
  const float health = HealthFraction(Pawn);
  const bool bNear = Enemy != nullptr && enemyDistance_ <= settings_.SkillRange;
  const bool bInReach =
      Enemy != nullptr && enemyDistance_ <= std::max(settings_.SkillRange, keepDistance_ + settings_.DistanceBand);
  // UIDs copied first: a skill's use may change the list.
  std::vector<std::string> wanted;
  for (const FSkill& skill : Controller.ActiveSkills) {
    if (!Controller.IsActiveSkillReadyToUse(skill.UID)) continue;
    bool bTap = false;
    switch (UseOf(skill)) {
      case EUse::Heal: bTap = health < 0.6f; break;
      case EUse::Guard: bTap = bInReach && health < 0.8f; break;
      case EUse::Cloak: bTap = bInReach && health < 0.4f; break;
      case EUse::Dash:
        bTap = mode_ == EMode::Pickup || mode_ == EMode::SafeArea ||
               (mode_ == EMode::Chase && enemyDistance_ > keepDistance_ + 3.0f * settings_.DistanceBand) || bNear;
        break;
      case EUse::Mine: bTap = bNear; break;
      case EUse::Fire:
      case EUse::Other: bTap = bInReach; break;
    }
    if (bTap) wanted.push_back(skill.UID);
  }
  auto* standIn = dynamic_cast<HeadlessActiveSkills*>(bar);
  for (const std::string& uid : wanted) {
    // The stand-in's button is tapped as a finger would (it refuses a greyed-out bar or a skill
    // without a button); a bar drawn on screen is answered as its button would be.
    const bool used = standIn != nullptr ? standIn->Tap(uid) : Controller.UseActiveSkill(std::string_view(uid));
    if (used) ++skillTaps_;
  }
}

PlayerBot::Attached PlayerBot::AttachToHuman(engine::World& World, PlayerBotSettings Settings) {
  Attached out;
  out.Policy = std::make_shared<PlayerBotPolicy>(World, Settings);
  out.FeederId = engine::InputFeeder::Of(World).Add(out.Policy);
  return out;
}

}  // namespace QV
