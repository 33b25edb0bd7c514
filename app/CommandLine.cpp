/*
 * Turns the argument strings into one Options value, or into an error text at the first argument
 * it cannot accept. A single pass matches each option by name, fetches its value through a shared
 * helper, checks range or spelling and stores the result. Two strict number readers stand behind
 * the numeric options. Names of scenes and arenas and the paths are only checked for being
 * present; whether they exist is found out later, by the run itself. The usage text is kept by
 * hand beside the parser.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qvapp {
namespace {

// The whole text must be a number: "1.5" passes, while "1.5s", " 1.5" and "" fail. from_chars also
// reads "inf" and "nan", which the isfinite test turns away, so the range checks of the callers
// compare finite values only. With trailing characters `out` is already overwritten when this
// returns false, so use it only after true.
bool ParseDouble(const std::string& text, double& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && std::isfinite(out);
}

// For an unsigned type from_chars takes no minus sign, so "-1" fails instead of wrapping round.
// 4294967296 is one above the top and fails as out of range.
bool ParseUint32(const std::string& text, uint32_t& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && !text.empty();
}

}  // namespace

// A repeated option overwrites the earlier one. `--help` only sets its flag and parsing goes on,
// so a bad option after it still gives an error.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  Options o;
  // A failure hands back no Options at all, so values stored before the bad argument never reach
  // the caller.
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string name = arg;
    std::optional<std::string> inlineValue;
    // The split is at the first '=', so "--hud-policy=revive=pay" gives the name "--hud-policy"
    // and the value "revive=pay". Without the leading dashes the argument stays whole.
    if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    // Prefers the text after '='; otherwise it takes the next argument and moves `i` past it, so
    // that the loop does not read it as an option. Call it at most once per option, or a second
    // argument is swallowed.
    auto value = [&](std::string& out) -> bool {
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (name == "--help" || name == "-h") {
      o.Help = true;
    } else if (name == "--headless") {
      o.Headless = true;
    } else if (name == "--seconds") {
      double s = 0;
      if (!value(v)) return fail("--seconds needs a value");
      if (!ParseDouble(v, s) || s <= 0.0 || s > 86400.0) {
        return fail("--seconds takes a number of seconds above 0 and at most 86400, not '" + v + "'");
      }
      o.Seconds = s;
      // RunHeadless needs to tell a given 10 from the default 10: without this flag a battle run
      // lasts its timeout plus one second instead.
      o.SecondsGiven = true;
    } else if (name == "--seed") {
      if (!value(v)) return fail("--seed needs a value");
      if (!ParseUint32(v, o.Seed)) return fail("--seed takes a whole number from 0 to 4294967295, not '" + v + "'");
      o.SeedGiven = true;
    } else if (name == "--step") {
      double s = 0;
      if (!value(v)) return fail("--step needs a value");
      // The run length is divided by the step to get the frame count, so the step must stay well
      // above zero.
      if (!ParseDouble(v, s) || s < 0.001 || s > 0.25) {
        return fail("--step takes a frame length in seconds from 0.001 to 0.25, not '" + v + "'");
      }
      o.Step = static_cast<float>(s);
    } else if (name == "--data-dir") {
      // "--data-dir=" does supply a value, an empty one. It is refused because an empty field
      // means the default folder.
      if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
      o.DataDir = v;
    } else if (name == "--script") {
      if (!value(v) || v.empty()) return fail("--script needs a file");
      o.Script = v;
    } else if (name == "--assets") {
      if (!value(v) || v.empty()) return fail("--assets needs a folder");
      o.AssetsDir = v;
    } else if (name == "--report") {
      if (!value(v) || v.empty()) return fail("--report needs a file");
      o.Report = v;
    } else if (name == "--scene") {
      if (!value(v) || v.empty()) return fail("--scene needs a scene name");
      o.Scene = v;
    } else if (name == "--bot") {
      o.Bot = true;
    } else if (name == "--opponents") {
      uint32_t n = 0;
      if (!value(v)) return fail("--opponents needs a value");
      if (!ParseUint32(v, n) || n < 1 || n > 15) {
        return fail("--opponents takes a number from 1 to 15, not '" + v + "'");
      }
      o.Opponents = static_cast<int>(n);
    } else if (name == "--player") {
      if (!value(v)) return fail("--player needs a value");
      // An unset player stays empty, which a balance run treats as the bot and a battle run as
      // idle.
      if (v != "bot" && v != "idle") return fail("--player takes idle or bot, not '" + v + "'");
      o.Player = v;
    } else if (name == "--arena") {
      if (!value(v) || v.empty()) return fail("--arena needs an arena name");
      o.Arena = v;
    } else if (name == "--mode") {
      if (!value(v) || (v != "quick" && v != "arcade" && v != "boss")) return fail("--mode takes quick, arcade or boss");
      o.Mode = v;
    } else if (name == "--stage") {
      uint32_t stage = 0;
      if (!value(v) || !ParseUint32(v, stage) || stage < 1 || stage > 1000) {
        return fail("--stage takes a stage number from 1 to 1000");
      }
      // Stages count from 1 here, while the stored arcade position counts from 0: stage 3 becomes
      // CombatIndex 2 in BattleRun::Begin.
      o.Stage = static_cast<int>(stage);
    } else if (name == "--hud-policy") {
      if (!value(v)) return fail("--hud-policy needs a value");
      // One option feeds two settings, so give it twice to set both. The supply form is tested
      // first and skips the rest, since the code below would refuse it as a revive answer.
      if (v.rfind("supply=", 0) == 0) {
        const std::string supply = v.substr(7);
        if (supply != "decline" && supply != "buy") {
          return fail("--hud-policy takes supply=decline or supply=buy, not '" + v + "'");
        }
        o.SupplyPolicy = supply;
        continue;
      }
      // The prefix is optional: "pay" and "revive=pay" store the same policy.
      const std::string policy = v.rfind("revive=", 0) == 0 ? v.substr(7) : v;
      if (policy != "decline" && policy != "pay" && policy != "ad") {
        return fail("--hud-policy takes revive=decline, revive=pay or revive=ad, not '" + v + "'");
      }
      o.HudPolicy = policy;
    } else if (name == "--hud") {
      if (!value(v) || (v != "real" && v != "headless")) return fail("--hud takes real or headless");
      o.Hud = v;
    } else if (name == "--leave-after") {
      double s = 0;
      // Zero is refused because a LeaveAfter of 0 means never leaving early.
      if (!value(v) || !ParseDouble(v, s) || s <= 0.0 || s > 86400.0) {
        return fail("--leave-after takes battle seconds above 0 and at most 86400");
      }
      o.LeaveAfter = s;
    } else if (name == "--battle-timeout") {
      double s = 0;
      if (!value(v) || !ParseDouble(v, s) || s <= 0.0 || s > 86400.0) {
        return fail("--battle-timeout takes seconds above 0 and at most 86400");
      }
      // RunHeadless plays one second beyond this, 601 s for the default 600, so the watchdog fires
      // before the frames run out.
      o.BattleTimeout = s;
    } else if (name == "--simulate") {
      uint32_t n = 0;
      if (!value(v) || !ParseUint32(v, n) || n < 1 || n > 10000) {
        return fail("--simulate takes a number of battles from 1 to 10000");
      }
      // That `--mode` is also present is checked in RunBalance, so the two may come in either
      // order.
      o.Simulate = static_cast<int>(n);
    } else if (name == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a file");
      o.Screenshot = v;
    } else {
      return fail("unknown option '" + arg + "'");
    }
  }
  // Checked after the loop, when both options are known whatever their order.
  if (o.Headless && !o.Screenshot.empty()) return fail("--screenshot needs a window run, not --headless");
  return ParseResult{o, {}};
}

// The defaults and limits quoted here repeat the initialisers in Options and the checks above,
// such as 600 for BattleTimeout; change them together.
std::string UsageText() {
  return "usage: quorvel [--headless] [--seconds S] [--seed N] [--step S] [--data-dir DIR] [--script FILE]\n"
         "               [--scene NAME] [--assets DIR] [--screenshot FILE] [--report FILE] [--bot]\n"
         "               [--mode quick|arcade|boss] [--stage N] [--hud-policy revive=decline|pay|ad]\n"
         "               [--hud-policy supply=decline|buy] [--player idle|bot] [--leave-after S]\n"
         "               [--battle-timeout S] [--simulate N] [--hud real|headless]\n"
         "               [--opponents K] [--arena NAME] [--help]\n"
         "  --headless      run without a window (also where no window can open)\n"
         "  --seconds S     how long a run lasts (headless default 10; a window stays until closed)\n"
         "  --seed N        seed of the random source (default: from the clock)\n"
         "  --step S        fixed frame length in seconds (default 1/60)\n"
         "  --data-dir DIR  where preferences are kept (default: $XDG_DATA_HOME/quorvel-keep)\n"
         "  --script FILE   scripted input to play (see engine/input/README.md)\n"
         "  --scene NAME    scene to start in instead of the first one\n"
         "  --assets DIR    the game's data folder (default: the source tree's assets/)\n"
         "  --screenshot F  write a window run's last frame to F as PNG\n"
         "  --report FILE   at the end of the run, write the scene, shown panels, inventory, box\n"
         "                  slots, tasks and stored records there as JSON\n"
         "  --bot           the player bot plays the human's pawn in battle (CombatLab, arenas)\n"
         "  --opponents K   the Skirmish scene's opponents, 1 to 15 (default 3)\n"
         "  --arena NAME    the Skirmish scene's arena (default Arena_01)\n"

         "  --mode M        a battle run: play the first battle of mode M (quick, arcade or boss) to its\n"
         "                  end and back, then print a result line (mode, result, place, kills,\n"
         "                  duration, reward, hash of the stored records and the result)\n"
         "  --stage N       the arcade stage of a battle run (default 1)\n"
         "  --hud-policy P  how the revive offer is answered: revive=decline (default), pay, ad;\n"
         "                  and the supply point's offers: supply=decline (default), buy\n"
         "  --player P      who plays your pawn: bot or idle (stands still); a battle run's default\n"
         "                  is idle, the Skirmish scene's bot\n"
         "  --leave-after S leave the battle through the settings exit after S battle seconds\n"
         "  --battle-timeout S  fail a battle run whose battle has not ended after S seconds (600)\n"
         "  --hud H         the battle screen: real (the HUD, tapped by path) or headless (stand-ins\n"
         "                  answering by --hud-policy); default real in a window, headless otherwise\n"
         "  --simulate N    a balance run: N seeded battles of --mode back to back (seeds from --seed on;\n"
         "                  an arcade battle is one stage, the first or --stage), then the win rate,\n"
         "                  mean duration, mean performance and a result hash\n";
}

}  // namespace qvapp
