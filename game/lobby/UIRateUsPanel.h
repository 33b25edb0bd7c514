#pragma once
// The "do you like the game?" popup after a battle. Showing it stores the application's version
// (as QVUtils::VersionNumber reads it back, so the gate and the popup agree on every version
// text) and the time it was shown; the answer is stored as "LIKE", "DISLIKE" or "UNSURE", and yes
// goes on to the store's review.

#include <functional>

#include "framework/ui/PopupPanel.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace QV {

class UIRateUsPanel : public HBPlugin::PopupPanel {
 public:
  engine::Ref<engine::Button> YesButton;
  engine::Ref<engine::Button> NoButton;
  std::function<void()> OnYesCallback;
  bool bAnswered = false;

  void Init(std::function<void()> OnYesClick);
  void OnYesClick();
  void OnNoClick();
  void OnCloseClick();

 protected:
  void Awake() override;
  void Start() override;
  void OnCloseFinish() override;

 private:
  void Answer(const char* rateType);
  bool bInitialised = false;
};

}  // namespace QV
