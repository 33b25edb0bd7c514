/*
 * Reads the registry file in two steps: plain fields go straight into the caller's ConfigsData,
 * while colours are held as raw JSON and parsed afterwards.
 */
#include "game/core/config/ConfigsData.h"

#include "game/core/catalog/CatalogJson.h"
#include "game/core/config/ConfigColor.h"

namespace QV {
namespace {

/// The file as read, before the colours are parsed.
struct ConfigsFile {
  ConfigsData* Data = nullptr;
  std::vector<engine::Json> RarityColors;
  std::vector<engine::Json> RarityTextColors;

  template <class V>
  void Fields(V& v) {
    Data->Fields(v, RarityColors, RarityTextColors);
  }
};

}  // namespace

bool ConfigsData::FromJson(const engine::Json& json, ConfigsData& out, std::string& error) {
  ConfigsFile file;
  // Set before Read, because Fields dereferences it; a colour rejected later leaves `out` with its
  // other fields already written.
  file.Data = &out;
  if (!CatalogJson::Read(json, file, error, "Configs")) return false;
  // Stops at the first bad list, so `error` keeps that list's message.
  return ConfigColor::ParseList(file.RarityColors, "RarityColors", out.RarityColors, error) &&
         ConfigColor::ParseList(file.RarityTextColors, "RarityTextColors", out.RarityTextColors, error);
}

}  // namespace QV
