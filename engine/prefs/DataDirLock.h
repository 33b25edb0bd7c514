#pragma once
// One running game per data folder. Two processes on one folder would each load the same
// preference file and each save over the other's progress; the second is refused instead.
//
// The lock is an advisory flock on "<folder>/quorvel.lock", held for the life of the object and
// released by the kernel when the process ends in any way (a kill included), so a crash never
// leaves a stale lock behind. The file holds the holder's process id, for the message.

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataDirLock {
 public:
  static constexpr const char* kFileName = "quorvel.lock";

  /// Takes the folder's lock without waiting. Null when another process holds it or the lock
  /// file cannot be made; `error` then says which, naming the folder (and the holder's process
  /// id when known). On a file system that cannot lock at all the object is returned unlocked,
  /// with `error` saying so, so that such a folder still works.
  static std::unique_ptr<DataDirLock> Acquire(const std::filesystem::path& folder, std::string& error);

  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  const std::filesystem::path& File() const { return file_; }

 private:
  DataDirLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}

  int fd_ = -1;
  std::filesystem::path file_;
};

}  // namespace engine
