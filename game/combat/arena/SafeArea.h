#pragma once
// The battle's safe area: a circular trigger that shrinks from InitialScale to MinScale over the
// match time. It keeps the pawns that have left it, tells the battle when one leaves or comes back
// (the pawn code applies and removes EffectUID), and shows the HUD's danger alert while the human
// player is outside.
//
// The collapse runs only once the battle does (StartCollapse), not from the scene's first frame,
// so the loading hint costs no match time; BeginPlay starts a new battle's collapse from scratch.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class CircleCollider2D;
class Collider2D;
class GameObject;
}  // namespace engine

namespace QV {

class SafeArea : public engine::Component {
 public:
  /// How the area sees a collider that crosses its edge; the battle's pawn code answers.
  struct Occupant {
    /// A pawn with a controller: only these leave and enter.
    bool bCounts = false;
    /// The human player's pawn: only it shows the danger alert.
    bool bHumanPlayer = false;
  };

  std::string EffectUID;
  /// Seconds from full to minimum size.
  float CollapseTime = 10.0f;
  /// Seconds of shrinking done.
  float ElapsedTime = 0.0f;
  glm::vec3 MinScale{0.0f};
  glm::vec3 InitialScale{1.0f};
  engine::Ref<engine::GameObject> DangerZoneAlert;
  engine::Ref<engine::CircleCollider2D> MyCollider;

  /// Gives the danger alert the first time one is needed (the battle HUD's); may give null, and
  /// then nothing is shown.
  std::function<engine::GameObject*()> AlertSource;
  /// Unset: a collider on the "Movable" layer counts, and its object is the human player's when
  /// tagged "Player".
  std::function<Occupant(const engine::Collider2D&)> Classify;

  /// A counted collider left the area (the area and the collider both enabled).
  engine::Event<engine::Collider2D&> EventOnLeft;
  /// A collider that had left came back.
  engine::Event<engine::Collider2D&> EventOnEntered;

  /// A new battle: CollapseTime = `collapseTime` (when 0 or more), the scale back to InitialScale,
  /// nothing shrunk yet, and the collapse waiting for StartCollapse.
  void BeginPlay(float collapseTime);
  /// The battle runs: the area shrinks from now on, each frame by the frame time.
  void StartCollapse() { bCollapsing = true; }
  bool IsCollapsing() const { return bCollapsing; }
  /// The trigger's radius times the local x scale (0 without a collider).
  float CurrentRadius() const;
  /// The current radius minus the distance of the point's x and y from the area's centre:
  /// positive inside, negative outside.
  float Distance(const glm::vec3& position) const;
  /// Whether this collider has left the area and not come back.
  bool IsOutside(const engine::Collider2D& collider) const;
  size_t OutsideCount() const;
  /// Shows or hides the danger alert (for the human player only: see Occupant): through the HUD's
  /// ICombatAlerts, and on DangerZoneAlert when there is one.
  void SetDangerAlert(bool bShow);

 protected:
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  Occupant ClassifyCollider(const engine::Collider2D& collider) const;
  /// Whether the collider's shape still reaches into the area (exact for circles, by its bounds
  /// for other shapes).
  bool Touches(const engine::Collider2D& other) const;
  void ApplyScale();

  bool bCollapsing = false;
  bool bAlertShown_ = false;
  std::vector<engine::Ref<engine::Collider2D>> outside_;
};

}  // namespace QV
