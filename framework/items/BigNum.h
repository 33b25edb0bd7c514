#pragma once
// A named arbitrary-precision counter, for currencies that outgrow 32-bit items.

#include <string>

#include "framework/items/BigInteger.h"

namespace HBPlugin {

struct BigNum {
  std::string UID = "None";
  BigInteger Amount;

  BigNum() = default;
  BigNum(std::string uid, BigInteger amount) : UID(std::move(uid)), Amount(std::move(amount)) {}
  /// A copy of a source that may be absent: the default for null.
  static BigNum CopyOf(const BigNum* source) { return source != nullptr ? *source : BigNum(); }

  /// Unless coef is exactly 1: Amount = Amount * k / 100 truncated toward zero, where k is
  /// coef * 100 rounded to the nearest whole number, ties to even (two decimal places).
  void ApplyCoef(float coef);

  /// "BigNum [ UID , Amount ]".
  std::string ToString() const;

  friend bool operator==(const BigNum&, const BigNum&) = default;

  template <class V>
  void Fields(V& v) {
    v("UID", UID);
    v("Amount", Amount);
  }
};

}  // namespace HBPlugin
