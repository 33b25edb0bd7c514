#pragma once
// Runs the frame loop without a window for a fixed time at a fixed step, playing scripted input.

#include <iosfwd>
#include <string>

#include "app/CommandLine.h"

namespace qvapp {

/// Runs the program as the options say; the one-line summary goes to `out`, errors to `err`.
/// Returns the process exit code.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace qvapp
