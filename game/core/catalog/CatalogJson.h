#pragma once
// The shared reading rule of the game's catalogue assets, so every file fails and warns alike:
// - a file that is not an object, or a field present with an unusable value (wrong type, out of
//   range), rejects the whole file: the error names the field's path ("Data[2].Duration:
//   expected a number, found string") and the registry's failed load makes the caller use its
//   documented fallback;
// - an unknown field is only a warning naming the asset and the path (a misspelt field is a
//   content slip that should show, not a reason to lose the catalogue);
// - a missing field keeps its default silently.

#include <string>
#include <string_view>

#include "engine/json/JsonRecord.h"

namespace QV {

class CatalogJson {
 public:
  /// Reads `json` into `out` (which starts at its defaults) by its `Fields`. False with `error`
  /// set as above; warnings name `AssetName`.
  template <class T>
  static bool Read(const engine::Json& json, T& out, std::string& error, std::string_view AssetName) {
    engine::JsonReadReport report;
    if (!json.is_object()) {
      error = "expected a JSON object at the top level";
      return false;
    }
    engine::FromJson(json, out, &report);
    return Check(report, error, AssetName);
  }

  /// Turns a read report into the verdict above.
  static bool Check(const engine::JsonReadReport& Report, std::string& error, std::string_view AssetName);

  /// "Data[3]" style path of a list entry, for messages about one record.
  static std::string EntryPath(std::string_view List, size_t Index);
};

}  // namespace QV
