#pragma once
// A balance run (`--simulate N --mode quick|arcade|boss`): N battles of one mode back to back in
// one process, each in a fresh world on fresh in-memory preferences, seeded one after the other
// from the run's seed. A quick match starts in its arena scene (the ordinary, not boss, arenas in
// turn; the match comes on its own there); an arcade stage (the first, or `--stage`) and a boss
// duel start from the loading scene as a fresh profile that accepted the terms, and the battle's
// end closes the world (an arcade battle is that one stage). Each is played to its end by the
// player bot (or left idle with `--player idle`). The run prints one line per battle and a
// summary: win rate, mean duration, mean performance and a hash of the battles' result lines, so
// one seed always gives one hash.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace qvapp {

struct BalanceBattle {
  uint32_t Seed = 0;
  std::string Arena;
  std::string Line;  // the battle's result line (no hash)
  bool bWin = false;
  float Duration = 0.0f;
  float Perfomance = 0.0f;
};

struct BalanceSummary {
  std::vector<BalanceBattle> Battles;
  int Wins = 0;
  double WinRate = 0.0;
  double MeanDuration = 0.0;
  double MeanPerfomance = 0.0;
  std::string Hash;
};

/// The summary of `Battles` (rates and means over them; all 0 for none) and its hash.
BalanceSummary Summarise(std::vector<BalanceBattle> Battles);
/// "balance <mode> N battles: wins W (R %), mean duration D s, mean performance P hash H".
std::string SummaryLine(const std::string& Mode, const BalanceSummary& Summary);

/// Runs the balance run of `options` (assets from `assets`); 0, or a battle run's failure code
/// when a battle could not be held or did not end in time (the run stops there).
int RunBalance(const Options& options, const std::string& assets, std::ostream& out, std::ostream& err);

}  // namespace qvapp
