#pragma once
// The shop's entries and its conversion factors.
//
// JSON form: {"ShopItems": [ShopItemData, ...], "SecondsInGem": 2, "CoinsAmountInGem": 2}.

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "game/core/config/ShopItemData.h"

namespace QV {

class ShopSettingsSO {
 public:
  std::vector<ShopItemData> ShopItems;
  /// Seconds of loot-box opening time one unit of hard currency buys.
  float SecondsInGem = 2.0f;
  /// Not read by the game.
  float CoinsAmountInGem = 2.0f;

  /// Logs (does not refuse) slips as warnings naming the entry: no UID or a UID met before, no
  /// item given, an entry both priced and for ads or neither, an unknown SKU, a factor that is
  /// not positive.
  void Validate() const;

  /// The registry's reader (catalogue rules), then Validate.
  static bool FromJson(const engine::Json& json, ShopSettingsSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("ShopItems", ShopItems);
    v("SecondsInGem", SecondsInGem);
    v("CoinsAmountInGem", CoinsAmountInGem);
  }
};

}  // namespace QV
