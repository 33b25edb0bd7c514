#pragma once
// An arbitrary-precision signed integer, for counters that outgrow 64 bits: addition,
// subtraction, comparison, scaling by a ratio of small integers (truncating toward zero) and
// decimal text. Magnitude in base 2^32 limbs, least significant first, no leading zero limbs;
// zero is never negative.
//
// JSON form: a number while the value fits 64 bits, else its decimal text; both are read back.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonRecord.h"

namespace HBPlugin {

class BigInteger {
 public:
  /// Decimal texts longer than this are refused rather than parsed in quadratic time.
  static constexpr size_t kMaxDigits = 20000;

  BigInteger() = default;
  BigInteger(int64_t value);  // NOLINT: implicit, as numbers are

  /// "[-+]digits"; nullopt for anything else.
  static std::optional<BigInteger> Parse(std::string_view text);
  std::string ToString() const;

  bool IsZero() const { return limbs_.empty(); }
  bool IsNegative() const { return negative_; }
  /// The value when it fits.
  std::optional<int64_t> ToInt64() const;

  friend BigInteger operator+(const BigInteger& a, const BigInteger& b);
  friend BigInteger operator-(const BigInteger& a, const BigInteger& b);
  BigInteger operator-() const;
  BigInteger& operator+=(const BigInteger& b) { return *this = *this + b; }
  BigInteger& operator-=(const BigInteger& b) { return *this = *this - b; }
  /// this * numerator / denominator, the division truncating toward zero. A zero denominator
  /// gives zero (callers never pass one).
  BigInteger MulDiv(int32_t numerator, int32_t denominator) const;

  friend bool operator==(const BigInteger&, const BigInteger&) = default;
  friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b);

 private:
  static std::strong_ordering CompareMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
  static std::vector<uint32_t> AddMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
  /// a - b with |a| >= |b|.
  static std::vector<uint32_t> SubMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
  void Trim();

  std::vector<uint32_t> limbs_;
  bool negative_ = false;
};

}  // namespace HBPlugin

namespace engine {

template <>
struct JsonCodec<HBPlugin::BigInteger> {
  static Json Write(const HBPlugin::BigInteger& value);
  static bool Read(const Json& json, HBPlugin::BigInteger& out, JsonReadContext& context);
};

}  // namespace engine
