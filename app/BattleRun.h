#pragma once
// A headless battle run (`--mode`): the game plays its first battle of the chosen mode to the end
// and back, and the run reports one result line: mode, result, place, kills, battle duration,
// reward and a hash of the stored records (wall-clock instants left out) and the result. A watchdog fails a battle that has not
// ended within the bound, and a battle that cannot be held fails the run.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "game/core/profile/CombatResult.h"

namespace engine {
class World;
}

namespace qvapp {

class BattleRun {
 public:
  /// Exit codes of a battle run that did not end well.
  static constexpr int kBattleFailed = 3;
  static constexpr int kWatchdog = 4;

  explicit BattleRun(const Options& options);
  ~BattleRun();
  BattleRun(const BattleRun&) = delete;
  BattleRun& operator=(const BattleRun&) = delete;

  /// Before the first scene: the mode choice (as the player would have made it), the display's
  /// policy, the hooks that see the battle end.
  void Begin();
  /// After each frame: false once the run is over (the battle ended and the player is home, the
  /// battle failed, or the watchdog fired).
  bool AfterFrame(engine::World& world);
  /// The result line (or the failure) to `out` / `err`; the exit code.
  int Finish(engine::World& world, std::ostream& out, std::ostream& err);

  /// The battle's result once it has ended; its duration in battle seconds.
  const std::optional<QV::CombatResult>& Result() const { return result_; }
  float Duration() const { return duration_; }
  /// Why the battle could not be held (empty while it could); whether the watchdog fired.
  const std::string& Failure() const { return failure_; }
  bool WatchdogFired() const { return bWatchdog_; }
  /// How many arcade stages the run plays at most (two unless set: the first, the supply point and
  /// the next); a balance run plays one.
  void SetArcadeStages(int Stages) { arcadeStages_ = Stages; }

  /// The result line without its hash, as it is hashed.
  static std::string ResultText(const QV::CombatResult& Result, float Duration);
  /// FNV-1a, 64 bits, as 16 hex digits.
  static std::string Hash(const std::string& Text);

 private:
  Options options_;
  std::optional<QV::CombatResult> result_;
  float duration_ = 0.0f;
  std::string failure_;
  bool bWatchdog_ = false;
  bool bLeft_ = false;
  double homeAt_ = -1.0;
  double resultAt_ = -1.0;
  int stagesEnded_ = 0;
  int arcadeStages_ = 2;
};

}  // namespace qvapp
