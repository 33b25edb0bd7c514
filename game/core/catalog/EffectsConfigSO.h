#pragma once
// The effect catalogue, indexed by UID when it loads (the battle applies effects by UID often).
//
// JSON form: {"Data": [FEffect, ...]}.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "game/core/catalog/FEffect.h"

namespace QV {

class EffectsConfigSO {
 public:
  std::vector<FEffect> Data;

  /// Builds the table: every record under its UID in list order. A UID already present logs
  /// "Duplicated effects UID! " + UID and keeps the first; a record without UID is logged and left
  /// out. Also warns about a kind the battle does not run and a DMG_MF whose first number is 0
  /// (undoing it would divide by zero). Call again after changing `Data`.
  void OnEnable();

  /// The record of that UID; null for an empty UID, an unknown one, or before OnEnable.
  const FEffect* Get(std::string_view uid) const;

  /// The registry's reader (CatalogJson rules), then OnEnable.
  static bool FromJson(const engine::Json& json, EffectsConfigSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("Data", Data);
  }

 private:
  /// UID to index in `Data`: indices survive copies of the asset.
  std::map<std::string, size_t, std::less<>> table_;
};

}  // namespace QV
