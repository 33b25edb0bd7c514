#include "game/combat/bot/PlayerBot.h"

#include <cmath>
#include <limits>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/combat/arena/SafeArea.h"
#include "game/combat/health/Health.h"
#include "game/combat/health/PickupItem.h"
#include "game/combat/hud/HeadlessPlayerControls.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/PlayerController.h"

namespace QV {

namespace {

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.y}; }

glm::vec2 Unit(glm::vec2 v) {
  const float length = glm::length(v);
  return length > 1e-4f ? v / length : glm::vec2(0.0f);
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
  }
  return "?";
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

void PlayerBotPolicy::FeedFrame(double) {
  PlayerController* controller = FindController();
  CombatPawn* pawn = controller != nullptr ? controller->Pawn() : nullptr;
  if (pawn == nullptr || !pawn->Live()) {
    mode_ = EMode::NoPawn;
    direction_ = glm::vec2(0.0f);
    engine::Input::SetJoystick(direction_);
    return;
  }
  // The nearest live enemy in sight, in the active pawns' order (ties keep the earlier).
  const glm::vec2 at = Flat(pawn->GetTransform().Position());
  const CombatPawn* enemy = nullptr;
  float best = settings_.SightDistance;
  for (const auto& ref : CombatPawn::ActivePawns()) {
    const CombatPawn* other = ref.Get();
    if (other == nullptr || other == pawn || !other->Live() || other->FCPlayer.TeamID == pawn->FCPlayer.TeamID) {
      continue;
    }
    const float d = glm::distance(at, Flat(other->GetTransform().Position()));
    if (d < best) {
      best = d;
      enemy = other;
    }
  }
  direction_ = Decide(*pawn, enemy);
  engine::Input::SetJoystick(direction_);
  TapReadySkills(*controller, *pawn, enemy);
}

glm::vec2 PlayerBotPolicy::Decide(const CombatPawn& Pawn, const CombatPawn* Enemy) {
  const glm::vec2 at = Flat(Pawn.GetTransform().Position());

  // Out of (or near the edge of) the safe area, nothing matters more than getting back in.
  if (const SafeArea* area = world_.FindObjectOfType<SafeArea>(); area != nullptr && area->CurrentRadius() > 0.0f) {
    const glm::vec3 position = Pawn.GetTransform().Position();
    const float margin = std::min(settings_.SafeMargin, 0.5f * area->CurrentRadius());
    if (area->Distance(position) < margin) {
      mode_ = EMode::SafeArea;
      return Unit(Flat(area->Owner().GetTransform().Position()) - at);
    }
  }

  if (Pawn.Health && Pawn.Health->HP < settings_.HurtFraction * static_cast<float>(Pawn.Health->MaxHP)) {
    const PickupItem* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const PickupItem* item : world_.FindObjectsOfType<PickupItem>()) {
      const float d = glm::distance(at, Flat(item->GetTransform().Position()));
      if (d < best) {
        best = d;
        nearest = item;
      }
    }
    if (nearest != nullptr) {
      mode_ = EMode::Pickup;
      return Unit(Flat(nearest->GetTransform().Position()) - at);
    }
  }

  if (Enemy == nullptr) {
    mode_ = EMode::Idle;
    return glm::vec2(0.0f);
  }
  const glm::vec2 to = Flat(Enemy->GetTransform().Position()) - at;
  const float distance = glm::length(to);
  const glm::vec2 toward = Unit(to);
  if (distance > settings_.KeepDistance + settings_.DistanceBand) {
    mode_ = EMode::Chase;
    return toward;
  }
  if (distance < settings_.KeepDistance - settings_.DistanceBand) {
    mode_ = EMode::Retreat;
    return -toward;
  }
  // In range: circle the enemy (always the same way round) so its shots have to lead.
  mode_ = EMode::Circle;
  return glm::vec2(-toward.y, toward.x);
}

void PlayerBotPolicy::TapReadySkills(PlayerController& Controller, const CombatPawn& Pawn, const CombatPawn* Enemy) {
  if (Enemy == nullptr ||
      glm::distance(Pawn.GetTransform().Position(), Enemy->GetTransform().Position()) > settings_.SkillRange) {
    return;
  }
  // UIDs copied first: a skill's use may change the list.
  std::vector<std::string> ready;
  for (const FSkill& skill : Controller.ActiveSkills) {
    if (Controller.IsActiveSkillReadyToUse(skill.UID)) ready.push_back(skill.UID);
  }
  IActiveSkillsBar* bar = Controller.ASkills.Get();
  if (bar == nullptr) return;  // no buttons, nothing a player could tap
  auto* standIn = dynamic_cast<HeadlessActiveSkills*>(bar);
  for (const std::string& uid : ready) {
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
