#include "framework/items/BigNum.h"

#include "engine/math/MathUtil.h"

namespace HBPlugin {

void BigNum::ApplyCoef(float coef) {
  if (coef == 1.0f) return;
  // RoundToInt saturates and maps NaN to 0, so no coefficient is undefined behaviour.
  const int32_t k = engine::MathUtil::RoundToInt(coef * 100.0f);
  Amount = Amount.MulDiv(k, 100);
}

std::string BigNum::ToString() const { return "BigNum [ " + UID + " , " + Amount.ToString() + " ]"; }

}  // namespace HBPlugin
