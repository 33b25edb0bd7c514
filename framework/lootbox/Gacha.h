#pragma once
// The weighted reward generator: turns a reward-table asset into tables ready to draw from and
// draws from them by UID. Lookups by UID are exact (case-sensitive), and of two tables with the
// same UID only the first is ever used.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "framework/items/Item.h"
#include "framework/lootbox/GachaBox.h"
#include "framework/lootbox/GachaConfigSO.h"
#include "framework/lootbox/GachaMultiBox.h"

namespace HBPlugin {

class Gacha : public engine::Component {
 public:
  /// The asset's multi-boxes, copied by Init.
  std::vector<GachaMultiBox> MultiBoxes;
  /// One table per definition of the asset, in order.
  std::vector<GachaBox> GachaBoxes;

  /// Rebuilds every table from the asset; a null asset logs an error and leaves no tables.
  void Init(const GachaConfigSO* GConfig);

  /// `Amount` draws from the first table named `BoxUID`; nothing when no table has that UID, an
  /// empty list for `Amount` <= 0.
  std::optional<std::vector<Item>> OpenBox(std::string_view BoxUID, int Amount) const;
  /// For each table named by the multi-box, n draws with n uniform in [Amount, MaxAmount)
  /// (Amount when the bounds are equal), appended in order. Empty for an unknown multi-box.
  std::vector<Item> OpenMultiBox(std::string_view UID) const;
  /// The first multi-box whose UID equals `UID`; null for an empty argument.
  const GachaMultiBox* GetMultiBox(std::string_view UID) const;
  /// GachaBox::GetPossibleRewards of the first table named `BoxUID`; nothing when none.
  std::optional<std::vector<Item>> GetPossibleReward(std::string_view BoxUID) const;

  /// The first table named `BoxUID`; null when none.
  const GachaBox* FindBox(std::string_view BoxUID) const;
};

}  // namespace HBPlugin
