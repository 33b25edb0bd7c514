// The balance run: its summary over the battles' records, and real runs of a few short quick
// matches that must repeat with one seed and not depend on the battles played before them.

#include "app/BalanceRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/BattleRun.h"
#include "app/CommandLine.h"
#include "support/CaseName.h"

namespace {

using qvapp::BalanceBattle;

// Makes a battle's record by hand, so the summary can be checked without playing a match. Line is
// the text the run would print for the battle, and the hash tests below depend on it.
BalanceBattle Battle(bool bWin, float duration, float perfomance, const char* line) {
  BalanceBattle b;
  b.bWin = bWin;
  b.Duration = duration;
  b.Perfomance = perfomance;
  b.Line = line;
  return b;
}

struct SummaryCase {
  const char* Label;
  std::vector<BalanceBattle> Battles;
  int Wins;
  double WinRate;
  double MeanDuration;
  double MeanPerfomance;
};

class BalanceSummary : public testing::TestWithParam<SummaryCase> {};

// WinRate is compared as an exact double because 0, 1 and 0.25 have exact binary forms. The means
// get a tolerance because the inputs are floats: 0.8f widened to double is about 0.800000012, not
// 0.8.
TEST_P(BalanceSummary, CountsWinsAndAveragesOverEveryBattle) {
  const SummaryCase& c = GetParam();
  const qvapp::BalanceSummary s = qvapp::Summarise(c.Battles);
  EXPECT_EQ(s.Wins, c.Wins);
  EXPECT_DOUBLE_EQ(s.WinRate, c.WinRate);
  EXPECT_NEAR(s.MeanDuration, c.MeanDuration, 1e-5);
  EXPECT_NEAR(s.MeanPerfomance, c.MeanPerfomance, 1e-6);
  // The hash is 16 characters long even for an empty list, so a run of no battles still prints a
  // complete line.
  EXPECT_EQ(s.Hash.size(), 16u);
  const std::string line = qvapp::SummaryLine("quick", s);
  EXPECT_NE(line.find("balance quick " + std::to_string(c.Battles.size()) + " battles: wins " + std::to_string(c.Wins)),
            std::string::npos)
      << line;
  EXPECT_NE(line.find(" hash " + s.Hash), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BalanceSummary,
    testing::Values(SummaryCase{"no_battles", {}, 0, 0.0, 0.0, 0.0},
                    SummaryCase{"one_win", {Battle(true, 90.0f, 0.8f, "a")}, 1, 1.0, 90.0, 0.8},
                    SummaryCase{"one_win_in_four",
                                {Battle(false, 10.0f, 0.1f, "a"), Battle(true, 100.0f, 0.9f, "b"),
                                 Battle(false, 30.0f, 0.2f, "c"), Battle(false, 20.0f, 0.4f, "d")},
                                1, 0.25, 40.0, 0.4}),
    [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// All three lists have one win and equal means, so only the hash can tell them apart: ba holds the
// records of ab in reverse order, and ac differs from ab in one letter of the second line.
TEST(BalanceSummaryHash, FollowsEveryBattlesLineAndTheirOrder) {
  const auto ab = qvapp::Summarise({Battle(true, 1.0f, 1.0f, "a"), Battle(false, 1.0f, 1.0f, "b")});
  const auto ba = qvapp::Summarise({Battle(false, 1.0f, 1.0f, "b"), Battle(true, 1.0f, 1.0f, "a")});
  const auto ac = qvapp::Summarise({Battle(true, 1.0f, 1.0f, "a"), Battle(false, 1.0f, 1.0f, "c")});
  // The summary keeps its battles in the order given, so summarising them again must give the same
  // hash.
  EXPECT_EQ(ab.Hash, qvapp::Summarise(ab.Battles).Hash);
  EXPECT_NE(ab.Hash, ba.Hash);
  EXPECT_NE(ab.Hash, ac.Hash);
}

class BalanceRunTest : public testing::Test {
 protected:
  // Clears both streams first, so each check sees the text of the latest run only. Anything needed
  // from an earlier run must be copied out before the next call.
  int Run(const qvapp::Options& o) {
    out.str("");
    err.str("");
    return qvapp::RunBalance(o, QV_SOURCE_ASSETS_DIR, out, err);
  }
  // The idle player leaves after 1.5 s, which makes each battle a quick loss. The 60 s timeout is
  // far beyond that, so the watchdog stays out of the way unless a test lowers it.
  static qvapp::Options ShortRun(int battles, uint32_t seed) {
    qvapp::Options o;
    o.Mode = "quick";
    o.Player = "idle";
    o.Simulate = battles;
    o.Seed = seed;
    o.SeedGiven = true;
    o.LeaveAfter = 1.5;
    o.BattleTimeout = 60.0;
    return o;
  }
  std::vector<std::string> BattleLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
      // Comparing with 0 accepts the prefix only at the start of a line, which leaves out the
      // summary line and other output.
      if (line.find("quorvel: balance battle ") == 0) lines.push_back(line);
    }
    return lines;
  }
  std::ostringstream out;
  std::ostringstream err;
};

// Seed 7 with two battles gives seeds 7 and 8 on Arena_01 and Arena_02: the seed goes up by one
// per battle and the arena changes with it.
TEST_F(BalanceRunTest, EachBattleIsItsOwnSeedAndArenaAndRepeatsWhateverCameBefore) {
  ASSERT_EQ(Run(ShortRun(2, 7)), 0) << err.str();
  const std::vector<std::string> two = BattleLines();
  ASSERT_EQ(two.size(), 2u) << out.str();
  EXPECT_NE(two[0].find("seed 7 Arena_01: battle QUICK_MATCH LOSE place 100 kills 0 duration 1."), std::string::npos)
      << two[0];
  EXPECT_NE(two[1].find("seed 8 Arena_02: battle QUICK_MATCH LOSE place 100"), std::string::npos) << two[1];
  EXPECT_NE(out.str().find("quorvel: balance quick 2 battles: wins 0 (0.0 %), mean duration 1."), std::string::npos)
      << out.str();
  // Battle lines say "balance battle", so "balance quick" first matches at the summary. The text
  // from there on, means and hash included, is what the second run must repeat.
  const std::string summary = out.str().substr(out.str().find("balance quick"));

  ASSERT_EQ(Run(ShortRun(2, 7)), 0) << err.str();
  EXPECT_EQ(out.str().substr(out.str().find("balance quick")), summary) << "one seed, one summary and hash";
}

TEST_F(BalanceRunTest, ARunWithoutAModeIsRefused) {
  qvapp::Options o = ShortRun(1, 1);
  o.Mode = "";
  EXPECT_EQ(Run(o), 2);
  EXPECT_NE(err.str().find("--simulate plays battles of one mode"), std::string::npos) << err.str();
  EXPECT_EQ(out.str().find("balance"), std::string::npos) << out.str();
}

// The arcade stage and the boss duel come from the loading scene, as a fresh profile goes into its
// first battle; the idle player who leaves early loses each, and a seed repeats its battle.
struct ModeCase {
  const char* Mode;
  const char* Line;  // what each battle's line holds after its seed
};

// The fixture is already a testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class BalanceRunOfMode : public BalanceRunTest, public testing::WithParamInterface<ModeCase> {};

// Three runs: seeds 11 and 12 together, seed 12 alone, then 11 and 12 again. The second shows that
// a battle stands on its own, the third that the whole run repeats.
TEST_P(BalanceRunOfMode, PlaysEachSeedsBattleFromAFreshProfileAndRepeatsIt) {
  const ModeCase& c = GetParam();
  qvapp::Options o = ShortRun(2, 11);
  o.Mode = c.Mode;
  ASSERT_EQ(Run(o), 0) << err.str() << out.str();
  const std::vector<std::string> lines = BattleLines();
  ASSERT_EQ(lines.size(), 2u) << out.str();
  EXPECT_NE(lines[0].find("balance battle 1 seed 11 "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("balance battle 2 seed 12 "), std::string::npos) << lines[1];
  for (const std::string& line : lines) {
    EXPECT_NE(line.find(c.Line), std::string::npos) << line;
    EXPECT_NE(line.find("duration 1.5"), std::string::npos) << line;
  }
  const std::string head = std::string("balance ") + c.Mode + " 2 battles: wins 0 (0.0 %)";
  ASSERT_NE(out.str().find(head), std::string::npos) << out.str();
  const std::string summary = out.str().substr(out.str().find(head));

  o.Simulate = 1;
  o.Seed = 12;
  ASSERT_EQ(Run(o), 0) << err.str();
  const std::vector<std::string> alone = BattleLines();
  ASSERT_EQ(alone.size(), 1u) << out.str();
  // Compared from " seed " on because the battle's number differs: seed 12 is battle 2 in the
  // first run and battle 1 when played alone.
  EXPECT_EQ(alone[0].substr(alone[0].find(" seed ")), lines[1].substr(lines[1].find(" seed ")))
      << "a battle does not depend on the one before it";

  o.Simulate = 2;
  o.Seed = 11;
  ASSERT_EQ(Run(o), 0) << err.str();
  EXPECT_EQ(out.str().substr(out.str().find(head)), summary) << "one seed, one summary and hash";
}

INSTANTIATE_TEST_SUITE_P(Modes, BalanceRunOfMode,
                         testing::Values(ModeCase{"arcade", ": battle ARCADE LOSE place "},
                                         ModeCase{"boss", "Arena_Boss_0"}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Mode); });

// With LeaveAfter at 0 the player stays, so the first battle is still going at 3 s. The run ends
// there with the watchdog's code, although three battles were asked for.
TEST_F(BalanceRunTest, ABattleThatDoesNotEndStopsTheRunWithTheWatchdogsCode) {
  qvapp::Options o = ShortRun(3, 1);
  o.LeaveAfter = 0.0;
  o.BattleTimeout = 3.0;
  EXPECT_EQ(Run(o), qvapp::BattleRun::kWatchdog);
  EXPECT_NE(err.str().find("balance battle 1 (seed 1, Arena_01) watchdog"), std::string::npos) << err.str();
  EXPECT_EQ(out.str().find("balance quick"), std::string::npos) << "no summary of an unfinished run";
}

}  // namespace
