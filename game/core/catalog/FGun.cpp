/*
 * Gives each range class its text, with the final return catching values that no case names.
 */
#include "game/core/catalog/FGun.h"

namespace QV {

const char* FGun::RangeName(ERange Range) {
  switch (Range) {
    case ERange::SHORT: return "SHORT";
    case ERange::NORMAL: return "NORMAL";
    case ERange::LONG: return "LONG";
    case ERange::VERY_LONG: return "VERY_LONG";
  }
  return "SHORT";
}

}  // namespace QV
