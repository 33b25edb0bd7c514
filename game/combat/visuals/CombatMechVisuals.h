#pragma once
// Puts a participant's mech on its battle pawn: the battle's mech-visual template (the mech
// visual with the pawn visual, the part scatter and the step trail), hung under the pawn, stood
// up in the battle plane (the mech's up toward the camera, its front along the pawn's heading)
// and scaled to the pawn; once the parts are mounted, the pawn's plain body is hidden, each gun
// part serves its battle gun and the pawn visual starts.

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class AssetRegistry;
class GameObject;
}  // namespace engine
namespace Davud {
class Mech;
struct FMech;
}  // namespace Davud

namespace QV {

class CombatPawn;

class CombatMechVisuals {
 public:
  CombatMechVisuals() = delete;

  static constexpr const char* kAddress = "Combat/BP_CombatMechVisual";
  /// The mech's size on a pawn: its base and cockpit about as wide as the pawn's trigger (1.8).
  static constexpr float kScale = 1.1f;

  /// Registers the mech part templates, the plain mech visual and the battle's one.
  static void Register(engine::AssetRegistry& Registry);
  /// Fills the battle mech-visual template's root.
  static void BuildTemplate(engine::GameObject& Root);

  /// The battle mech visual under `PawnRoot` (at the scene's root when null), posed for a pawn and
  /// showing `Data` (nothing mounted yet); null when the template is missing.
  static Davud::Mech* Create(engine::GameObject* PawnRoot, std::shared_ptr<Davud::FMech> Data);
  /// Hangs a mech visual made beforehand under the pawn, posed and scaled for it.
  static void Attach(engine::GameObject& PawnRoot, Davud::Mech& Mech);
  /// After the mech's construction: hides the pawn's plain body, gives the pawn its mech and
  /// visual when it has none, binds the gun parts (left, top, right) to the pawn's guns in order,
  /// and starts the pawn visual and the step trail.
  static void Dress(CombatPawn& Pawn, Davud::Mech& Mech);
  /// Construction then Dress; start it on the mech (it ends quietly when either goes away).
  static engine::Routine ConstructAndDress(engine::Ref<CombatPawn> Pawn, engine::Ref<Davud::Mech> Mech);
};

}  // namespace QV
