#pragma once
// Plays sound ids when its object is enabled or disabled and when its button is clicked.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace HBPlugin {

class PlayAudio : public engine::Component {
 public:
  /// Sound ids; an empty one plays nothing.
  std::string OnEnableSound;
  std::string OnDisableSound;
  std::string OnClickSound;
  /// Play only while the object's position is on the main camera's screen (when there is one).
  bool bOnScreenOnly = false;

  /// Plays `sound` through Audio::I() under the rules above.
  void PlayPlease(std::string_view sound);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnButtonClicked();
  engine::Ref<engine::Button> subscribed_;
};

}  // namespace HBPlugin
