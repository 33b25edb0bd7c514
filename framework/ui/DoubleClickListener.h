#pragma once
// Raises EventDoubleClick when a click follows the previous one within ClickDelay seconds of game
// time. A double click uses both clicks up: the next click starts a new count.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"

namespace HBPlugin {

class DoubleClickListener : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Event<> EventDoubleClick;
  /// Seconds a second click may follow the first.
  float ClickDelay = 0.5f;
  /// Seconds left for the next click to count as the second; 0 or less when none is awaited.
  float ClickDelayRemained = 0.0f;
  /// Clicks counted since the last double click.
  int ClickCount = 0;

  void OnPointerClick(engine::PointerEventData& eventData) override;

 protected:
  void Update() override;
};

}  // namespace HBPlugin
