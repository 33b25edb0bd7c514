#pragma once
// Reading a whole file the program did not write itself, safely: the path must name a regular
// file (a folder, a FIFO, a device or a socket is refused without blocking, even behind a link),
// and it is never read past a cap, so a file that grows while it is read, or a link to an endless
// device, cannot exhaust memory. Never throws.

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

enum class FileReadStatus {
  Ok,
  /// Nothing at the path.
  Missing,
  /// Something other than a regular file (folder, FIFO, device, socket).
  NotRegular,
  /// Larger than the cap.
  TooLarge,
  /// Could not be opened or read (permissions, I/O error).
  Failed,
};

struct FileReadResult {
  FileReadStatus Status = FileReadStatus::Failed;
  std::string Bytes;
  /// What went wrong, in words fit for a log line ("is a directory, not a file"); empty when Ok.
  std::string Error;

  bool Ok() const { return Status == FileReadStatus::Ok; }
};

/// Caps of the program's readers, far above any file of ours.
inline constexpr std::size_t kMaxConfigFileBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxScriptFileBytes = std::size_t{16} << 20;

/// The whole file, when it is a regular file of at most `maxBytes` bytes.
FileReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);
/// At most the first `maxBytes` bytes of a regular file; a longer file is not an error.
FileReadResult ReadRegularFilePrefix(const std::filesystem::path& path, std::size_t maxBytes);

/// Where this process writes a new version of `file` before renaming it into place:
/// "<file>.tmp-<process id>", so two processes never write the same temporary file.
std::filesystem::path TempPathFor(const std::filesystem::path& file);
/// Removes what interrupted saves of `file` left: "<file>.tmp" (older versions) and
/// "<file>.tmp-<id>" of this process or of processes no longer running. Another live process's
/// save in progress is left alone.
void RemoveStaleTemps(const std::filesystem::path& file);

}  // namespace engine
