#pragma once
// The options of the `quorvel` executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvapp {

struct Options {
  bool Headless = false;  // a window run unless asked (or no window can open)
  double Seconds = 10.0;
  bool SecondsGiven = false;  // a window run without --seconds lasts until the window closes
  std::string Screenshot;     // a window run's last frame is written here as PNG
  uint32_t Seed = 0;
  bool SeedGiven = false;
  float Step = 1.0f / 60.0f;
  std::string DataDir;    // empty: the XDG data folder
  std::string Script;     // empty: no scripted input
  std::string Scene;      // empty: the game's first scene
  std::string AssetsDir;  // empty: the assets folder of the source tree
  std::string Report;     // empty: no report; else the JSON file written at the end of the run
  bool Bot = false;       // the player bot plays the human's pawn in battle
  bool Help = false;
  // Who plays the human's pawn: "bot" or "idle"; empty: the scene's default (a battle run: idle,
  // the Skirmish scene: bot). `--bot` is the same as "bot".
  std::string Player;
  // The "Skirmish" scene: how many opponents and in which arena.
  int Opponents = 3;
  std::string Arena = "Arena_01";
  // A battle run: play the first battle of this mode to its end ("quick", "arcade" or "boss"); empty: none.
  std::string Mode;
  int Stage = 1;            // the arcade stage a battle run asks for
  std::string SupplyPolicy = "decline";  // how it answers the supply point's offers: decline, buy
  // The battle screen: "real" (the HUD) or "headless" (the stand-ins); empty: real in a window run,
  // headless otherwise.
  std::string Hud;
  std::string HudPolicy = "decline";  // how the headless display answers the revive offer: decline, pay, ad
  double LeaveAfter = 0.0;  // above 0: leave through the settings exit this many battle seconds in
  double BattleTimeout = 600.0;  // a battle run fails when its battle has not ended after this long
  int Simulate = 0;  // above 0: a balance run of this many seeded battles of `Mode` in one process
};

struct ParseResult {
  std::optional<Options> Parsed;
  std::string Error;  // set when Parsed is empty
};

/// Reads the arguments after the program name. Never throws; a bad option gives an error text.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace qvapp
