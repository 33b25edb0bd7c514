/*
 * Reads regular files up to a cap and cleans up temporary files left by interrupted saves. Both
 * public readers go through Read, which opens the path, checks what the open descriptor refers to,
 * then reads in chunks; failures come back as a status and a text. The temporary names carry a
 * process id, which the clean-up parses back to tell an abandoned file from one a running process
 * may still be writing.
 */
#include "engine/platform/FileRead.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>
#include <system_error>

namespace engine {
namespace {

std::string ErrorText(int error) { return std::generic_category().message(error); }

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

// Owns the descriptor so that every early return in Read closes it; copying is deleted because two
// owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

FileReadResult Read(const std::filesystem::path& path, std::size_t maxBytes, bool prefixOnly) {
  FileReadResult result;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer; O_NOCTTY: a
  // terminal must never become ours. Both are harmless for a regular file.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    const int error = errno;
    // ENOTDIR means a parent in the path is not a folder, so nothing can exist there either.
    result.Status = error == ENOENT || error == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Failed;
    result.Error = error == ENOENT || error == ENOTDIR ? "does not exist" : "cannot be opened (" + ErrorText(error) + ")";
    return result;
  }
  struct stat info {};
  // Examines the open descriptor rather than the path, so the file checked is the file read even
  // if the path is replaced meanwhile.
  if (::fstat(fd.Get(), &info) != 0) {
    result.Error = "cannot be examined (" + ErrorText(errno) + ")";
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.Status = FileReadStatus::NotRegular;
    result.Error = KindOf(info.st_mode);
    return result;
  }
  const auto tooLarge = [&] {
    result.Status = FileReadStatus::TooLarge;
    result.Error = "is larger than " + std::to_string(maxBytes) + " bytes";
    result.Bytes.clear();
    result.Bytes.shrink_to_fit();
    return result;
  };
  if (!prefixOnly && info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
  // Reads one byte past the cap so a file that grew since fstat is noticed.
  const std::size_t limit = prefixOnly ? maxBytes : maxBytes + 1;
  try {
    // The reported size only sizes the reservation; the loop reads until end of file or the limit,
    // so a wrong or zero size does no harm.
    std::size_t expected = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    result.Bytes.reserve(expected < limit ? expected : limit);
    char buffer[16384];
    while (result.Bytes.size() < limit) {
      // Never asks beyond the limit: with a limit of 20000 the largest requests are 16384 and then
      // 3616 bytes.
      const std::size_t want = std::min(sizeof buffer, limit - result.Bytes.size());
      const ssize_t count = ::read(fd.Get(), buffer, want);
      if (count == 0) break;
      if (count < 0) {
        if (errno == EINTR) continue;
        result.Error = "cannot be read (" + ErrorText(errno) + ")";
        result.Bytes.clear();
        return result;
      }
      result.Bytes.append(buffer, static_cast<std::size_t>(count));
    }
  } catch (const std::bad_alloc&) {
    result.Error = "cannot be read (out of memory)";
    result.Bytes.clear();
    return result;
  }
  // Reached with the extra byte read, which proves the file is longer than the cap; a file of
  // exactly maxBytes passes.
  if (!prefixOnly && result.Bytes.size() > maxBytes) return tooLarge();
  result.Status = FileReadStatus::Ok;
  return result;
}

bool ProcessIsAlive(long pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  // Signal 0 delivers nothing and only tests that the process exists; EPERM means it exists but
  // may not be signalled by us.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::filesystem::path TempPathFor(const std::filesystem::path& file) {
  std::filesystem::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid());
  return temp;
}

void RemoveStaleTemps(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::path legacy = file;
  legacy += ".tmp";
  fs::remove(legacy, ignored);
  const std::string prefix = file.filename().string() + ".tmp-";
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Allows one to nine characters after the prefix, so std::stol below cannot overflow:
    // 999999999 fits even a 32-bit long.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    const std::string digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    const long pid = std::stol(digits);
    // A file with our own id counts as a leftover, so call this before this process starts writing
    // its temporary, not during a save.
    if (pid == static_cast<long>(::getpid()) || !ProcessIsAlive(pid)) fs::remove(it->path(), ignored);
  }
}

FileReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  return Read(path, maxBytes, false);
}

FileReadResult ReadRegularFilePrefix(const std::filesystem::path& path, std::size_t maxBytes) {
  return Read(path, maxBytes, true);
}

}  // namespace engine
