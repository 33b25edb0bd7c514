#pragma once
// Runs the frame loop without a window for a fixed time at a fixed step, playing scripted input.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "app/CommandLine.h"

namespace engine {
class World;
}

namespace qvapp {

/// Another way to run a run's frames (a window). `Ran` false: it could not, and the frames run
/// headless; a non-zero `ExitCode` is the run's exit code (a screenshot not written).
struct LoopResult {
  bool Ran = false;
  int ExitCode = 0;
};
using FrameLoop = std::function<LoopResult(engine::World& world, uint64_t frames)>;

/// Runs the program as the options say; the one-line summary goes to `out`, errors to `err`.
/// With `loop`, the frames run through it (unless it cannot), otherwise at the fixed step.
/// Returns the process exit code.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err, const FrameLoop& loop = {});

/// Writes `text` to a temporary file beside `file`, flushes it to the disk and renames it over
/// `file`: a reader finds the old content or the new, never a part. False with `error` set (and
/// `file` untouched) when it cannot.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& error);

}  // namespace qvapp
