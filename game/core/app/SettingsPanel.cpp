/*
 * Keeps three on/off switches in step with the haptics and audio services, and routes the other
 * buttons to the links or the battle. Enabling the panel copies the services' state into the flags
 * and places the knobs without animation; a switch click then flips its flag, redraws its knob and
 * pushes the new value to the service.
 */
#include "game/core/app/SettingsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/audio/Audio.h"
#include "framework/utils/VibroController.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/app/QVUtils.h"

namespace QV {

void SettingsPanel::OnEnable() {
  bVibroOn = engine::Platform::Haptics()->Enabled();
  const bool inLobby = GetWorld().ActiveSceneName() == QVGameInstance::kLobbyScene;
  if (engine::GameObject* exit = ExitButton.Get()) exit->SetActive(!inLobby);
  if (engine::GameObject* privacy = PrivacyButton.Get()) privacy->SetActive(inLobby);
  if (engine::GameObject* terms = TermsButton.Get()) terms->SetActive(inLobby);
  // Any volume above zero counts as on. Without an audio manager the two flags keep their previous
  // values.
  if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) {
    bSFXOn = audio->SFXVolume() > 0.0f;
    bMusicOn = audio->BGMusicVolume() > 0.0f;
  }
  SetImage(bVibroOn, false, VibroImage.Get());
  SetImage(bSFXOn, false, SFXImage.Get());
  SetImage(bMusicOn, false, MusicImage.Get());
  if (engine::Text* version = Version.Get()) version->SetText("v." + QVUtils::ApplicationVersion());
}

void SettingsPanel::SetImage(bool bOn, bool bAnimate, engine::Image* Image) {
  if (Image == nullptr) return;
  engine::Transform& knob = Image->GetTransform();
  // Stops a tween still running on this knob, which could otherwise keep moving it after this call
  // has placed it.
  engine::DOKill(knob);
  const float x = bOn ? kKnobOnX : kKnobOffX;
  const glm::vec4 colour = Colors[bOn ? 1 : 0];
  // A tween can finish after the image is gone, so the callback holds a reference it can check
  // instead of the raw pointer.
  engine::Ref<engine::Image> image(Image);
  auto paint = [image, colour] {
    if (engine::Image* target = image.Get()) target->SetColor(colour);
  };
  if (bAnimate) {
    engine::DOLocalMoveX(knob, x, kKnobSeconds).OnComplete(paint);
    return;
  }
  glm::vec3 position = knob.LocalPosition();
  position.x = x;
  knob.SetLocalPosition(position);
  paint();
}

void SettingsPanel::OnVibroClick() {
  bVibroOn = !bVibroOn;
  engine::Platform::Haptics()->SetEnabled(bVibroOn);
  SetImage(bVibroOn, false, VibroImage.Get());
  // Comes after haptics are enabled, so the pulse can confirm the switch; turning vibration off
  // gives none.
  if (bVibroOn) HBPlugin::VibroController::Vibrate(HBPlugin::VibroController::EVibroPower::LIGHT);
  engine::Prefs::SetInt(QVGameInstance::kVibrationPref, bVibroOn ? 1 : 0);
}

void SettingsPanel::OnSoundsClick() {
  bSFXOn = !bSFXOn;
  SetImage(bSFXOn, false, SFXImage.Get());
  // The switch writes only 0 or 1: a level of 0.4, shown as on, becomes 0 after one click and 1
  // after two.
  if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->SetSFXVolume(bSFXOn ? 1.0f : 0.0f);
}

void SettingsPanel::OnMusicClick() {
  bMusicOn = !bMusicOn;
  SetImage(bMusicOn, false, MusicImage.Get());
  if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->SetMusicVolume(bMusicOn ? 1.0f : 0.0f);
}

void SettingsPanel::OnTermsClick() {
  Close();
  QVUtils::OnTermsLinkClick();
}

void SettingsPanel::OnPrivacyClick() {
  Close();
  QVUtils::OnPrivacyLinkClick();
}

void SettingsPanel::OnExitClick() {
  if (CombatGameMode::Exist()) {
    CombatGameMode::I()->Settings_Exit();
  } else {
    engine::Log::Info("SettingsPanel: no battle game mode to leave", this);
  }
  Close();
}

}  // namespace QV
