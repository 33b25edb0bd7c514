/*
 * Prepares a battle's arena and then serves points and pickups from it. Begin of play reads the
 * child objects of two parents into lists, lays the experience grid and hooks the safe area's
 * events, so later calls work on those lists instead of searching the scene. Spawn and respawn
 * points are handed out by two separate rotating indices, and the respawn list shrinks as the safe
 * area does. A pickup's active flag is its state: inactive means free to place, active means lying
 * in the arena. EndPlay clears what was spawned during the match and disables the area.
 */
#include "game/combat/arena/CombatEnvironment.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "framework/pool/PoolExtensionMethods.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/arena/ArenaPickupPoint.h"
#include "game/combat/arena/SafeArea.h"
#include "game/combat/effects/EffectBase.h"
#include "game/combat/effects/EffectsController.h"
#include "game/combat/effects/EffectsFactory.h"
#include "game/combat/health/PickupItem.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/core/config/Configs.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/CombatSettingsSO.h"

namespace QV {
namespace {

glm::vec3 PositionOf(const engine::GameObject& object) { return object.GetTransform().Position(); }

/// How many cells of `step` start below the end: x0, x0 + step, ... while below x1. Counts past
/// the cap are all the same to the caller, so they stop there rather than overflow.
size_t CellCount(float from, float to, float step) {
  // Written as a negated comparison so that NaN bounds also give 0 cells. From 0 to 95 with step
  // 10, the count is ceil(9.5) = 10, and the last cell starts at 90. The division is done in
  // double and capped at 4097, one above the limit, so an oversized grid is still recognised as
  // too big while the product of two counts stays small.
  if (!(to > from)) return 0;
  const double count = std::ceil((static_cast<double>(to) - from) / step);
  constexpr double kLimit = static_cast<double>(CombatEnvironment::kMaxExperienceCells) + 1.0;
  return count > 0.0 ? static_cast<size_t>(std::min(count, kLimit)) : 0;
}

}  // namespace

// The angle replaces the local rotation instead of adding to it, so a second call draws a new
// angle and does not accumulate turns. The drawn index is valid because Range is used with its
// upper bound left out.
void CombatEnvironment::ApplyRandomRotation() {
  if (PossibleAngles.empty()) return;
  const float angle =
      PossibleAngles[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(PossibleAngles.size())))];
  Owner().GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, angle));
}

// The order matters: the spawn points must be collected before the first index is drawn from their
// number, and the area's events are bound before its battle is reset.
engine::Routine CombatEnvironment::BeginPlayCoroutine() {
  ApplyRandomTint();
  CollectSpawnPoints();
  CollectEffectPickups();
  CurrentSpawnPointIndex =
      bRandomizeSpawnPointIndex ? engine::Random::Range(0, static_cast<int>(SpawnPoints.size())) : 0;
  SpawnExperiencePickups();
  BindSafeArea();
  if (SafeArea* area = SArea.Get()) {
    const CombatSettingsSO* settings = QVGameInstance::GetCurrentCombatSettings();
    // Without combat settings the area is handed its own CollapseTime, which leaves the duration
    // as it was. The area does not shrink yet; that waits for StartBattle.
    area->BeginPlay(settings != nullptr ? settings->MatchTimeSec : area->CollapseTime);
  }
  co_await engine::NextFrame{};
}

void CombatEnvironment::BindSafeArea() {
  SafeArea* area = SArea.Get();
  if (area == nullptr) return;
  // A classifier that is already set is kept, so other code can decide who counts by setting it
  // before begin of play.
  if (!area->Classify) {
    area->Classify = [](const engine::Collider2D& collider) {
      SafeArea::Occupant occupant;
      const CombatPawn* pawn = collider.Owner().GetComponent<CombatPawn>();
      // A pawn's own trigger is on its root object; its hit points and an opponent's sight are not.
      occupant.bCounts = pawn != nullptr && pawn->Controller && pawn->ColliderTrigger.Get() == &collider;
      occupant.bHumanPlayer = occupant.bCounts && pawn->FCPlayer.UID == 0;
      return occupant;
    };
  }
  // Handlers are keyed by this object and "area". Removing before adding keeps one of each however
  // often this runs; otherwise a pawn leaving would receive the effect once per binding.
  area->EventOnLeft.Remove(this, "area");
  area->EventOnEntered.Remove(this, "area");
  area->EventOnLeft.Add(this, "area", [this](engine::Collider2D& collider) { OnPawnLeftArea(collider); });
  area->EventOnEntered.Add(this, "area", [this](engine::Collider2D& collider) { OnPawnEnteredArea(collider); });
}

// Runs from the area's EventOnLeft. An empty EffectUID means that leaving costs nothing, so it
// returns quietly, while a dead pawn or one without Effects is reported as a warning.
void CombatEnvironment::OnPawnLeftArea(engine::Collider2D& collider) {
  const SafeArea* area = SArea.Get();
  CombatPawn* pawn = collider.Owner().GetComponent<CombatPawn>();
  if (area == nullptr || pawn == nullptr || area->EffectUID.empty()) return;
  if (!pawn->Live() || !pawn->Effects) {
    engine::Log::Warning("Unable to add effect " + area->EffectUID + ". Invalid Pawn state", &pawn->Owner());
    return;
  }
  // The area, not the pawn, causes the damage: a death by it has no killer.
  std::unique_ptr<EffectBase> effect = EffectsFactory::GetImplementation(Configs::GetEffect(area->EffectUID));
  if (!effect) return;
  // Must be set before the next line, which moves the effect away and leaves this pointer empty.
  effect->InstigatorID = kAreaInstigator;
  pawn->Effects->ApplyEffect(std::move(effect));
}

// Counterpart of OnPawnLeftArea: removes the effect by the same EffectUID, through the controller.
// It does not ask whether the pawn is alive.
void CombatEnvironment::OnPawnEnteredArea(engine::Collider2D& collider) {
  const SafeArea* area = SArea.Get();
  CombatPawn* pawn = collider.Owner().GetComponent<CombatPawn>();
  if (area == nullptr || pawn == nullptr || !pawn->Controller) return;
  pawn->Controller->RemoveEffect(area->EffectUID);
}

void CombatEnvironment::StartBattle() {
  if (SafeArea* area = SArea.Get()) area->StartCollapse();
}

// One tint is drawn for all the listed renderers, so they match. Renderers that are gone or have
// no material are passed over.
void CombatEnvironment::ApplyRandomTint() {
  if (RenderersToApplyTheTint.empty() || PossibleColorTints.empty()) return;
  const glm::vec4 tint =
      PossibleColorTints[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(PossibleColorTints.size())))];
  for (const auto& ref : RenderersToApplyTheTint) {
    engine::Renderer* renderer = ref.Get();
    if (renderer == nullptr) continue;
    if (auto material = renderer->Material()) material->SetColor(tint);
  }
}

// Without a parent, the lists keep whatever they already hold. Otherwise both are rebuilt from the
// children, so respawn points dropped in an earlier battle become candidates again.
void CombatEnvironment::CollectSpawnPoints() {
  const engine::GameObject* parent = SpawnPosParent.Get();
  if (parent == nullptr) return;
  SpawnPoints.clear();
  for (size_t i = 0; i < parent->ChildCount(); ++i) SpawnPoints.emplace_back(parent->Child(i));
  SafeSpawnPoints = SpawnPoints;
  SafeSpawnPointIndex = 0;
}

// Groups the pickups by effect for PlaceEffectPickup, which takes the first free one in child
// order. A child without an ArenaPickupPoint is logged and left out of the table, so it can never
// be placed.
void CombatEnvironment::CollectEffectPickups() {
  const engine::GameObject* parent = EffectPickupsParent.Get();
  if (parent == nullptr) return;
  EffectPickupsTable.clear();
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    engine::GameObject* child = parent->Child(i);
    const ArenaPickupPoint* pickup = child->GetComponent<ArenaPickupPoint>();
    if (pickup == nullptr) {
      engine::Log::Error("Pickup container has object without the PickupItem Component!", child);
      continue;
    }
    EffectPickupsTable[pickup->EffectToAdd].emplace_back(child);
    // A point laid by the arena's builder carries no pickup of its own yet: give it one, so a
    // pawn that touches it takes the effect and the arena hides it until it is placed again.
    Subscribe(CombatTemplates::MakeTakeable(*child, pickup->EffectToAdd));
  }
}

engine::GameObject* CombatEnvironment::GetSpawnPoint() {
  if (SpawnPoints.empty()) {
    engine::Log::Error("No more Spawn points!", &Owner());
    return nullptr;
  }
  const int count = static_cast<int>(SpawnPoints.size());
  // Steps first and reads afterwards: with three points and index 0, the calls give points 1, 2,
  // 0. Adding count and taking the remainder again keeps the result in range even for a negative
  // index, since % keeps the sign in C++.
  CurrentSpawnPointIndex = ((CurrentSpawnPointIndex + 1) % count + count) % count;
  return SpawnPoints[static_cast<size_t>(CurrentSpawnPointIndex)].Get();
}

engine::GameObject* CombatEnvironment::GetRespawnPoint() {
  return GetRespawnPoint(PlayerPosition ? PlayerPosition() : std::nullopt);
}

// Drops lost candidates first, then walks the rest in turn. When none are left it logs an error
// and falls back to a random spawn point, even one outside the safe area, so null comes back only
// if there are no spawn points at all or the drawn one is gone.
engine::GameObject* CombatEnvironment::GetRespawnPoint(std::optional<glm::vec3> playerPosition) {
  UpdateSafeSpawnPoints();
  if (SafeSpawnPoints.empty()) {
    engine::Log::Error("No more Respawn points!", &Owner());
    if (SpawnPoints.empty()) return nullptr;
    return SpawnPoints[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(SpawnPoints.size())))].Get();
  }
  const int count = static_cast<int>(SafeSpawnPoints.size());
  auto advance = [&] {
    // The list may have shrunk since the index was stored; the remainder by the current count
    // brings it back into range.
    SafeSpawnPointIndex = ((SafeSpawnPointIndex + 1) % count + count) % count;
    return SafeSpawnPoints[static_cast<size_t>(SafeSpawnPointIndex)].Get();
  };
  if (playerPosition) {
    // Each rejected try also advances the index, so the next call goes on from there. The tries
    // are limited to the number of points, which avoids testing one twice.
    const int tries = std::min(count, 5);
    for (int i = 0; i < tries; ++i) {
      engine::GameObject* point = advance();
      const glm::vec3 offset = PositionOf(*point) - *playerPosition;
      // Both sides are squared distances: an offset of (30, 20) gives 1300 and passes, (24, 24)
      // gives 1152 and does not. The z difference counts too.
      if (glm::dot(offset, offset) > RespawnAIMinDistancefromPlayer) return point;
    }
    engine::Log::Error("Unable to find respawn pos far from player!", &Owner());
  }
  // Reached without a player position or after every try was too close: the next point in turn is
  // taken whatever its distance.
  return advance();
}

float CombatEnvironment::SafeAreaDistance(const glm::vec3& position) const {
  const SafeArea* area = SArea.Get();
  // With no safe area every point counts as infinitely far inside, so no respawn point is dropped
  // for its position.
  return area != nullptr ? area->Distance(position) : std::numeric_limits<float>::infinity();
}

void CombatEnvironment::UpdateSafeSpawnPoints() {
  // Also removes points whose object is gone, which lets GetRespawnPoint dereference the remaining
  // ones. A point exactly on the edge, at distance 0, stays.
  std::erase_if(SafeSpawnPoints, [&](const auto& ref) {
    const engine::GameObject* point = ref.Get();
    return point == nullptr || SafeAreaDistance(PositionOf(*point)) < 0.0f;
  });
}

bool CombatEnvironment::PlaceEffectPickup(const std::string& EffectUID, const glm::vec3& position) {
  const auto found = EffectPickupsTable.find(EffectUID);
  if (found == EffectPickupsTable.end()) return false;
  for (const auto& ref : found->second) {
    engine::GameObject* pickup = ref.Get();
    // An active pickup is still lying in the arena, so moving it would take it away from where it
    // was placed.
    if (pickup == nullptr || pickup->ActiveSelf()) continue;
    const glm::vec2 spot = glm::vec2(position) + engine::Random::InsideUnitCircle() * 2.0f;
    engine::Transform& transform = pickup->GetTransform();
    // Only x and y change; the pickup keeps its own z, and it is moved before it is activated so
    // that it appears at the new spot.
    transform.SetPosition(glm::vec3(spot, transform.Position().z));
    pickup->SetActive(true);
    return true;
  }
  return false;
}

void CombatEnvironment::OnNewObjectSpawned(engine::GameObject* object) {
  if (object != nullptr) OtherSpawnedObjects.emplace_back(object);
}

// Switching the object off is what makes an effect pickup free again for PlaceEffectPickup.
// Experience pickups come here too, but they are not in the table, so they are not placed again.
void CombatEnvironment::OnItemPickup(engine::GameObject& pickup) { pickup.SetActive(false); }

void CombatEnvironment::Subscribe(PickupItem* pickup) {
  if (pickup == nullptr) return;
  pickup->EventOnPickup.Remove(this, "pickup");
  pickup->EventOnPickup.Add(this, "pickup", [this](PickupItem* taken) {
    if (taken != nullptr) OnItemPickup(taken->Owner());
  });
}

void CombatEnvironment::EndPlay() {
  for (const auto& ref : OtherSpawnedObjects) {
    engine::GameObject* object = ref.Get();
    // Objects already inactive or about to be destroyed are left alone; only those still in play
    // go back to the pool.
    if (object != nullptr && object->ActiveInHierarchy() && !object->IsDestroyRequested()) {
      HBPlugin::PoolExtensionMethods::PoolDestroy(object);
    }
  }
  OtherSpawnedObjects.clear();
  if (SafeArea* area = SArea.Get()) area->SetEnabled(false);
}

// Computes positions only and spawns nothing. Empty bounds or a step that is zero, negative or not
// finite give no points and a Step of 0.
CombatEnvironment::ExperienceGrid CombatEnvironment::ExperienceCells(const engine::Bounds2D& bounds, float step,
                                                                     const engine::Object* context) {
  ExperienceGrid grid;
  std::vector<glm::vec2>& cells = grid.Points;
  if (!(step > 0.0f) || !std::isfinite(step)) return grid;
  size_t columns = CellCount(bounds.Min.x, bounds.Max.x, step);
  size_t rows = CellCount(bounds.Min.y, bounds.Max.y, step);
  if (columns == 0 || rows == 0) return grid;
  if (static_cast<double>(columns) * static_cast<double>(rows) > static_cast<double>(kMaxExperienceCells)) {
    const float asked = step;
    const glm::vec2 size = bounds.Size();
    // Picks the step at which the area divided by the limit makes one square cell. Bounds of 1000
    // by 1000 with step 10 would need 10000 cells; sqrt(1000000 / 4096) = 15.625 gives 64 by 64,
    // exactly 4096.
    step = std::max(step, static_cast<float>(std::sqrt(static_cast<double>(size.x) * size.y / kMaxExperienceCells)));
    // Rounding up the cell counts can still overshoot by a row or a column: widen until it fits.
    while (CellCount(bounds.Min.x, bounds.Max.x, step) * CellCount(bounds.Min.y, bounds.Max.y, step) >
           kMaxExperienceCells) {
      // For example, 1000 by 500 gives a step of about 11.05 and 91 by 46 = 4186 cells, which is
      // too many; one widening to about 11.16 gives 90 by 45 = 4050.
      step *= 1.01f;
    }
    columns = CellCount(bounds.Min.x, bounds.Max.x, step);
    rows = CellCount(bounds.Min.y, bounds.Max.y, step);
    engine::Log::Warning("Experience grid step " + std::to_string(asked) + " is too fine for the level bounds: using " +
                             std::to_string(step) + " (at most " + std::to_string(kMaxExperienceCells) + " cells)",
                         context);
  }
  grid.Step = step;
  cells.reserve(columns * rows);
  for (size_t c = 0; c < columns; ++c) {
    for (size_t r = 0; r < rows; ++r) {
      cells.emplace_back(bounds.Min.x + static_cast<float>(c) * step, bounds.Min.y + static_cast<float>(r) * step);
    }
  }
  return grid;
}

// Needs the navigation mesh to be built already, since each pickup is placed on it. A missing
// prefab name, level collider or template ends it before the collider is touched.
void CombatEnvironment::SpawnExperiencePickups() {
  if (ExperiencePrefab.empty()) return;
  engine::BoxCollider2D* level = InsideTheLevel.Get();
  if (level == nullptr) {
    engine::Log::Error("Unable to get Level Bounds!", &Owner());
    return;
  }
  engine::AssetRegistry& registry = engine::AssetRegistry::Current();
  if (!registry.HasTemplate(ExperiencePrefab)) {
    engine::Log::Warning("No experience pickup template '" + ExperiencePrefab + "': the arena has no experience grid",
                         &Owner());
    return;
  }
  // Enabled just for the reading of its bounds and the laying of the grid; every path from here on
  // reaches the line that disables it again.
  level->SetEnabled(true);
  const engine::Bounds2D bounds = level->Bounds();
  ExperiencePickups.clear();
  const ExperienceGrid grid = ExperienceCells(bounds, ExpStep, &Owner());
  const float half = grid.Step * 0.5f;
  for (const glm::vec2& cell : grid.Points) {
    // Shifts the probe by up to half a step either way from the grid point, so the pickups do not
    // stand in straight rows. With step 10, a point at x = 20 is probed between 15 and 25.
    const glm::vec3 probe(engine::Random::Range(cell.x - half, cell.x + half),
                          engine::Random::Range(cell.y - half, cell.y + half), 0.0f);
    const std::optional<glm::vec3> hit = engine::NavMesh::SamplePosition(probe, 0.5f, engine::NavMesh::AreaMask(0));
    // No navigation mesh within 0.5 of the probe, so this cell stays empty. The number of pickups
    // can therefore be well below the number of cells.
    if (!hit) continue;
    engine::GameObject* pickup = registry.Instantiate(ExperiencePrefab, ExperienceContainer.Get(), true);
    // Stops laying but keeps the pickups made so far, and still goes on to disable the level
    // collider.
    if (pickup == nullptr) break;
    pickup->GetTransform().SetPosition(*hit);
    pickup->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    ExperiencePickups.emplace_back(pickup);
    Subscribe(pickup->GetComponent<PickupItem>());
  }
  level->SetEnabled(false);
}

}  // namespace QV
