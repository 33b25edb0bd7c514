#pragma once
// Opening a web address in the user's browser (or whatever the system has for its scheme).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;

  /// Hands the address to the system; false when it was refused or could not be handed over.
  /// True does not mean a page appeared, only that the opener was started.
  virtual bool Open(const std::string& url) = 0;
};

/// Starts the desktop's opener program with the address as its only argument: no shell ever
/// sees the address, so quotes, semicolons or `$(...)` in it are just characters.
class DesktopUrlOpener : public IUrlOpener {
 public:
  /// Starts argv[0] (looked up on PATH) with the given arguments and does not wait for it.
  /// Returns 0 on success or an errno value.
  using SpawnFunction = std::function<int(const std::vector<std::string>& argv)>;

  static constexpr const char* DefaultProgram = "xdg-open";

  /// Uses DefaultProgram and the real process spawner.
  DesktopUrlOpener();
  /// For tests (a fake spawner) and other desktops (another opener program).
  explicit DesktopUrlOpener(SpawnFunction spawn, std::string program = DefaultProgram);

  /// Refuses unacceptable addresses (see IsAcceptableAddress) without starting anything.
  bool Open(const std::string& url) override;

  /// False for an empty address, one with an ASCII or C1 control character (which includes
  /// line breaks and NUL), and one starting with '-', which the opener would take as an
  /// option.
  static bool IsAcceptableAddress(std::string_view url);

  /// The real spawner: posix_spawnp with the current environment. The child is reaped in the
  /// background so no zombie is left behind.
  static int SpawnDetached(const std::vector<std::string>& argv);

 private:
  std::string program_;
  SpawnFunction spawn_;
};

/// Test double: keeps every address it is asked to open and answers with a settable result.
/// It applies no checks of its own, so tests see exactly what callers passed.
class RecordingUrlOpener : public IUrlOpener {
 public:
  bool Open(const std::string& url) override;

  const std::vector<std::string>& OpenedUrls() const;
  void Clear();
  /// What Open returns from now on (true at construction).
  void SetResult(bool result);

 private:
  std::vector<std::string> opened_;
  bool result_ = true;
};

}  // namespace engine
