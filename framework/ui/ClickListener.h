#pragma once
// Raises EventOnClick on every click of the pointer on its object (no button needed).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandlers.h"

namespace HBPlugin {

class ClickListener : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Event<> EventOnClick;

  void OnPointerClick(engine::PointerEventData& eventData) override;
};

}  // namespace HBPlugin
