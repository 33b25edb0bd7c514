/*
 * Builds priced items and combines them by handing the Data part to Item's own operators.
 */
#include "framework/items/ItemWithPrice.h"

#include <utility>

namespace HBPlugin {

ItemWithPrice::ItemWithPrice(std::string type, std::string uid, int32_t amount)
    : Data(std::move(type), std::move(uid), amount, 0) {}

ItemWithPrice::ItemWithPrice(Item data, std::optional<Item> cost) : Data(std::move(data)), Cost(std::move(cost)) {}

ItemWithPrice ItemWithPrice::CopyOf(const ItemWithPrice* source) {
  return source != nullptr ? *source : ItemWithPrice();
}

// Copying left first is what carries the cost over: 5 items costing 10 plus 3 more gives 8 items,
// still costing 10.
ItemWithPrice operator+(const ItemWithPrice& left, const ItemWithPrice& right) {
  ItemWithPrice result = left;
  result.Data = left.Data + right.Data;
  return result;
}

ItemWithPrice operator-(const ItemWithPrice& left, const ItemWithPrice& right) {
  ItemWithPrice result = left;
  result.Data = left.Data - right.Data;
  return result;
}

}  // namespace HBPlugin
