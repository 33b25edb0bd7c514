#pragma once
// The auto-fire switch: a click flips it, tells the player controller and recolours the button.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
class Image;
}

namespace QV {

class UIAutoFireToggle : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Event<bool> EventAutoFireToggle;
  bool bEnable = true;
  engine::Ref<engine::Image> ButtonImage;
  glm::vec4 EnableColor{0.3f, 0.9f, 0.4f, 1.0f};
  glm::vec4 DisableColor{0.6f, 0.6f, 0.6f, 1.0f};

  void OnPointerClick(engine::PointerEventData& eventData) override;

 protected:
  void Start() override;

 private:
  void Recolour();
};

}  // namespace QV
