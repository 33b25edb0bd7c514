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
  // The "Skirmish" scene: how many opponents, who plays the human's pawn ("bot" or "idle"), and
  // in which arena.
  int Opponents = 3;
  std::string Player = "bot";
  std::string Arena = "Arena_01";
};

struct ParseResult {
  std::optional<Options> Parsed;
  std::string Error;  // set when Parsed is empty
};

/// Reads the arguments after the program name. Never throws; a bad option gives an error text.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace qvapp
