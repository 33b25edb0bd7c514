/*
 * Start ties the click handler to the button on the same object, and without a button the
 * component stays silent.
 */
#include "framework/ui/ButtonClickSound.h"

#include "engine/core/GameObject.h"
#include "framework/audio/SoundManager.h"

namespace HBPlugin {

void ButtonClickSound::Start() {
  Button = engine::Ref<engine::Button>(Owner().GetComponent<engine::Button>());
  if (engine::Button* button = Button.Get()) button->OnClick.Add(this, &ButtonClickSound::OnClick);
}

void ButtonClickSound::OnClick() {
  if (SoundManager* sounds = SoundManager::I()) sounds->PlaySound(kClickSound);
}

// Nothing is copied: the clone finds its own button when its Start runs.
engine::Component* ButtonClickSound::CloneOnto(engine::GameObject& target) const {
  return target.AddComponent<ButtonClickSound>();
}

}  // namespace HBPlugin
