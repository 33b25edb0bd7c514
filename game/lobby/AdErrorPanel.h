#pragma once
// "No video right now": waits for a rewarded advertisement to load (then tells its caller true)
// or for the player to close it (false), and removes itself either way, once.

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "framework/ui/Panel.h"

namespace engine {
class Button;
}

namespace QV {

class AdErrorPanel : public HBPlugin::Panel {
 public:
  engine::Ref<engine::Button> CloseButton;
  std::function<void(bool)> CloseCallback;

  void Init(std::function<void(bool)> Callback, const std::string& Placement);
  void OnNewRewardedLoaded();
  void OnCloseClick();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Finish(bool bLoaded);
  void Unsubscribe();
  bool bSubscribed = false;
  bool bDone = false;
};

}  // namespace QV
