/*
 * Picks one absolute folder from an override or the environment, then makes sure it exists on
 * disk. Locate only computes the path, reading variables through the function it is given; Resolve
 * calls it first, then creates the folder and sets Ok only after the last check passes.
 */
#include "engine/prefs/DataDir.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;
namespace {

// A relative path is resolved against the current directory. Normalizing is purely textual, so
// "/a/link/../b" becomes "/a/b" even if link points elsewhere.
std::optional<fs::path> Absolute(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) return std::nullopt;
  return absolute.lexically_normal();
}

}  // namespace

DataDir::Environment DataDir::ProcessEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::optional<fs::path> DataDir::Locate(std::string_view overridePath, const Environment& environment) {
  // The override is used as given, without kAppFolder: "saves" run from /tmp yields /tmp/saves.
  if (!overridePath.empty()) return Absolute(fs::path(overridePath));
  // Calling an empty std::function would throw.
  if (!environment) return std::nullopt;
  // The XDG rules say a relative value is invalid and must be ignored, not resolved.
  if (const auto dataHome = environment("XDG_DATA_HOME"); dataHome && fs::path(*dataHome).is_absolute()) {
    return fs::path(*dataHome).lexically_normal() / kAppFolder;
  }
  const auto home = environment("HOME");
  if (!home || home->empty()) return std::nullopt;
  const auto absoluteHome = Absolute(fs::path(*home));
  if (!absoluteHome) return std::nullopt;
  return *absoluteHome / ".local" / "share" / kAppFolder;
}

DataDirResult DataDir::Resolve(std::string_view overridePath, const Environment& environment) {
  DataDirResult result;
  const auto located = Locate(overridePath, environment);
  if (!located) {
    result.Error = "no data folder: neither --data-dir, XDG_DATA_HOME nor HOME is set";
    return result;
  }
  result.Path = *located;
  std::error_code error;
  // Follows symlinks, so a link to a folder passes. A missing path is no failure here; creation
  // below resets the error.
  const fs::file_status status = fs::status(result.Path, error);
  if (fs::exists(status) && !fs::is_directory(status)) {
    result.Error = "data folder " + result.Path.string() + " exists but is not a folder";
    return result;
  }
  fs::create_directories(result.Path, error);
  // The return value can't be tested instead: it is also false when the folder already existed.
  if (error) {
    result.Error = "cannot create data folder " + result.Path.string() + ": " + error.message();
    return result;
  }
  if (!fs::is_directory(result.Path, error)) {
    result.Error = "data folder " + result.Path.string() + " exists but is not a folder";
    return result;
  }
  result.Ok = true;
  return result;
}

DataDirResult DataDir::Resolve(std::string_view overridePath) { return Resolve(overridePath, ProcessEnvironment()); }

}  // namespace engine
