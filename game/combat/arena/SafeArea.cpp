/*
 * Shrinks a circular trigger by scaling its object and keeps a list of the counted colliders that
 * have left it. BeginPlay resets the size and clock, StartCollapse lets Update advance them, and
 * Distance follows the shrinking scale. The trigger callbacks change the list before raising their
 * events, so a listener that calls IsOutside gets the new state. The danger alert follows the
 * human player's crossings and is also withdrawn when the component is disabled.
 */
#include "game/combat/arena/SafeArea.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/LayerMask.h"
#include "game/combat/hud/ICombatAlerts.h"

namespace QV {

void SafeArea::BeginPlay(float collapseTime) {
  // A negative, NaN or infinite time is ignored and the previous CollapseTime stays in force.
  if (collapseTime >= 0.0f && std::isfinite(collapseTime)) CollapseTime = collapseTime;
  ElapsedTime = 0.0f;
  bCollapsing = false;
  Owner().GetTransform().SetLocalScale(InitialScale);
}

float SafeArea::CurrentRadius() const {
  const engine::CircleCollider2D* collider = MyCollider.Get();
  if (collider == nullptr) return 0.0f;
  return collider->Radius() * Owner().GetTransform().LocalScale().x;
}

float SafeArea::Distance(const glm::vec3& position) const {
  const glm::vec2 centre(Owner().GetTransform().Position());
  // Height plays no part. A collider radius of 20 at scale 0.5 gives 10, so a point 13 away from
  // the centre returns -3.
  return CurrentRadius() - glm::distance(glm::vec2(position), centre);
}

bool SafeArea::IsOutside(const engine::Collider2D& collider) const {
  return std::any_of(outside_.begin(), outside_.end(), [&](const auto& ref) { return ref.Get() == &collider; });
}

size_t SafeArea::OutsideCount() const {
  // Counts only colliders that still exist; entries of destroyed ones stay in the list until the
  // next counted exit or return clears them out.
  return static_cast<size_t>(
      std::count_if(outside_.begin(), outside_.end(), [](const auto& ref) { return bool(ref); }));
}

void SafeArea::Update() {
  if (!bCollapsing || ElapsedTime >= CollapseTime) return;
  ElapsedTime += engine::Time::DeltaTime();
  ApplyScale();
}

void SafeArea::ApplyScale() {
  // The last frame usually overshoots CollapseTime; the clamp makes the size end exactly at
  // MinScale. With scales 1 and 0 and a time of 10, 4 seconds give t = 0.4 and scale 0.6.
  const float t = CollapseTime > 0.0f ? std::clamp(ElapsedTime / CollapseTime, 0.0f, 1.0f) : 1.0f;
  Owner().GetTransform().SetLocalScale(InitialScale + (MinScale - InitialScale) * t);
}

void SafeArea::OnDisable() {
  // Hides the alert directly rather than through SetDangerAlert, which could ask AlertSource for
  // an alert object just to hide it. The HUD is told only if it is showing the alert.
  if (engine::GameObject* alert = DangerZoneAlert.Get()) alert->SetActive(false);
  if (bAlertShown_) {
    bAlertShown_ = false;
    ICombatAlerts::Current().ShowDangerAlert(false);
  }
}

SafeArea::Occupant SafeArea::ClassifyCollider(const engine::Collider2D& collider) const {
  if (Classify) return Classify(collider);
  // The layer number is looked up once, on first use, and shared by all safe areas.
  static const int movable = engine::LayerMask::NameToLayer("Movable");
  Occupant occupant;
  occupant.bCounts = collider.Layer() == movable;
  occupant.bHumanPlayer = occupant.bCounts && collider.Owner().CompareTag("Player");
  return occupant;
}

bool SafeArea::Touches(const engine::Collider2D& other) const {
  const engine::CircleCollider2D* own = MyCollider.Get();
  if (own == nullptr) return false;
  const glm::vec2 centre = own->WorldCenter();
  // A hair inside the edge still counts as out: the trigger pass has just said the shapes parted.
  constexpr float kSlack = 1e-4f;
  if (const auto* circle = dynamic_cast<const engine::CircleCollider2D*>(&other)) {
    return glm::distance(circle->WorldCenter(), centre) <= own->WorldRadius() + circle->WorldRadius() - kSlack;
  }
  const engine::Bounds2D bounds = other.Bounds();
  // Clamping the centre to the box gives the box's nearest point to it, or the centre itself when
  // that lies inside the box. A shape smaller than its bounds can thus count as touching slightly
  // longer.
  const glm::vec2 nearest = glm::clamp(centre, bounds.Min, bounds.Max);
  return glm::distance(nearest, centre) <= own->WorldRadius() - kSlack;
}

void SafeArea::OnTriggerExit2D(engine::Collider2D& other) {
  // A collider switched off (a pawn dying) has not walked out; nor has one whose contact ended
  // because the area itself was switched off or is going with its scene: it still lies inside.
  if (!other.IsActiveAndEnabled() || !IsActiveAndEnabled() || Touches(other)) return;
  const Occupant occupant = ClassifyCollider(other);
  // A collider already listed has left before, so a repeated exit raises no second event and the
  // effect is not applied twice.
  if (!occupant.bCounts || IsOutside(other)) return;
  std::erase_if(outside_, [](const auto& ref) { return !ref; });
  outside_.emplace_back(&other);
  EventOnLeft.Raise(other);
  if (occupant.bHumanPlayer) SetDangerAlert(true);
}

void SafeArea::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!other.IsActiveAndEnabled() || !IsActiveAndEnabled()) return;
  // Only a collider recorded as having left can come back; one that enters for the first time,
  // such as a pawn spawned inside, raises nothing.
  if (!IsOutside(other)) return;
  const Occupant occupant = ClassifyCollider(other);
  std::erase_if(outside_, [&](const auto& ref) { return !ref || ref.Get() == &other; });
  EventOnEntered.Raise(other);
  if (occupant.bHumanPlayer) SetDangerAlert(false);
}

void SafeArea::SetDangerAlert(bool bShow) {
  // The HUD hears every change (shown only while the human player is out); the alert object, when
  // the scene has one, follows.
  bAlertShown_ = bShow;
  ICombatAlerts::Current().ShowDangerAlert(bShow);
  // Asked only while there is no alert object; if the source gives null, it is asked again at the
  // next change.
  if (!DangerZoneAlert && AlertSource) DangerZoneAlert = engine::Ref<engine::GameObject>(AlertSource());
  engine::GameObject* alert = DangerZoneAlert.Get();
  if (alert == nullptr) return;
  if (bShow) {
    alert->GetTransform().SetLocalScale(glm::vec3(1.0f));
    alert->SetActive(true);
  } else {
    alert->SetActive(false);
  }
}

}  // namespace QV
