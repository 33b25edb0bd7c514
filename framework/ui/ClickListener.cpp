/*
 * Passes clicks on without pointer data, so listeners cannot see where they landed.
 */
#include "framework/ui/ClickListener.h"

namespace HBPlugin {

void ClickListener::OnPointerClick(engine::PointerEventData& /*eventData*/) { EventOnClick.Raise(); }

}  // namespace HBPlugin
