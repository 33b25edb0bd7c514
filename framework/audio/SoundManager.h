#pragma once
// The framework's older sound player, keyed by integers. The game never initialises it, so its
// I() stays null and whatever calls it stays silent; it is kept for framework users.
//
// It shares the volume keys with Audio but writes them as integers 0 and 1; both read them with
// Audio::ReadVolume, so either player sees the other's setting.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace HBPlugin {

class SoundManager : public engine::Component {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;
  using ClipTable = std::map<int, std::vector<Clip>>;

  engine::Ref<engine::AudioSource> SFXSource;
  engine::Ref<engine::AudioSource> MusicSource;
  /// Sound id to its clips; absent until SetSoundsTable.
  std::optional<ClipTable> TypeClipTable;
  /// Sound id to the time since the scene loaded when it last played; renewed on every scene load.
  std::optional<std::map<int, double>> SoundDelayTable;
  /// Seconds before an id may play again; 0 or less means the clip's length.
  float GlobalSoundDelayValue = 0.2f;

  static SoundManager* I() { return instance_.Get(); }

  /// Applies the stored volumes, follows scene loads, becomes I().
  void Init();
  /// Takes the whole table; a present music clip is set and started.
  void SetSoundsTable(ClipTable table, const Clip& music);
  /// Audio::PlaySound's rules with an integer id.
  bool PlaySound(int Sound, int Index = -1);
  /// Flip the stored volume between 0 and 1 and apply it; music restarts when switched on.
  void SwitchMuteSFX();
  void SwitchMuteMusic();
  bool IsSFXOn() const;
  bool IsMusicOn() const;
  /// Only while effects are on: both channels to 0 (disable) or 1 (enable).
  void TemporaryDisableSounds(bool bDisable);

 protected:
  void OnDestroy() override;

 private:
  void OnSceneLoaded(const std::string& scene);

  static inline engine::Ref<SoundManager> instance_;
  bool followingScenes_ = false;
};

}  // namespace HBPlugin
