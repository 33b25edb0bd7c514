/*
 * Moves the player's pawn over the pads by setting its position, in a plan fixed when the walk
 * begins. Each step places the pawn on a pad, waits for any offer there to close, then returns it
 * to the spawn point. The pawn and the pads are looked up anew at each step because either may go
 * away during a wait, and the walk then ends.
 */
#include "game/combat/supply/SupplyPointWalker.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/supply/SupplyPoint.h"

namespace QV {

void SupplyPointWalker::Walk(SupplyPoint&) { StartRoutine(WalkRoutine()); }

engine::Routine SupplyPointWalker::WalkRoutine() {
  // The point is taken from this component's own object, so the walker has to sit beside the
  // SupplyPoint.
  SupplyPoint* point = Owner().GetComponent<SupplyPoint>();
  if (point == nullptr) co_return;
  const engine::Ref<SupplyPoint> ref(point);
  auto pawn = []() -> CombatPawn* {
    CombatGameMode* mode = CombatGameMode::Exist() ? CombatGameMode::I() : nullptr;
    CombatPawnController* controller = mode != nullptr ? mode->PlayerController() : nullptr;
    return controller != nullptr ? controller->Pawn() : nullptr;
  };
  auto padAt = [&ref](EPointType type) -> SupplyPointTriggerEnter* {
    if (!ref) return nullptr;
    for (const auto& pad : ref->ActionPoints) {
      if (pad && pad->MyType == type) return pad.Get();
    }
    return nullptr;
  };
  // SkillsLeft is read once, here: with 2 left the plan is heal, skill, skill, exit, and a count
  // that drops during the walk does not shorten it.
  std::vector<EPointType> plan{EPointType::HEAL};
  for (int i = 0; i < point->SkillsLeft; ++i) plan.push_back(EPointType::SKILL);
  plan.push_back(EPointType::EXIT);
  co_await engine::WaitSeconds{StepSeconds};
  for (EPointType type : plan) {
    CombatPawn* walker = pawn();
    SupplyPointTriggerEnter* pad = padAt(type);
    if (walker == nullptr || pad == nullptr || !walker->Controller) co_return;
    engine::Log::Info("SupplyPointWalker: onto the " + std::string(type == EPointType::HEAL    ? "heal"
                                                                   : type == EPointType::SKILL ? "skill"
                                                                                               : "exit") +
                      " pad");
    walker->Controller->SetPawnPos(pad->Owner().GetTransform().Position());
    // Waits before asking about an offer, because the pad has to notice the pawn first; asked at
    // once, the loop below could find nothing open and move on.
    co_await engine::WaitSeconds{StepSeconds};
    while (ref && ref->IsOfferOpen()) co_await engine::NextFrame{};
    if (type == EPointType::EXIT || !ref) co_return;
    // Stepping off ends the visit. Without it a second skill step would leave the pawn where it
    // already stands, and PadPresence would not serve it again.
    if (CombatPawn* again = pawn(); again != nullptr && again->Controller) again->Controller->SetPawnPos(ref->SpawnPosition());
    co_await engine::WaitSeconds{StepSeconds};
  }
}

}  // namespace QV
