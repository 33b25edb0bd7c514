/*
 * Hands the scene's clip declaration to the running player at start.
 */
#include "framework/audio/SceneAudio.h"

#include "framework/audio/Audio.h"

namespace HBPlugin {

void SceneAudio::Start() {
  if (Audio* audio = Audio::I()) audio->InitSoundTableForScene(this);
}

}  // namespace HBPlugin
