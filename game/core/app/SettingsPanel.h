#pragma once
// The settings popup of the lobby and the battle: vibration, sound and music switches, the
// version label, the exit button (battle) or the terms and privacy links (lobby). Its switches
// are read again each time it becomes active.

#include <array>

#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "framework/ui/PopupPanel.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace QV {

class SettingsPanel : public HBPlugin::PopupPanel {
 public:
  static constexpr float kKnobOnX = 93.0f;
  static constexpr float kKnobOffX = 39.0f;
  static constexpr float kKnobSeconds = 0.3f;

  engine::Ref<engine::GameObject> ExitButton;
  engine::Ref<engine::GameObject> PrivacyButton;
  engine::Ref<engine::GameObject> TermsButton;
  engine::Ref<engine::Text> Version;
  /// Index 0: a switch that is off; 1: on.
  std::array<glm::vec4, 2> Colors{glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), glm::vec4(0.3f, 0.8f, 0.3f, 1.0f)};
  engine::Ref<engine::Image> VibroImage;
  engine::Ref<engine::Image> MusicImage;
  engine::Ref<engine::Image> SFXImage;
  bool bVibroOn = false;
  bool bSFXOn = true;
  bool bMusicOn = true;

  /// Moves the knob to on or off (tweened over 0.3 s when animating), then colours it.
  void SetImage(bool bOn, bool bAnimate, engine::Image* Image);
  void OnVibroClick();
  void OnSoundsClick();
  void OnMusicClick();
  void OnTermsClick();
  void OnPrivacyClick();
  /// Asks the battle's game mode to leave the match when one exists, then closes.
  void OnExitClick();

 protected:
  void OnEnable() override;
};

}  // namespace QV
