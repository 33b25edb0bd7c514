#pragma once
// The supply point between two arcade stages: a small walkable area with pads. The heal pad
// offers one full heal, the skill pad extra skill choices up to the configured number (both
// through the display's supply offer, for a price or an advertisement), the exit pad moves on to
// the next stage. The stage panel over it shows the chapter's stages with the one just won ticked.
//
// A pad answers only the human player's pawn, once per stay: a pawn with two colliders on the
// pad is one visit, and it has to step off and on again for the next offer. A pad whose service
// cannot be given (no "FullHeal" effect in the catalogue, no skill left to offer) opens nothing.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/combat/arena/SupplyPointTriggerEnter.h"
#include "game/core/config/SupplyPointSO.h"

namespace engine {
class Collider2D;
class GameObject;
class Text;
}  // namespace engine

namespace QV {

class CombatPawn;
class StageUnlockedPanel;

/// Beside a pad: which pawns stand on it and whether their stay has been served, so a pawn whose
/// two colliders both enter is one visit, and a visit ends only when its last collider has left.
class PadPresence : public engine::Component {
 public:
  /// The pawn a collider belongs to; null for a collider of no pawn.
  static CombatPawn* PawnOf(engine::Collider2D& Collider);
  /// True once per stay: the first call for a pawn on the pad (or one that is entering now).
  bool BeginVisit(const CombatPawn* Pawn);
  /// How many of the pawn's colliders are on the pad.
  int CollidersOn(const CombatPawn* Pawn) const;

 protected:
  void OnTriggerEnter2D(engine::Collider2D& Other) override;
  void OnTriggerExit2D(engine::Collider2D& Other) override;

 private:
  struct Stay {
    engine::Ref<CombatPawn> Pawn;
    int Colliders = 0;
    bool bServed = false;
  };
  Stay* Find(const CombatPawn* Pawn);
  std::vector<Stay> stays_;
};

class SupplyPoint : public engine::Component {
 public:
  static constexpr const char* kFullHeal = "FullHeal";

  /// Whose direct children are the pads (this object when unset).
  engine::Ref<engine::GameObject> ActionPointsParent;
  /// The supply point's settings; the registry's when unset (defaults without one).
  std::shared_ptr<const SupplyPointSO> SupplyPointConfig;
  engine::Ref<StageUnlockedPanel> StagePanel;
  engine::Ref<engine::Text> SkillsLabel;
  engine::Ref<engine::Text> HealsLabel;
  /// Where the player's pawn stands on arrival and after each service.
  engine::Ref<engine::GameObject> SpawnPoint;
  float CamFOV = 20.0f;
  std::vector<engine::Ref<SupplyPointTriggerEnter>> ActionPoints;
  engine::Ref<CombatPawn> MyDavud;
  int SkillsLeft = 2;
  int HealsLeft = 1;

  /// Shows the stage panel (the player is back from the end screen).
  void ShowStageUI();
  /// Where the player's pawn is put: the spawn point, or this object's position without one.
  glm::vec3 SpawnPosition() const;
  int TotalSkills() const;
  /// The counters' texts.
  std::string HealsText() const;
  std::string SkillsText() const;
  /// Whether an offer is open on the display now.
  bool IsOfferOpen() const { return bOfferOpen_; }

  /// A pad reports a pawn stepping on (the pad's presence has passed it once per stay).
  void OnPadEnter(EPointType Type, CombatPawn* Pawn);
  /// The display's answer to an offer: bought (true) or closed, of a heal or a skill choice.
  void OnOfferOutcome(bool bSuccess, bool bHeal);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnPadTrigger(EPointType Type, engine::Collider2D& Other, SupplyPointTriggerEnter* Pad);
  void WriteCounters();
  bool CanHeal(const CombatPawn* Pawn) const;
  bool CanOfferSkill(const CombatPawn* Pawn) const;
  const SupplyPointSO& Config() const;

  SupplyPointSO fallback_;
  bool bOfferOpen_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace QV
