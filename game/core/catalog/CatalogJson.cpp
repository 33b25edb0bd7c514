/*
 * Turns the report of a JSON read into a verdict and a single message. Unknown fields are logged
 * even when the read is then rejected; the first invalid entry supplies the error text and the
 * others are only counted.
 */
#include "game/core/catalog/CatalogJson.h"

#include "engine/core/Log.h"

namespace QV {

bool CatalogJson::Check(const engine::JsonReadReport& Report, std::string& error, std::string_view AssetName) {
  for (const std::string& unknown : Report.Unknown) {
    engine::Log::Warning(std::string(AssetName) + ": unknown field '" + unknown + "' is ignored");
  }
  if (Report.Invalid.empty()) return true;
  // The report's entries read "path: reason"; the registry adds the address and the file path.
  const std::string& first = Report.Invalid.front();
  const size_t colon = first.find(": ");
  if (colon == std::string::npos) {
    error = "field " + first;
  } else {
    error = "field '" + first.substr(0, colon) + "': " + first.substr(colon + 2);
  }
  if (Report.Invalid.size() > 1) {
    error += " (and " + std::to_string(Report.Invalid.size() - 1) + " more unusable field";
    // Two invalid entries give "(and 1 more unusable field)", three give "(and 2 more unusable
    // fields)".
    error += Report.Invalid.size() > 2 ? "s)" : ")";
  }
  return false;
}

std::string CatalogJson::EntryPath(std::string_view List, size_t Index) {
  return std::string(List) + "[" + std::to_string(Index) + "]";
}

}  // namespace QV
