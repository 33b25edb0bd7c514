#pragma once
// A store of named arbitrary-precision counters that announces every change. Removal is not
// checked against the stored amount: a counter may go negative.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "framework/items/BigNum.h"

namespace HBPlugin {

class BigNumStore {
 public:
  /// (Current: the stored number after the change, Delta: the number passed in).
  using OnBigNumChange = engine::Event<const BigNum&, const BigNum&>;

  /// Absent until the first addition.
  std::optional<std::map<std::string, BigNum>> BigData;
  OnBigNumChange EventOnBigNumChange;

  BigNumStore() = default;
  /// Copies carry the numbers only; each store keeps its own subscribers.
  BigNumStore(const BigNumStore& other) : BigData(other.BigData) {}
  BigNumStore& operator=(const BigNumStore& other) {
    if (this != &other) BigData = other.BigData;
    return *this;
  }
  BigNumStore(BigNumStore&&) = default;
  BigNumStore& operator=(BigNumStore&&) = default;
  ~BigNumStore() = default;

  /// A copy of the stored number, or a new zero number with that UID (not stored).
  BigNum Get(std::string_view uid) const;
  /// The stored number itself; null when absent.
  BigNum* GetStored(std::string_view uid);
  /// False for an empty UID. Otherwise grows the stored number (or stores a copy), raises the
  /// event and gives true.
  bool Add(const BigNum& AddMe);
  /// False for an empty UID or an empty store; false with the error "Unable remove BigNum ->
  /// there is no such number!" for an absent one. Otherwise shrinks it (maybe below zero), raises
  /// the event and gives true.
  bool Remove(const BigNum& RemoveMe);
  /// A stored number with that UID holds at least Num.Amount.
  bool Has(const BigNum& Num) const;

  template <class V>
  void Fields(V& v) {
    v("BigData", BigData);
  }
};

}  // namespace HBPlugin
