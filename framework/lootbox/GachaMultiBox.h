#pragma once
// A bundle of tables drawn together: each item names a table by its `UID` and gives in
// `Amount` .. `MaxAmount` the range of the number of draws from it (upper bound excluded).

#include <string>
#include <vector>

#include "framework/items/Item.h"

namespace HBPlugin {

struct GachaMultiBox {
  std::string UID;
  std::vector<Item> GachaBoxes;

  friend bool operator==(const GachaMultiBox&, const GachaMultiBox&) = default;

  template <class V>
  void Fields(V& v) {
    v("UID", UID);
    v("GachaBoxes", GachaBoxes);
  }
};

}  // namespace HBPlugin
