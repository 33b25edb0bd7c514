/*
 * Whole numbers of more than 64 bits, kept as a sign and a magnitude of 32-bit limbs, lowest limb
 * first. Arithmetic works on bare magnitudes with 64-bit intermediates, sets the sign separately
 * and ends in Trim, which restores the one valid form of each value. Comparison and conversion
 * rely on that form. The JSON codec at the end writes a plain number where int64 can hold it and
 * decimal text beyond that.
 */
#include "framework/items/BigInteger.h"

#include <algorithm>
#include <cstdlib>

namespace HBPlugin {

BigInteger::BigInteger(int64_t value) {
  negative_ = value < 0;
  // The magnitude of INT64_MIN does not fit int64, so it is built in uint64.
  uint64_t magnitude = negative_ ? ~static_cast<uint64_t>(value) + 1u : static_cast<uint64_t>(value);
  // 4294967298 is 2^32 + 2 and becomes the limbs {2, 1}; zero gets no limbs.
  while (magnitude != 0) {
    limbs_.push_back(static_cast<uint32_t>(magnitude & 0xFFFFFFFFu));
    magnitude >>= 32;
  }
}

// Keeps two rules: the top limb is never zero, and zero is an empty, non-negative list. Without
// them equal values could compare as different.
void BigInteger::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  if (limbs_.empty()) negative_ = false;
}

std::optional<BigInteger> BigInteger::Parse(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The sign is already removed and does not count toward the limit, but leading zeros do. A lone
  // sign is refused as empty.
  if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
  BigInteger result;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // result = result * 10 + digit, limb by limb.
    uint64_t carry = static_cast<uint64_t>(c - '0');
    for (uint32_t& limb : result.limbs_) {
      const uint64_t value = uint64_t{limb} * 10u + carry;
      limb = static_cast<uint32_t>(value & 0xFFFFFFFFu);
      carry = value >> 32;
    }
    // For "4294967296" the last step is 429496729 * 10 + 6, which leaves limb 0 and carries 1 into
    // a new limb. Leading zeros carry nothing and add no limb.
    if (carry != 0) result.limbs_.push_back(static_cast<uint32_t>(carry));
  }
  result.negative_ = negative;
  result.Trim();
  return result;
}

std::string BigInteger::ToString() const {
  if (limbs_.empty()) return "0";
  std::vector<uint32_t> rest = limbs_;
  std::string digits;
  while (!rest.empty()) {
    // Divide by 10^9 and keep the remainder as nine digits.
    uint64_t remainder = 0;
    // Long division from the top limb down. The remainder stays below 10^9, so each partial
    // quotient fits 32 bits.
    for (size_t i = rest.size(); i-- > 0;) {
      const uint64_t value = (remainder << 32) | rest[i];
      rest[i] = static_cast<uint32_t>(value / 1000000000u);
      remainder = value % 1000000000u;
    }
    while (!rest.empty() && rest.back() == 0) rest.pop_back();
    for (int k = 0; k < 9; ++k) {
      digits.push_back(static_cast<char>('0' + remainder % 10));
      remainder /= 10;
      // Only the last block drops its leading zeros; earlier ones need all nine digits. 1000000005
      // yields 5 and eight zeros, then 1, and is reversed at the end.
      if (rest.empty() && remainder == 0) break;
    }
  }
  if (negative_) digits.push_back('-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::optional<int64_t> BigInteger::ToInt64() const {
  if (limbs_.size() > 2) return std::nullopt;
  uint64_t magnitude = 0;
  for (size_t i = limbs_.size(); i-- > 0;) magnitude = (magnitude << 32) | limbs_[i];
  constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
  if (!negative_) {
    if (magnitude > kMaxPositive) return std::nullopt;
    return static_cast<int64_t>(magnitude);
  }
  if (magnitude > kMaxPositive + 1u) return std::nullopt;
  // The magnitude 2^63 has no positive int64 to negate, so this value is returned directly.
  if (magnitude == kMaxPositive + 1u) return INT64_MIN;
  return -static_cast<int64_t>(magnitude);
}

std::strong_ordering BigInteger::CompareMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // More limbs means a larger number only because both lists are trimmed.
  if (a.size() != b.size()) return a.size() <=> b.size();
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] <=> b[i];
  }
  return std::strong_ordering::equal;
}

std::vector<uint32_t> BigInteger::AddMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // One spare limb takes the final carry; the caller trims it when it stays zero.
  std::vector<uint32_t> sum(std::max(a.size(), b.size()) + 1, 0);
  uint64_t carry = 0;
  for (size_t i = 0; i + 1 < sum.size(); ++i) {
    const uint64_t value = uint64_t{i < a.size() ? a[i] : 0u} + uint64_t{i < b.size() ? b[i] : 0u} + carry;
    sum[i] = static_cast<uint32_t>(value & 0xFFFFFFFFu);
    carry = value >> 32;
  }
  sum.back() = static_cast<uint32_t>(carry);
  return sum;
}

// Requires a >= b in magnitude, since a borrow left after the top limb is dropped. {0, 1} - {1}
// borrows once and gives {4294967295, 0}, which the caller trims.
std::vector<uint32_t> BigInteger::SubMagnitude(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<uint32_t> difference(a.size(), 0);
  int64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int64_t value = int64_t{a[i]} - int64_t{i < b.size() ? b[i] : 0u} - borrow;
    borrow = value < 0 ? 1 : 0;
    if (value < 0) value += int64_t{1} << 32;
    difference[i] = static_cast<uint32_t>(value);
  }
  return difference;
}

// Equal signs add; otherwise the smaller magnitude is taken from the larger, whose sign wins. For
// 5 + (-5) the difference is zero and Trim clears the sign.
BigInteger operator+(const BigInteger& a, const BigInteger& b) {
  BigInteger result;
  if (a.negative_ == b.negative_) {
    result.limbs_ = BigInteger::AddMagnitude(a.limbs_, b.limbs_);
    result.negative_ = a.negative_;
  } else if (BigInteger::CompareMagnitude(a.limbs_, b.limbs_) >= 0) {
    result.limbs_ = BigInteger::SubMagnitude(a.limbs_, b.limbs_);
    result.negative_ = a.negative_;
  } else {
    result.limbs_ = BigInteger::SubMagnitude(b.limbs_, a.limbs_);
    result.negative_ = b.negative_;
  }
  result.Trim();
  return result;
}

BigInteger BigInteger::operator-() const {
  BigInteger result = *this;
  if (!result.limbs_.empty()) result.negative_ = !result.negative_;
  return result;
}

BigInteger operator-(const BigInteger& a, const BigInteger& b) { return a + (-b); }

// Multiplies in full before dividing, so 7 * 3 / 2 gives 10, where dividing first would give 9. A
// zero denominator yields zero.
BigInteger BigInteger::MulDiv(int32_t numerator, int32_t denominator) const {
  if (denominator == 0 || numerator == 0 || limbs_.empty()) return BigInteger();
  const bool negative = negative_ != ((numerator < 0) != (denominator < 0));
  // Widening before negating lets INT32_MIN become 2^31, which int32 cannot hold.
  const uint64_t num =
      numerator < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{numerator}) : static_cast<uint64_t>(numerator);
  const uint64_t den =
      denominator < 0 ? uint64_t{0} - static_cast<uint64_t>(int64_t{denominator}) : static_cast<uint64_t>(denominator);
  BigInteger result;
  result.limbs_.assign(limbs_.size() + 1, 0);
  uint64_t carry = 0;
  for (size_t i = 0; i < limbs_.size(); ++i) {
    const uint64_t value = uint64_t{limbs_[i]} * num + carry;
    result.limbs_[i] = static_cast<uint32_t>(value & 0xFFFFFFFFu);
    carry = value >> 32;
  }
  result.limbs_.back() = static_cast<uint32_t>(carry);
  // Dividing the magnitude truncates toward zero whatever the sign.
  uint64_t remainder = 0;
  for (size_t i = result.limbs_.size(); i-- > 0;) {
    const uint64_t value = (remainder << 32) | result.limbs_[i];
    // The running remainder is below den, at most 2^31, so the quotient fits one limb.
    result.limbs_[i] = static_cast<uint32_t>(value / den);
    remainder = value % den;
  }
  result.negative_ = negative;
  result.Trim();
  return result;
}

std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) {
  if (a.negative_ != b.negative_) return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
  const auto magnitude = BigInteger::CompareMagnitude(a.limbs_, b.limbs_);
  if (!a.negative_) return magnitude;
  // Between negatives the larger magnitude is the smaller value, so the order is reversed: -5
  // sorts before -3.
  return 0 <=> magnitude;
}

}  // namespace HBPlugin

namespace engine {

Json JsonCodec<HBPlugin::BigInteger>::Write(const HBPlugin::BigInteger& value) {
  if (const auto small = value.ToInt64()) return Json(*small);
  return Json(value.ToString());
}

bool JsonCodec<HBPlugin::BigInteger>::Read(const Json& json, HBPlugin::BigInteger& out, JsonReadContext& context) {
  // The integer test also accepts unsigned values, which are left to the next branch because they
  // may exceed int64.
  if (json.is_number_integer() && !json.is_number_unsigned()) {
    out = HBPlugin::BigInteger(json.get<int64_t>());
    return true;
  }
  if (json.is_number_unsigned()) {
    // Going through decimal text carries values above INT64_MAX, which the int64 constructor
    // cannot take.
    const auto parsed = HBPlugin::BigInteger::Parse(std::to_string(json.get<uint64_t>()));
    if (parsed) out = *parsed;
    return parsed.has_value();
  }
  if (json.is_string()) {
    if (auto parsed = HBPlugin::BigInteger::Parse(json.get_ref<const std::string&>())) {
      out = std::move(*parsed);
      return true;
    }
    context.Invalid("expected a whole number in decimal");
    return false;
  }
  context.Invalid(JsonReadContext::Expected("a whole number", json));
  return false;
}

}  // namespace engine
