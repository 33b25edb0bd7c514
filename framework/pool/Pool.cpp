/*
 * Gives each resize policy its text; a value outside the enumeration yields "unknown".
 */
#include "framework/pool/Pool.h"

namespace HBPlugin {

const char* ResizePolicyName(ResizePolicy policy) {
  switch (policy) {
    case ResizePolicy::LIMIT: return "LIMIT";
    case ResizePolicy::REUSE: return "REUSE";
    case ResizePolicy::GROW: return "GROW";
  }
  return "unknown";
}

}  // namespace HBPlugin
