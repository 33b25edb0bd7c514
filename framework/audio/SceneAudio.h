#pragma once
// A scene's sound declaration: every effect clip the scene may play and its music. When the
// scene starts it hands itself to the running Audio (nothing happens before Audio::Init).

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace HBPlugin {

class SceneAudio : public engine::Component {
 public:
  std::vector<std::shared_ptr<const engine::AudioClip>> AllClips;
  /// May be null: the music channel keeps its clip.
  std::shared_ptr<const engine::AudioClip> BGMusic;
  /// Start the music with the scene; otherwise stop it.
  bool bSetBGMusicAtStart = true;

 protected:
  void Start() override;
};

}  // namespace HBPlugin
