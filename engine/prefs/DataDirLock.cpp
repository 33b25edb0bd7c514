#include "engine/prefs/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {
namespace {

std::string ErrorText(int error) { return std::generic_category().message(error); }

// The holder's id as it wrote it; empty when the file holds none.
std::string HolderOf(int fd) {
  char buffer[32] = {};
  const ssize_t count = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (count <= 0) return {};
  std::string text(buffer, static_cast<size_t>(count));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char c : text) {
    if (c < '0' || c > '9') return {};
  }
  return text;
}

}  // namespace

std::unique_ptr<DataDirLock> DataDirLock::Acquire(const std::filesystem::path& folder, std::string& error) {
  const std::filesystem::path file = folder / kFileName;
  // O_NONBLOCK and the check below: something other than a file in its place must not hang us.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create the lock file " + file.string() + " (" + ErrorText(errno) + ")";
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = "the lock file " + file.string() + " is not a regular file";
    return nullptr;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int lockError = errno;
    if (lockError != EWOULDBLOCK) {
      // A file system without locks (some network mounts) must not keep the game from running:
      // the run goes on unguarded and the caller is told why.
      error = "cannot lock " + file.string() + " (" + ErrorText(lockError) +
              "); running without the one-instance guard";
      return std::unique_ptr<DataDirLock>(new DataDirLock(fd, file));
    }
    const std::string holder = HolderOf(fd);
    ::close(fd);
    error = "another instance" + (holder.empty() ? std::string() : " (process " + holder + ")") +
            " is already running on the data folder " + folder.string() +
            "; only one instance may use a data folder at a time";
    return nullptr;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    // Only for the message a second instance gives; the lock holds without it.
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return std::unique_ptr<DataDirLock>(new DataDirLock(fd, file));
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
