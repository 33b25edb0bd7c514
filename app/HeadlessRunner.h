#pragma once
// Runs the frame loop without a window for a fixed time at a fixed step, playing scripted input.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include "app/CommandLine.h"

namespace qvapp {

/// Runs the program as the options say; the one-line summary goes to `out`, errors to `err`.
/// Returns the process exit code.
int RunHeadless(const Options& options, std::ostream& out, std::ostream& err);

/// Writes `text` to a temporary file beside `file`, flushes it to the disk and renames it over
/// `file`: a reader finds the old content or the new, never a part. False with `error` set (and
/// `file` untouched) when it cannot.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& error);

}  // namespace qvapp
