#include "engine/platform/UrlOpener.h"

#include <cerrno>
#include <thread>
#include <utility>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace engine {

DesktopUrlOpener::DesktopUrlOpener() : DesktopUrlOpener(SpawnDetached) {}

DesktopUrlOpener::DesktopUrlOpener(SpawnFunction spawn, std::string program)
    : program_(std::move(program)), spawn_(std::move(spawn)) {}

bool DesktopUrlOpener::IsAcceptableAddress(std::string_view url) {
  if (url.empty() || url.front() == '-') {
    return false;
  }
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    if (byte < 0x20 || byte == 0x7F) {
      return false;
    }
    // U+0080..U+009F in UTF-8: C2 80..C2 9F.
    if (byte == 0xC2 && i + 1 < url.size()) {
      const auto next = static_cast<unsigned char>(url[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        return false;
      }
    }
  }
  return true;
}

bool DesktopUrlOpener::Open(const std::string& url) {
  if (!IsAcceptableAddress(url) || program_.empty() || !spawn_) {
    return false;
  }
  return spawn_({program_, url}) == 0;
}

int DesktopUrlOpener::SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) {
    return EINVAL;
  }
  // posix_spawnp wants mutable C strings; copies keep the caller's strings untouched.
  std::vector<std::string> storage(argv);
  std::vector<char*> arguments;
  arguments.reserve(storage.size() + 1);
  for (std::string& argument : storage) {
    arguments.push_back(argument.data());
  }
  arguments.push_back(nullptr);

  pid_t child = 0;
  // glibc reports a failed exec (program not found, not executable) through this result.
  const int result = posix_spawnp(&child, arguments.front(), nullptr, nullptr, arguments.data(), environ);
  if (result != 0) {
    return result;
  }
  // Openers may stay alive as long as the page they started; waiting on a detached thread
  // keeps the caller's frame from stalling and still collects the exit status.
  try {
    std::thread([child]() {
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // No thread to spare: the child still runs and is reaped when this process ends.
  }
  return 0;
}

bool RecordingUrlOpener::Open(const std::string& url) {
  opened_.push_back(url);
  return result_;
}

const std::vector<std::string>& RecordingUrlOpener::OpenedUrls() const { return opened_; }

void RecordingUrlOpener::Clear() { opened_.clear(); }

void RecordingUrlOpener::SetResult(bool result) { result_ = result; }

}  // namespace engine
