/*
 * Checks the command line from both ends: what the parser makes of the arguments, and what a whole
 * run does with the resulting options. Parser tests look at either the parsed options or the error
 * text. Run tests fill in the options directly, call the runner in this process and judge it by
 * its exit code, its two output streams and the captured log. Runs within one test share a data
 * folder, so saved state carries over from one to the next unless the test deletes it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/BattleRun.h"
#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/SandboxScene.h"
#include "app/ShowcaseScene.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/combat/setup/GameModeSelector.h"
#include "support/LogCapture.h"

namespace {

// Mixes "--name value" with "--name=value" on purpose: both forms must be read, in any order.
TEST(CommandLineTest, GoodOptionsAreRead) {
  const auto r =
      qvapp::ParseCommandLine({"--headless", "--seconds", "5", "--seed=1", "--data-dir", "/tmp/x", "--script", "in.txt",
                               "--step", "0.02", "--scene", "Lobby", "--assets", "/opt/qv", "--report=out/run.json"});
  ASSERT_TRUE(r.Parsed) << r.Error;
  EXPECT_DOUBLE_EQ(r.Parsed->Seconds, 5.0);
  EXPECT_EQ(r.Parsed->Seed, 1u);
  EXPECT_TRUE(r.Parsed->SeedGiven);
  EXPECT_EQ(r.Parsed->DataDir, "/tmp/x");
  EXPECT_EQ(r.Parsed->Script, "in.txt");
  EXPECT_FLOAT_EQ(r.Parsed->Step, 0.02f);
  EXPECT_EQ(r.Parsed->Scene, "Lobby");
  EXPECT_EQ(r.Parsed->AssetsDir, "/opt/qv");
  EXPECT_TRUE(r.Parsed->Headless);
  EXPECT_TRUE(r.Parsed->SecondsGiven);
  EXPECT_EQ(r.Parsed->Report, "out/run.json");
  EXPECT_TRUE(qvapp::ParseCommandLine({}).Parsed->Report.empty()) << "no report unless asked for";
  EXPECT_NE(qvapp::UsageText().find("--report FILE"), std::string::npos);

  const auto skirmish = qvapp::ParseCommandLine({"--opponents", "15", "--player=idle", "--arena", "Arena_02"});
  ASSERT_TRUE(skirmish.Parsed) << skirmish.Error;
  EXPECT_EQ(skirmish.Parsed->Opponents, 15);
  EXPECT_EQ(skirmish.Parsed->Player, "idle");
  EXPECT_EQ(skirmish.Parsed->Arena, "Arena_02");
  const auto defaults = qvapp::ParseCommandLine({});
  EXPECT_EQ(defaults.Parsed->Opponents, 3);
  EXPECT_EQ(defaults.Parsed->Player, "") << "each scene has its own default player";
  EXPECT_EQ(defaults.Parsed->Arena, "Arena_01");
}

TEST(CommandLineTest, ThePlayerBotPlaysOnlyWhenAskedFor) {
  EXPECT_FALSE(qvapp::ParseCommandLine({"--headless"}).Parsed->Bot);
  // "--bot" takes no value, so the "--scene" after it must still be read as an option of its own.
  const auto r = qvapp::ParseCommandLine({"--headless", "--bot", "--scene", "CombatLab"});
  ASSERT_TRUE(r.Parsed) << r.Error;
  EXPECT_TRUE(r.Parsed->Bot);
  EXPECT_EQ(r.Parsed->Scene, "CombatLab");
  EXPECT_NE(qvapp::UsageText().find("--bot"), std::string::npos);
}

// A screenshot needs a window, so it is asked for here without "--headless"; the two together are
// refused in the test below.
TEST(CommandLineTest, AWindowRunIsTheDefaultAndMayEndInAScreenshot) {
  const auto plain = qvapp::ParseCommandLine({});
  ASSERT_TRUE(plain.Parsed) << plain.Error;
  EXPECT_FALSE(plain.Parsed->Headless);
  EXPECT_FALSE(plain.Parsed->SecondsGiven);  // a window stays open until closed
  EXPECT_TRUE(plain.Parsed->Screenshot.empty());
  const auto shot = qvapp::ParseCommandLine({"--seconds", "2", "--screenshot", "out.png"});
  ASSERT_TRUE(shot.Parsed) << shot.Error;
  EXPECT_EQ(shot.Parsed->Screenshot, "out.png");
}

// Each bad line must leave Parsed empty and give an error naming the option. The values probe the
// edges: "5x" starts as a number but does not end as one, "nan" reads as a number yet is no length
// of time, 99999999999 is above the 32-bit limit of 4294967295, and 0 and 16 lie just outside 1 to
// 15.
TEST(CommandLineTest, BadOptionsAreRefusedWithAReason) {
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--seconds"}, "--seconds needs a value"},
      {{"--seconds", "abc"}, "--seconds takes"},
      {{"--seconds", "-1"}, "--seconds takes"},
      {{"--seconds", "nan"}, "--seconds takes"},
      {{"--seconds", "5x"}, "--seconds takes"},
      {{"--seed", "-3"}, "--seed takes"},
      {{"--seed", "99999999999"}, "--seed takes"},
      {{"--step", "0"}, "--step takes"},
      {{"--data-dir="}, "--data-dir needs a folder"},
      {{"--report"}, "--report needs a file"},
      {{"--report="}, "--report needs a file"},
      {{"seconds"}, "unknown option 'seconds'"},
      {{"--screenshot"}, "--screenshot needs a file"},
      {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window run"},
      {{"--opponents", "0"}, "--opponents takes a number from 1 to 15"},
      {{"--opponents", "16"}, "--opponents takes a number from 1 to 15"},
      {{"--opponents", "two"}, "--opponents takes a number from 1 to 15"},
      {{"--opponents"}, "--opponents needs a value"},
      {{"--player", "fly"}, "--player takes idle or bot"},
      {{"--arena="}, "--arena needs an arena name"},
  };
  for (const auto& c : cases) {
    const auto r = qvapp::ParseCommandLine(c.args);
    EXPECT_FALSE(r.Parsed) << c.args[0];
    EXPECT_NE(r.Error.find(c.reason), std::string::npos) << r.Error;
  }
}

// Gives each test a folder of its own, named after the test and emptied before use, so what an
// aborted run left behind cannot change the run count or the saved preferences.
class HeadlessRunTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qv-headless-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Takes the options by value and always sets DataDir, so a test cannot reach a real profile by
  // forgetting it. The folder stays the same between calls in one test, which the restart check
  // relies on. No frame loop is passed, so the run is headless.
  int Run(qvapp::Options o) {
    out.str("");
    err.str("");
    o.DataDir = (dir / "data").string();
    return qvapp::RunHeadless(o, out, err);
  }

  qvtest::LogCapture log;
  std::filesystem::path dir;
  std::ostringstream out, err;
};

TEST_F(HeadlessRunTest, ScriptedInputMovesThePilotAndRunsAreCountedAcrossRestarts) {
  {
    std::ofstream script(dir / "input.txt");
    script << "# push right for one second\n0 joystick 1 0\n1 joystick 0 0\n";
  }
  qvapp::Options o;
  o.Seconds = 2.0;
  o.Seed = 7;
  o.SeedGiven = true;
  o.Script = (dir / "input.txt").string();
  o.Scene = qvapp::kSandboxScene;
  ASSERT_EQ(Run(o), 0) << err.str();
  // 2 s at the default step of 1/60 s makes 120 frames. The distance fits the script too: 59
  // frames are 59/60 s, and 4.92 over that time is about 5 units a second.
  EXPECT_NE(out.str().find("120 frames, 2.00 s, seed 7"), std::string::npos) << out.str();
  // The release at 1 s is read by the frame ending at 1 s: 59 frames of full speed.
  EXPECT_NE(out.str().find("player at (4.92, 0.00)"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("run 1"), std::string::npos);
  // The same options and data folder again: only the stored run count may differ, going from 1 to
  // 2.
  ASSERT_EQ(Run(o), 0);
  EXPECT_NE(out.str().find("run 2"), std::string::npos) << "preferences outlive the process";
}

// No scene is named, so the run picks the loading scene. Nobody accepts the terms, and a run that
// is still waiting for them after 3 s ends normally with code 0.
TEST_F(HeadlessRunTest, DefaultRunStartsTheGamesLoadingSceneAndHoldsAtTheTerms) {
  qvapp::Options o;
  o.Seconds = 3.0;
  o.SeedGiven = true;
  ASSERT_EQ(Run(o), 0) << err.str();
  EXPECT_NE(out.str().find("headless run of scene 'Loading'"), std::string::npos) << out.str();
  EXPECT_TRUE(log.Contains("Start-up: saved"));
  EXPECT_TRUE(log.Contains("waiting for the terms to be accepted"));
}

TEST_F(HeadlessRunTest, DefaultRunRegistersTheGameAndStartsTheAdvertisingAndAnalyticsManagers) {
  qvapp::Options o;
  o.Seconds = 1.0;
  o.SeedGiven = true;
  ASSERT_EQ(Run(o), 0) << err.str();
  EXPECT_TRUE(log.Contains("Game: registered the registry, mech-visual and"));
  EXPECT_TRUE(log.Contains("[Brim Lock] Metrics initialized"));
  EXPECT_TRUE(log.Contains("[Brim Lock] Attribution initialized"));
  EXPECT_TRUE(log.Contains("[Brim Lock] Advertising service initialised"));
  EXPECT_FALSE(log.Contains("wasn't created yet"));
  // The platform's data folder is static and outlives the test, so it is reset here rather than
  // left for the tests that follow.
  engine::Platform::SetDataFolder({});
}

TEST_F(HeadlessRunTest, ABattleArenaCanBeRunByName) {
  qvapp::Options o;
  o.Seconds = 1.0;
  o.Seed = 3;
  o.SeedGiven = true;
  o.Scene = "Arena_Boss_01";
  ASSERT_EQ(Run(o), 0) << err.str();
  EXPECT_NE(out.str().find("headless run of scene 'Arena_Boss_01'"), std::string::npos) << out.str();
  // The log is checked as well as the exit code, since a scene can run to its end and still have
  // logged errors.
  EXPECT_EQ(log.Count("", engine::LogLevel::Error), 0) << "the arena was read and built";
}

TEST_F(HeadlessRunTest, ABattleSceneGetsTheRealHudInAWindowOrWhenAskedAndTheStandInsOtherwise) {
  const struct {
    const char* Label;
    const char* Hud;
    bool bWindow;
    bool bBuilt;
  } cases[] = {
      {"headless by default", "", false, false},
      {"headless asked for real", "real", false, true},
      {"window by default", "", true, true},
      {"window asked for headless", "headless", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    // Without this the message from an earlier case that built the HUD would satisfy the check of
    // a later one.
    log.Clear();
    qvapp::Options o;
    o.Seconds = 3.0;
    o.Seed = 3;
    o.SeedGiven = true;
    o.Scene = "Arena_01";
    o.Hud = c.Hud;
    // RunHeadless is called directly here because the fixture's Run passes no frame loop, so the
    // folder and streams have to be prepared by hand.
    o.DataDir = (dir / "data").string();
    out.str("");
    err.str("");
    // A window that steps the world as a window run would, without opening anything.
    qvapp::FrameLoop window = [](engine::World& world, uint64_t frames) {
      for (uint64_t i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
      qvapp::LoopResult result;
      // Tells the runner that the loop did play the frames.
      result.Ran = true;
      return result;
    };
    // An empty FrameLoop makes the run headless; a filled one makes it count as a window run.
    ASSERT_EQ(qvapp::RunHeadless(o, out, err, c.bWindow ? window : qvapp::FrameLoop{}), 0) << err.str();
    EXPECT_EQ(log.Contains(QV::GameModeSelector::kHudBuilt), c.bBuilt);
    EXPECT_NE(out.str().find(", player at ("), std::string::npos) << "the player's pawn is in the fight";
    EXPECT_FALSE(log.Contains("Unable to find Joystick!")) << "either way the player has its controls";
  }
  // The HUD choice is static and outlasts a run, so it is put back to headless for later tests in
  // this process.
  QV::GameModeSelector::SetHud(QV::GameModeSelector::EHud::Headless);
}

// The time limit of 300 s at 30 steps a second is 9000 frames. A summary that does not show 9000
// frames therefore proves that the run stopped when the fight was decided, not when time ran out.
TEST_F(HeadlessRunTest, ASkirmishStopsTheRunWhenOnePawnIsLeft) {
  qvapp::Options o;
  o.Seconds = 300.0;
  o.Step = 1.0f / 30.0f;
  o.Seed = 5;
  o.SeedGiven = true;
  o.Scene = "Skirmish";
  o.Opponents = 2;
  o.Player = "idle";
  o.Arena = "Arena_03";
  ASSERT_EQ(Run(o), 0) << err.str();
  EXPECT_TRUE(log.Contains("is the last one standing at ")) << "the result line is logged and printed";
  EXPECT_EQ(out.str().find(": 9000 frames"), std::string::npos) << "the run stopped when it was decided";
  EXPECT_EQ(log.Count("", engine::LogLevel::Error), 0);

  // The other options stay valid, so the arena name alone causes the refusal with code 2.
  o.Arena = "Arena_99";
  EXPECT_EQ(Run(o), 2);
  EXPECT_NE(err.str().find("no arena named 'Arena_99'"), std::string::npos) << err.str();
}

TEST_F(HeadlessRunTest, ShowcaseSceneBuildsAWholeMech) {
  qvapp::Options o;
  o.Seconds = 1.0;
  o.SeedGiven = true;
  o.Scene = qvapp::kShowcaseScene;
  ASSERT_EQ(Run(o), 0) << err.str();
  EXPECT_TRUE(log.Contains("Showcase: mech built"));
  // Checked apart from the "mech built" message, which by itself would not show that something
  // failed to load.
  EXPECT_FALSE(log.Contains("did not load"));
}

// Uses fresh options for each fault, so one refusal cannot hide another. A bad script or scene
// name gives code 2, a missing assets folder gives code 1.
TEST_F(HeadlessRunTest, BadScriptAndUnknownSceneAreErrors) {
  {
    std::ofstream script(dir / "bad.txt");
    script << "0 joystick 1\n";
  }
  qvapp::Options o;
  o.Script = (dir / "bad.txt").string();
  EXPECT_EQ(Run(o), 2);
  EXPECT_NE(err.str().find("bad input script"), std::string::npos);
  EXPECT_NE(err.str().find(":1:"), std::string::npos) << err.str();

  qvapp::Options a;
  a.AssetsDir = (dir / "missing").string();
  EXPECT_EQ(Run(a), 1);
  EXPECT_NE(err.str().find("no assets folder"), std::string::npos);

  qvapp::Options s;
  s.Seconds = 0.1;
  s.Scene = "Nowhere";
  EXPECT_EQ(Run(s), 2);
  EXPECT_NE(err.str().find("no scene named 'Nowhere'"), std::string::npos);
}

}  // namespace

TEST(CommandLineTest, BattleRunOptions) {
  const auto plain = qvapp::ParseCommandLine({});
  ASSERT_TRUE(plain.Parsed);
  EXPECT_TRUE(plain.Parsed->Mode.empty()) << "no battle run unless asked for";
  EXPECT_EQ(plain.Parsed->HudPolicy, "decline");
  EXPECT_EQ(plain.Parsed->Player, "") << "a battle run plays idle unless asked";

  // "revive=ad" is stored as plain "ad": the part before the equals sign picks the field and only
  // the answer is kept.
  const auto run = qvapp::ParseCommandLine({"--mode", "arcade", "--stage=3", "--hud-policy", "revive=ad", "--player",
                                            "bot", "--leave-after", "4.5", "--battle-timeout=90"});
  ASSERT_TRUE(run.Parsed) << run.Error;
  EXPECT_EQ(run.Parsed->Mode, "arcade");
  EXPECT_EQ(run.Parsed->Stage, 3);
  EXPECT_EQ(run.Parsed->HudPolicy, "ad");
  EXPECT_EQ(run.Parsed->Player, "bot");
  EXPECT_DOUBLE_EQ(run.Parsed->LeaveAfter, 4.5);
  EXPECT_DOUBLE_EQ(run.Parsed->BattleTimeout, 90.0);
  EXPECT_EQ(qvapp::ParseCommandLine({"--hud-policy", "pay"}).Parsed->HudPolicy, "pay") << "the short form";
  // The option may be given twice, once per question. Each use sets its own field, so the second
  // must not reset the supply answer to its default.
  const auto both = qvapp::ParseCommandLine({"--hud-policy", "supply=buy", "--hud-policy", "revive=pay"});
  ASSERT_TRUE(both.Parsed) << both.Error;
  EXPECT_EQ(both.Parsed->SupplyPolicy, "buy");
  EXPECT_EQ(both.Parsed->HudPolicy, "pay") << "the supply answer leaves the revive answer alone";
  EXPECT_EQ(plain.Parsed->SupplyPolicy, "decline");
  EXPECT_EQ(plain.Parsed->Simulate, 0) << "no balance run unless asked for";
  EXPECT_EQ(qvapp::ParseCommandLine({"--simulate", "20"}).Parsed->Simulate, 20);
  EXPECT_EQ(qvapp::ParseCommandLine({"--mode", "boss"}).Parsed->Mode, "boss") << "the boss duel";
  EXPECT_EQ(plain.Parsed->Hud, "") << "the battle screen follows the run unless asked";
  EXPECT_EQ(qvapp::ParseCommandLine({"--hud", "real"}).Parsed->Hud, "real");
  EXPECT_EQ(qvapp::ParseCommandLine({"--hud=headless"}).Parsed->Hud, "headless");
  EXPECT_NE(qvapp::UsageText().find("--hud H"), std::string::npos);

  // These options answer a missing value with the same "takes" text as a wrong one, unlike
  // "--seconds", which says it needs a value. "supply=pay" fails because pay answers the revive
  // question only, and "inf" fails although it reads as a number.
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } bad[] = {
      {{"--mode", "duel"}, "--mode takes quick, arcade or boss"},
      {{"--mode"}, "--mode takes quick, arcade or boss"},
      {{"--stage", "0"}, "--stage takes"},
      {{"--stage", "x"}, "--stage takes"},
      {{"--hud-policy", "revive=maybe"}, "--hud-policy takes"},
      {{"--hud-policy", "skip=pay"}, "--hud-policy takes"},
      {{"--hud-policy", "supply=pay"}, "--hud-policy takes supply=decline or supply=buy"},
      {{"--player", "human"}, "--player takes idle or bot"},
      {{"--leave-after", "0"}, "--leave-after takes"},
      {{"--battle-timeout", "inf"}, "--battle-timeout takes"},
      {{"--simulate", "0"}, "--simulate takes"},
      {{"--simulate", "10001"}, "--simulate takes"},
      {{"--simulate", "many"}, "--simulate takes"},
      {{"--simulate"}, "--simulate takes"},
      {{"--hud", "fancy"}, "--hud takes real or headless"},
      {{"--hud"}, "--hud takes real or headless"},
  };
  for (const auto& c : bad) {
    const auto r = qvapp::ParseCommandLine(c.args);
    EXPECT_FALSE(r.Parsed) << c.args[0];
    EXPECT_NE(r.Error.find(c.reason), std::string::npos) << r.Error;
  }
}

// Plays the same battle twice and compares the full result lines, so the hash and the exact
// duration must match, not just the outcome.
TEST_F(HeadlessRunTest, ABattleRunOfASceneOnItsOwnEndsWithOneResultLineAndTheSameForTheSameSeed) {
  qvapp::Options o;
  o.Seed = 4;
  o.SeedGiven = true;
  o.Scene = "Arena_03";
  o.Mode = "quick";
  o.LeaveAfter = 2.0;
  o.BattleTimeout = 60.0;
  std::string lines[2];
  for (std::string& line : lines) {
    // Both rounds must start from a fresh profile; progress saved by the first could otherwise
    // change the second.
    std::filesystem::remove_all(dir / "data");
    ASSERT_EQ(Run(o), 0) << err.str();
    const std::string text = out.str();
    const size_t at = text.find("quorvel: battle QUICK_MATCH LOSE place 100 kills 0 duration 2.");
    ASSERT_NE(at, std::string::npos) << text;
    // Cuts out the result line alone, from its start to the line break, so later output such as
    // the rising run count stays out of the comparison.
    line = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(line.find(" hash "), std::string::npos) << line;
  }
  EXPECT_EQ(lines[0], lines[1]);
}

// LeaveAfter is not set, so nothing ends the battle before the 10 s limit. The run then returns
// the watchdog's own code, explains itself on err and prints no result line.
TEST_F(HeadlessRunTest, ABattleThatDoesNotEndFailsTheRunWithTheWatchdog) {
  qvapp::Options o;
  o.Seed = 4;
  o.SeedGiven = true;
  o.Scene = "Arena_01";
  o.Mode = "quick";
  o.BattleTimeout = 10.0;
  EXPECT_EQ(Run(o), qvapp::BattleRun::kWatchdog);
  EXPECT_NE(err.str().find("watchdog: the battle did not end within 10 s"), std::string::npos) << err.str();
  EXPECT_EQ(out.str().find("quorvel: battle "), std::string::npos);
}
