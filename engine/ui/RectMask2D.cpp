/*
 * A clone needs only a fresh component, since the mask holds no settings.
 */
#include "engine/ui/RectMask2D.h"

namespace engine {

Component* RectMask2D::CloneOnto(GameObject& target) const { return target.AddComponent<RectMask2D>(); }

}  // namespace engine
