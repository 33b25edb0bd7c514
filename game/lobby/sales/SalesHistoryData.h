#pragma once
// The player's sale history, stored encrypted under "SalesHistoryData": one entry per sale ever
// started, oldest start first.
//
// Start times are written in UTC. Entries an older version wrote in local time carry their
// offset in the text and are read back as the same instant.

#include <string>
#include <vector>

#include "engine/time/DateTime.h"

namespace QV {

struct SalesHistory {
  std::string UID;
  /// When the sale was last started (UTC).
  engine::DateTime LastShownTime;
  bool bBought = false;

  template <class V>
  void Fields(V& v) {
    v("UID", UID);
    v("LastShownTime", LastShownTime);
    v("bBought", bBought);
  }
};

struct SalesHistoryData {
  static constexpr const char* kPrefsKey = "SalesHistoryData";

  std::vector<SalesHistory> SalesHistories;

  /// The first entry of that UID; null for none.
  SalesHistory* Find(std::string_view UID);
  const SalesHistory* Find(std::string_view UID) const;
  /// Whether any entry of that UID is marked bought.
  bool IsBought(std::string_view UID) const;

  template <class V>
  void Fields(V& v) {
    v("SalesHistories", SalesHistories);
  }
};

}  // namespace QV
