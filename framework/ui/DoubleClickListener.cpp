#include "framework/ui/DoubleClickListener.h"

#include <climits>

#include "engine/core/Time.h"

namespace HBPlugin {

void DoubleClickListener::Update() {
  if (ClickDelayRemained > 0.0f) ClickDelayRemained -= engine::Time::DeltaTime();
}

// The count is not reset when the wait runs out: a late second click only reopens the wait, and
// the click after it (inside the wait) makes the double click.
void DoubleClickListener::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  if (ClickCount < INT_MAX) ++ClickCount;
  if (ClickCount >= 2 && ClickDelayRemained > 0.0f) {
    ClickDelayRemained = -1.0f;
    ClickCount = 0;
    EventDoubleClick.Raise();
    return;
  }
  ClickDelayRemained = ClickDelay;
}

}  // namespace HBPlugin
