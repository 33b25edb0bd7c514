#pragma once
// Runs a run's frames in a window (the desktop back end): the way a player runs the game.

#include <iosfwd>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"

namespace qvapp {

/// The frame loop of a window run for these options: a window of 1280 x 720, frames at the fixed
/// step shown 60 a second until the window closes (or, with --seconds, for as many frames as a
/// headless run would step), the last frame written to --screenshot. Where no window can open it
/// says so in the log and the run goes on headless. Errors go to `err`.
FrameLoop WindowLoop(const Options& options, std::ostream& err);

}  // namespace qvapp
