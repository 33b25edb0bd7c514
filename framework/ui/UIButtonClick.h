#pragma once
// The base of components that answer their own button's clicks: OnButtonClick is subscribed
// while the component is enabled and unsubscribed while it is not, so a hidden view never reacts.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace HBPlugin {

class UIButtonClick : public engine::Component {
 public:
  /// This object's button, taken when the component is created.
  engine::Ref<engine::Button> MyButton;

  /// Subscribes (true) or unsubscribes OnButtonClick; nothing without a button. Subscribing twice
  /// answers each click twice, as the button's listeners do.
  void ToggleClickListener(bool bOn);

  static constexpr const char* kNotImplemented = "Implement method in inherited scripts...";

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Awake() override;
  /// The answer to a click; the base only warns that a derived class forgot it.
  virtual void OnButtonClick();
};

}  // namespace HBPlugin
