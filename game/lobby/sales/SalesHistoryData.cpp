#include "game/lobby/sales/SalesHistoryData.h"

namespace QV {

SalesHistory* SalesHistoryData::Find(std::string_view UID) {
  for (SalesHistory& entry : SalesHistories) {
    if (entry.UID == UID) return &entry;
  }
  return nullptr;
}

const SalesHistory* SalesHistoryData::Find(std::string_view UID) const {
  return const_cast<SalesHistoryData*>(this)->Find(UID);
}

bool SalesHistoryData::IsBought(std::string_view UID) const {
  // Every entry is asked: a duplicate left by an older version must not hide the purchase.
  for (const SalesHistory& entry : SalesHistories) {
    if (entry.UID == UID && entry.bBought) return true;
  }
  return false;
}

}  // namespace QV
