#pragma once
// The package's ready-made rewarded button: a click disables the button and asks for a rewarded
// advertisement for its object; the button comes back when the request is refused or completes.
// The game's own screens do not use it.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace Advorix {

class AdButton : public engine::Component {
 public:
  std::string Placement = "revive_hero";
  /// The button on the same object when left empty.
  engine::Ref<engine::Button> MyButton;
  /// Called with the completion's flag (true: reward earned).
  std::function<void(bool)> Callback;

  void OnClick();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnFinished(bool rewarded);
};

}  // namespace Advorix
