/*
 * Does item arithmetic in 64 bits and brings each result back into 32 through Clamp32, both for
 * Item's operators and for code that calls the helpers directly.
 */
#include "framework/items/Item.h"

#include <limits>
#include <utility>

namespace HBPlugin {

namespace {

// The limits are compared in 64 bits before the cast, so the cast never loses bits.
int32_t Clamp32(int64_t value) {
  constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
  constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
  if (value < kLow) return std::numeric_limits<int32_t>::min();
  if (value > kHigh) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t SaturatingAdd(int32_t a, int32_t b) { return Clamp32(int64_t{a} + int64_t{b}); }
int32_t SaturatingSub(int32_t a, int32_t b) { return Clamp32(int64_t{a} - int64_t{b}); }
// Compares the exact sum with its clamped form: 2147483647 + 1 differs and gives true, while a sum
// of exactly 2147483647 gives false.
bool AddSaturates(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  return sum != int64_t{Clamp32(sum)};
}

Item::Item(std::string type, std::string uid, int32_t amount, int32_t maxAmount)
    : Type(std::move(type)), UID(std::move(uid)), Amount(amount), MaxAmount(maxAmount) {}

Item Item::CopyOf(const Item* source) { return source != nullptr ? *source : Item(); }

// The amount and the bound are clamped separately, so one may stop at the edge while the other is
// exact.
Item operator+(const Item& left, const Item& right) {
  Item result = left;
  result.Amount = SaturatingAdd(left.Amount, right.Amount);
  result.MaxAmount = SaturatingAdd(left.MaxAmount, right.MaxAmount);
  return result;
}

Item operator-(const Item& left, const Item& right) {
  Item result = left;
  result.Amount = SaturatingSub(left.Amount, right.Amount);
  result.MaxAmount = SaturatingSub(left.MaxAmount, right.MaxAmount);
  return result;
}

std::string Item::ToString() const {
  return "Item: " + Type + "/" + UID + " [" + std::to_string(Amount) + "/" + std::to_string(MaxAmount) + "]";
}

}  // namespace HBPlugin
