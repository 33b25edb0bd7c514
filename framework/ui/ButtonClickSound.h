#pragma once
// The click sound of a button: sound 0 of the framework's integer-keyed sound manager, played on
// every click while that manager exists.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/CloneMap.h"

namespace HBPlugin {

class ButtonClickSound : public engine::Component, public engine::ICloneable {
 public:
  /// This object's button, taken when the component starts.
  engine::Ref<engine::Button> Button;

  /// The sound manager's id of the click.
  static constexpr int kClickSound = 0;

  engine::Component* CloneOnto(engine::GameObject& target) const override;

 protected:
  void Start() override;

 private:
  void OnClick();
};

}  // namespace HBPlugin
