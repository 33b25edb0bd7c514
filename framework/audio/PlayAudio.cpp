#include "framework/audio/PlayAudio.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "framework/audio/Audio.h"

namespace HBPlugin {

namespace {

// Strictly inside the screen, no margins (the rule of the framework's on-screen test).
bool IsOnScreen(const engine::Camera& camera, const glm::vec3& position) {
  const glm::vec3 screen = camera.WorldToScreenPoint(position);
  return screen.x > 0.0f && screen.x < static_cast<float>(engine::Screen::Width()) && screen.y > 0.0f &&
         screen.y < static_cast<float>(engine::Screen::Height());
}

}  // namespace

void PlayAudio::OnEnable() {
  if (!OnClickSound.empty()) {
    if (auto* button = Owner().GetComponent<engine::Button>()) {
      button->OnClick.Add(this, &PlayAudio::OnButtonClicked);
      subscribed_ = engine::Ref<engine::Button>(button);
    }
  }
  PlayPlease(OnEnableSound);
}

void PlayAudio::OnDisable() {
  // The button subscribed to, even if the click sound was cleared meanwhile.
  if (engine::Button* button = subscribed_.Get()) button->OnClick.Remove(this, &PlayAudio::OnButtonClicked);
  subscribed_.Reset();
  PlayPlease(OnDisableSound);
}

void PlayAudio::OnButtonClicked() { PlayPlease(OnClickSound); }

void PlayAudio::PlayPlease(std::string_view sound) {
  if (bOnScreenOnly) {
    if (const engine::Camera* camera = engine::Camera::Main()) {
      if (!IsOnScreen(*camera, GetTransform().Position())) return;
    }
  }
  if (sound.empty()) return;
  if (Audio* audio = Audio::I()) audio->PlaySound(sound, -1);
}

}  // namespace HBPlugin
