#pragma once
// Small file and resource helpers: packaged text resources (under the resources folder, "assets"
// until set), files in a folder, and objects as JSON files. Nothing throws; a missing file reads
// as nullopt and a failure to write or parse is logged with the path.
//
// Left out on purpose: the platform's object-to-bytes serialisation (LoadObjectFromResourcesData,
// ToByteArray, FromByteArray, SaveObjectToResourceFolder). Nothing uses it, and reading objects
// from untrusted bytes that way is unsafe.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"

namespace HBPlugin {

class SaveLoadData {
 public:
  SaveLoadData() = delete;

  /// Where packaged resources are found.
  static void SetResourcesRoot(std::filesystem::path root);
  static const std::filesystem::path& ResourcesRoot();

  /// The text of the packaged resource Name: the file <root>/Name, or Name with ".txt", ".json"
  /// or ".bytes" added, or, for a Name without "/", the one file of that name (minus extension)
  /// anywhere under the root. nullopt when there is none, when two files match (an error naming
  /// both), or for an absolute name or one with a ".." part.
  static std::optional<std::string> LoadTextFileFromRes(std::string_view Name);
  /// That text read as JSON into T (leniently); nullopt when it is missing or empty, and nullopt
  /// with an error naming the resource when it is not JSON for T.
  template <class T>
  static std::optional<T> LoadObjectFromJSONRes(std::string_view Name);
  /// The bytes of the packaged resource Name, found as above.
  static std::optional<std::vector<uint8_t>> LoadBytesFromResourcesData(std::string_view Name);

  /// Creates Folder when missing and writes Data to Folder/FileName+Extension through a
  /// temporary file, forced to the disk, renamed over the old one. False (logged) on failure.
  static bool SaveBytesToFile(std::string_view FileName, const std::filesystem::path& Folder,
                              const std::vector<uint8_t>& Data, std::string_view Extension);
  /// nullopt when the file does not exist or cannot be read.
  static std::optional<std::vector<uint8_t>> LoadBytesFromFile(std::string_view FileName,
                                                               const std::filesystem::path& Folder,
                                                               std::string_view Extension);
  /// The file's lines joined with no separator (line breaks dropped); nullopt when unreadable.
  static std::optional<std::string> LoadTextFile(const std::filesystem::path& Path);

  /// Writes the object's JSON to Folder/FileName.json.
  template <class T>
  static bool SaveAsJSON(const T& object, const std::filesystem::path& Folder, std::string_view FileName);
  /// Every ".json" file of Folder read as T, in file-name order; unreadable ones are logged and
  /// skipped.
  template <class T>
  static std::vector<T> LoadObjects(const std::filesystem::path& Folder);
  template <class T>
  static std::optional<T> LoadObjectFromFile(const std::filesystem::path& Path);

  /// The folder for saved configuration: the data folder + "/v" + version + "/", fixed on first
  /// use unless set.
  static const std::string& SaveConfigPath();
  static void SetSaveConfigPath(std::string path);
  /// The version text used by SaveConfigPath ("0.1.0" until set).
  static void SetApplicationVersion(std::string version);

 private:
  /// Logs and gives false when `text` is not JSON for T.
  template <class T>
  static bool ParseLogged(std::string_view text, std::string_view where, T& out);
  /// ".json" files of a folder, sorted.
  static std::vector<std::filesystem::path> JsonFilesIn(const std::filesystem::path& Folder);
};

template <class T>
bool SaveLoadData::ParseLogged(std::string_view text, std::string_view where, T& out) {
  engine::JsonReadReport report;
  std::string error;
  if (!engine::FromJsonText(text, out, &report, &error)) {
    engine::Log::Error("SaveLoadData: '" + std::string(where) + "' is not JSON for the object" +
                       (error.empty() ? std::string() : ": " + error));
    return false;
  }
  if (!report.Invalid.empty()) {
    engine::Log::Warning("SaveLoadData: '" + std::string(where) +
                         "' has unusable fields kept at defaults: " + report.Summary());
  }
  return true;
}

template <class T>
std::optional<T> SaveLoadData::LoadObjectFromJSONRes(std::string_view Name) {
  const std::optional<std::string> text = LoadTextFileFromRes(Name);
  if (!text || text->empty()) return std::nullopt;
  T value{};
  if (!ParseLogged(*text, Name, value)) return std::nullopt;
  return value;
}

template <class T>
bool SaveLoadData::SaveAsJSON(const T& object, const std::filesystem::path& Folder, std::string_view FileName) {
  const std::string text = engine::ToJsonText(object);
  return SaveBytesToFile(FileName, Folder, std::vector<uint8_t>(text.begin(), text.end()), ".json");
}

template <class T>
std::optional<T> SaveLoadData::LoadObjectFromFile(const std::filesystem::path& Path) {
  const auto bytes = LoadBytesFromFile(Path.filename().string(), Path.parent_path(), "");
  if (!bytes) return std::nullopt;
  T value{};
  if (!ParseLogged(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), Path.string(),
                   value)) {
    return std::nullopt;
  }
  return value;
}

template <class T>
std::vector<T> SaveLoadData::LoadObjects(const std::filesystem::path& Folder) {
  std::vector<T> objects;
  for (const auto& path : JsonFilesIn(Folder)) {
    if (auto value = LoadObjectFromFile<T>(path)) objects.push_back(std::move(*value));
  }
  return objects;
}

}  // namespace HBPlugin
