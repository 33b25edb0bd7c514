/*
 * Finds packaged resources by loose name, reads and replaces files on disk, and works out the
 * folder for saved configuration. Resource reads go through FindResource, which turns a name into
 * a path, and then ReadBytes, which loads that path under a size limit. Saves go through a
 * temporary file that is synced, renamed over the target and followed by a sync of the folder. The
 * root, version and config path are process-wide state in function-local statics, so setting the
 * root affects later lookups, and setting the version discards a config path already in place.
 */
#include "framework/persistence/SaveLoadData.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/FileRead.h"
#include "engine/prefs/DataDir.h"

namespace HBPlugin {

namespace fs = std::filesystem;

namespace {

// The order is a priority: with both "a.txt" and "a.json" directly under the root, the name "a"
// gives "a.txt". The same list filters the recursive search, where order plays no part.
constexpr std::array<const char*, 3> kResourceExtensions = {".txt", ".json", ".bytes"};

// A function-local static is built on first call, so it is ready even when another static
// initialiser asks for it.
fs::path& Root() {
  static fs::path root = "assets";
  return root;
}

std::string& Version() {
  static std::string version = "0.1.0";
  return version;
}

// Empty means not worked out yet; SaveConfigPath fills it on demand.
std::optional<std::string>& ConfigPath() {
  static std::optional<std::string> path;
  return path;
}

// Compares whole path parts, so "a..b" passes while "a/../b" is refused.
bool IsSafeName(std::string_view name) {
  if (name.empty()) return false;
  const fs::path path{std::string(name)};
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
  return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

// The error_code overload keeps a failed lookup from throwing; it reads as false.
bool IsRegularFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& path) {
  const engine::FileReadResult read = engine::ReadRegularFile(path, engine::kMaxConfigFileBytes);
  if (!read.Ok()) {
    engine::Log::Error("SaveLoadData: could not read '" + path.string() + "': it " + read.Error);
    return std::nullopt;
  }
  return std::vector<uint8_t>(read.Bytes.begin(), read.Bytes.end());
}

/// The resource file for Name, by the rules in the header; an empty path when there is none.
fs::path FindResource(std::string_view name) {
  if (!IsSafeName(name)) {
    engine::Log::Error("SaveLoadData: refused resource name '" + std::string(name) + "'");
    return {};
  }
  const fs::path direct = Root() / std::string(name);
  if (IsRegularFile(direct)) return direct;
  for (const char* extension : kResourceExtensions) {
    fs::path withExtension = direct;
    // Appends to the full name instead of replacing an extension: "level.1" becomes "level.1.txt".
    withExtension += extension;
    if (IsRegularFile(withExtension)) return withExtension;
  }
  // A name with a slash already states its folder, so it is not searched for elsewhere.
  if (name.find('/') != std::string_view::npos) return {};
  std::vector<fs::path> matches;
  std::error_code error;
  for (fs::recursive_directory_iterator it(Root(), error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const fs::path& path = it->path();
    const std::string extension = path.extension().string();
    const bool known = std::any_of(kResourceExtensions.begin(), kResourceExtensions.end(),
                                   [&](const char* e) { return extension == e; });
    // The stem drops just the last extension, so "a.b.json" matches the name "a.b" and not "a".
    if (known && path.stem() == std::string(name)) matches.push_back(path);
  }
  if (matches.size() > 1) {
    engine::Log::Error("SaveLoadData: resource '" + std::string(name) + "' is ambiguous: '" + matches[0].string() +
                       "' and '" + matches[1].string() + "'");
    return {};
  }
  return matches.empty() ? fs::path() : matches.front();
}

// Writes every byte and forces them to the disk before the caller renames the file into place;
// a rename of unsynced data can leave an empty file after a power cut.
bool WriteDurably(const fs::path& path, const std::vector<uint8_t>& data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const uint8_t* next = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t count = ::write(fd, next, left);
    if (count < 0) {
      // An interrupted call wrote nothing, so the same bytes are tried again.
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    // One write may take fewer bytes than asked: 4 of 10 written leaves 6 for the next pass.
    next += count;
    left -= static_cast<size_t>(count);
  }
  const bool synced = ::fsync(fd) == 0;
  // The close comes first in the condition so the descriptor is released even when the sync
  // failed; either failure makes the result false.
  return ::close(fd) == 0 && synced;
}

// Syncing the folder makes the rename itself last through a power cut. It is best effort: a
// failure is not reported, as the new file is already in place.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void SaveLoadData::SetResourcesRoot(fs::path root) { Root() = std::move(root); }
const fs::path& SaveLoadData::ResourcesRoot() { return Root(); }

std::optional<std::string> SaveLoadData::LoadTextFileFromRes(std::string_view Name) {
  auto bytes = LoadBytesFromResourcesData(Name);
  if (!bytes) return std::nullopt;
  // Line breaks survive here, unlike in LoadTextFile.
  return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<uint8_t>> SaveLoadData::LoadBytesFromResourcesData(std::string_view Name) {
  const fs::path path = FindResource(Name);
  if (path.empty()) return std::nullopt;
  return ReadBytes(path);
}

bool SaveLoadData::SaveBytesToFile(std::string_view FileName, const fs::path& Folder, const std::vector<uint8_t>& Data,
                                   std::string_view Extension) {
  std::error_code error;
  fs::create_directories(Folder, error);
  if (error) {
    engine::Log::Error("SaveLoadData: could not create '" + Folder.string() + "': " + error.message());
    return false;
  }
  const fs::path target = Folder / (std::string(FileName) + std::string(Extension));
  const fs::path temporary = engine::TempPathFor(target);
  if (!WriteDurably(temporary, Data)) {
    engine::Log::Error("SaveLoadData: could not write '" + temporary.string() + "'");
    fs::remove(temporary, error);
    return false;
  }
  // A rename never leaves half a file behind, whatever happens during the write.
  fs::rename(temporary, target, error);
  if (error) {
    engine::Log::Error("SaveLoadData: could not replace '" + target.string() + "': " + error.message());
    fs::remove(temporary, error);
    return false;
  }
  SyncFolder(Folder);
  return true;
}

std::optional<std::vector<uint8_t>> SaveLoadData::LoadBytesFromFile(std::string_view FileName, const fs::path& Folder,
                                                                    std::string_view Extension) {
  const fs::path path = Folder / (std::string(FileName) + std::string(Extension));
  // Checked first so that a missing file gives nullopt without the error ReadBytes would log.
  if (!IsRegularFile(path)) return std::nullopt;
  return ReadBytes(path);
}

std::optional<std::string> SaveLoadData::LoadTextFile(const fs::path& Path) {
  const engine::FileReadResult read = engine::ReadRegularFile(Path, engine::kMaxConfigFileBytes);
  if (!read.Ok()) {
    if (read.Status != engine::FileReadStatus::Missing) {
      engine::Log::Error("SaveLoadData: could not read '" + Path.string() + "': it " + read.Error);
    }
    return std::nullopt;
  }
  std::string joined;
  joined.reserve(read.Bytes.size());
  // A view into the read result, consumed line by line: "a\r\nb\n" gives "ab".
  std::string_view rest = read.Bytes;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    joined += line;
    // The last line has no break. Without this exit, npos + 1 would wrap to 0, nothing would be
    // removed and the loop would never end.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return joined;
}

std::vector<fs::path> SaveLoadData::JsonFilesIn(const fs::path& Folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(Folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && it->path().extension() == ".json") files.push_back(it->path());
  }
  // Directory iteration has no defined order; sorting makes LoadObjects return the same sequence
  // on each run.
  std::sort(files.begin(), files.end());
  return files;
}

const std::string& SaveLoadData::SaveConfigPath() {
  std::optional<std::string>& path = ConfigPath();
  if (!path) {
    const auto dataDir = engine::DataDir::Locate({}, engine::DataDir::ProcessEnvironment());
    // Without a data folder the path is relative to the working directory, "./v0.1.0/" for the
    // default version.
    path = (dataDir ? dataDir->string() : std::string(".")) + "/v" + Version() + "/";
  }
  return *path;
}

// The text is kept as given; no version or closing slash is added.
void SaveLoadData::SetSaveConfigPath(std::string path) { ConfigPath() = std::move(path); }

void SaveLoadData::SetApplicationVersion(std::string version) {
  Version() = std::move(version);
  // The cached path contains the old version, so it must be rebuilt. This also drops a path given
  // to SetSaveConfigPath, so set the version before the path. References returned earlier by
  // SaveConfigPath become invalid.
  ConfigPath().reset();
}

}  // namespace HBPlugin
