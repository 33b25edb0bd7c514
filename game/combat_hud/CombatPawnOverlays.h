#pragma once
// Gives every pawn in the fight its overlay on the HUD: one is made from the template the first
// time a pawn is seen, begun when the pawn enters the fight (spawn or revive) and ended when the
// pawn's object leaves it. Overlays are kept and reused for the pawn they were made for.

#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace QV {

class CombatPawn;
class UICombatPawn;

class CombatPawnOverlays : public engine::Component {
 public:
  /// Builds one overlay; its root must carry a UICombatPawn.
  engine::Template OverlayTemplate;
  /// Parent of the overlays.
  engine::Ref<engine::GameObject> Layer;

  /// The overlay of that pawn, or null before it was seen.
  UICombatPawn* OverlayOf(const CombatPawn* Pawn) const;
  /// Looks at the pawns now (also done every frame).
  void Refresh();

 protected:
  void LateUpdate() override;

 private:
  struct Entry {
    engine::Ref<CombatPawn> Pawn;
    engine::Ref<UICombatPawn> Overlay;
    bool bInFight = false;
  };
  std::vector<Entry> entries_;
};

}  // namespace QV
