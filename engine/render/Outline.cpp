/*
 * Sets the outline width, turning NaN away before the clamp.
 */
#include "engine/render/Outline.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Outline::SetOutlineWidth(float width) {
  if (std::isnan(width)) return;
  width_ = std::clamp(width, 0.0f, kMaxWidth);
}

}  // namespace engine
