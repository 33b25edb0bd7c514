#pragma once
// Where the game keeps its files (preferences, analytics, notification schedule), following the
// XDG base directories:
//   1. the --data-dir option, when given;
//   2. $XDG_DATA_HOME/quorvel-keep, when that variable holds an absolute path;
//   3. $HOME/.local/share/quorvel-keep.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct DataDirResult {
  bool Ok = false;
  /// Absolute; set whenever a folder was chosen, even if creating it failed.
  std::filesystem::path Path;
  /// Why there is no usable folder, when !Ok.
  std::string Error;
};

class DataDir {
 public:
  DataDir() = delete;

  static constexpr const char* kAppFolder = "quorvel-keep";

  /// Reads an environment variable; nullopt when it is not set.
  using Environment = std::function<std::optional<std::string>(const char* name)>;
  /// The real process environment.
  static Environment ProcessEnvironment();

  /// The folder by the rules above, made absolute; nullopt when no rule applies (no --data-dir
  /// and no usable HOME). Touches nothing on disk.
  static std::optional<std::filesystem::path> Locate(std::string_view overridePath, const Environment& environment);
  /// Locates the folder and creates it with its parents; fails when it cannot be created or
  /// exists as something other than a folder.
  static DataDirResult Resolve(std::string_view overridePath, const Environment& environment);
  /// The same with the process environment.
  static DataDirResult Resolve(std::string_view overridePath = {});
};

}  // namespace engine
