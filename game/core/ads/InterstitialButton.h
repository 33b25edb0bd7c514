#pragma once
// The package's ready-made interstitial button: a click disables the button and asks for an
// interstitial for its object, logging the answer; the button comes back when the request is
// refused or completes. The game's own screens do not use it.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace Advorix {

class InterstitialButton : public engine::Component {
 public:
  std::string Placement = "inter_placement";
  /// The button on the same object when left empty.
  engine::Ref<engine::Button> MyButton;
  /// Called with the completion's flag.
  std::function<void(bool)> Callback;

  void OnClick();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnFinished(bool shown);
};

}  // namespace Advorix
