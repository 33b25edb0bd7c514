#pragma once
// "Skirmish": the human player's pawn and a number of computer-controlled opponents in one of the
// arenas, every one for itself. The safe area closes completely over the match time and hurts
// whoever is outside it, pickups lie about and dying opponents may leave heals. The run is over
// when one pawn is left: one line says who and when (scene time). The same seed gives the same
// line. `quorvel --headless --scene Skirmish --seed N --opponents K --player idle|bot --arena NAME`.
//
// The human's pawn either stands still (idle: it aims and fires but never moves) or is played by
// the opponents' own brain (bot).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/combat/pawns/CombatPawnController.h"

namespace engine {
class World;
}
namespace HBPlugin {
class ProgressConfigSO;
}

namespace QV {

class CombatEnvironment;

inline constexpr const char* kSkirmishScene = "Skirmish";

struct SkirmishConfig {
  enum class EPlayer { Idle, Bot };
  int Opponents = 3;
  EPlayer Player = EPlayer::Bot;
  std::string Arena = "Arena_01";
  /// Seconds the safe area takes to close completely.
  float MatchSeconds = 60.0f;
  /// Scene seconds after which the run gives up without a winner.
  float TimeLimit = 300.0f;
};

/// Registers the scene; each load plays `Config`.
void RegisterSkirmishScene(engine::World& world, SkirmishConfig Config);
/// Whether the skirmish in `world` has ended (its line printed); false when there is none.
bool IsSkirmishOver(engine::World& world);

/// The human's pawn when idle: aims at the nearest visible enemy and fires, never moves.
class SkirmishIdleController : public CombatPawnController {
 public:
  CombatPawn* GetNearestEnemy() override { return FindNearestOtherTeamPawn(); }
};

class SkirmishDirector : public engine::Component {
 public:
  static constexpr int kKillXP = 40;
  static constexpr float kPawnSpeed = 5.0f;
  static constexpr int kPawnHP = 100;

  SkirmishConfig Config;
  /// The result line once the run is over; empty before.
  std::string Result;
  bool IsOver() const { return bOver; }

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Fighter {
    engine::Ref<CombatPawnController> Controller;
    std::string Name;
    int Kills = 0;
    bool bAlive = true;
  };

  engine::Routine Run();
  bool SpawnFighter(CombatEnvironment& env, int uid, bool bHuman);
  void OnDead(CombatPawnController* Controller, int Killer);
  void Finish(const std::string& Line, bool bWinner);
  Fighter* FighterOf(const CombatPawnController* Controller);

  std::shared_ptr<const HBPlugin::ProgressConfigSO> levels_;
  std::vector<Fighter> fighters_;
  std::vector<std::string> deaths_;
  engine::Ref<CombatEnvironment> env_;
  bool bStarted = false;
  bool bOver = false;
};

}  // namespace QV
