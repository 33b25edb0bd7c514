#pragma once
// The framework's sound player: one component on the application instance's object, with an
// effects channel (one-shots) and a music channel (one clip at a time).
//
// Effects are played by sound id. Each scene's SceneAudio declares its clips; a clip named
// "S_<id>" or "S_<id>_<anything>" belongs to the group <id>, and playing an id plays one clip
// of its group drawn at random. An id is refused while less than GlobalSoundDelayValue seconds
// (of time since the scene loaded) have passed since it last played, so a burst of requests in
// one frame starts one clip.
//
// The volumes are the preferences "SOUND_VOLUME" and "BG_MUSIC_VOLUME" (default 1, 0 off), read
// by ReadVolume: see framework/audio/README.md for the rule when a key holds an integer.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace HBPlugin {

class SceneAudio;

class Audio : public engine::Component {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;

  static constexpr const char* kSoundVolumeKey = "SOUND_VOLUME";
  static constexpr const char* kMusicVolumeKey = "BG_MUSIC_VOLUME";
  static constexpr const char* kLastSoundVolumeKey = "LastActiveSFXVolume";
  static constexpr const char* kLastMusicVolumeKey = "LastActiveBGVolume";

  /// Effects are one-shots on this source.
  engine::Ref<engine::AudioSource> SFXSource;
  /// Holds the music clip.
  engine::Ref<engine::AudioSource> MusicSource;
  /// Sound id to its clips, in the scene's order; absent until a scene declared its clips.
  std::optional<std::map<std::string, std::vector<Clip>, std::less<>>> TypeClipTable;
  /// Sound id to the time since the scene loaded when it last played; absent before Init.
  std::optional<std::map<std::string, double, std::less<>>> SoundDelayTable;
  /// Seconds before an id may play again; 0 or less means the length of the clip about to play.
  float GlobalSoundDelayValue = 0.1f;

  /// The running instance: set by Init, null before (and once it is destroyed).
  static Audio* I() { return instance_.Get(); }
  static Audio* Get() { return I(); }

  /// Starts a fresh repeat history, applies both stored volumes to the channels, becomes I().
  void Init();
  /// Replaces the clip groups and the repeat history with the scene's, sets its music and
  /// starts or stops it. A null scene logs an error and leaves the scene silent.
  void InitSoundTableForScene(const SceneAudio* scene);

  /// Plays clip `Index` of the group `Sound` (a random one for an index below 0) on the effects
  /// channel. False when effects are off, no scene declared clips, the id has no group, the
  /// index is outside it, the repeat guard refuses, or the channel cannot play.
  bool PlaySound(std::string_view Sound, int Index = -1);
  /// That clip as a one-shot: no guard, no volume test. False without a playable channel or clip.
  bool PlaySound(const Clip& clip);
  /// PlaySound(sound, Index) after `delay` seconds of scaled game time.
  void PlaySoundWithDelay(std::string sound, int Index, float delay);

  /// Stores the volume and applies it to the channel.
  void SetSFXVolume(float Value);
  void SetMusicVolume(float Value);
  /// The stored volumes (reading and writing the preference only; the channels are untouched).
  float SFXVolume() const;
  void SFXVolume(float value) const;
  float BGMusicVolume() const;
  void BGMusicVolume(float value) const;
  float LastActiveSFXVolume() const;
  float LastActiveBGVolume() const;
  void LastActiveBGVolume(float value) const;
  bool IsMuted() const { return SFXVolume() == 0.0f; }
  bool IsMusicMuted() const { return BGMusicVolume() == 0.0f; }
  /// Muting keeps the effects volume under "LastActiveSFXVolume" and stores 0; unmuting stores
  /// it back. Preferences only. Nothing without I().
  static void ToggleSFXMute(bool bMute);

  /// A present clip becomes the music channel's; null is ignored.
  void SetBGMusic(const Clip& clip);
  /// With a music clip: false stops it; true plays it unless music is off.
  void PlayBGMusic(bool bPlay);
  /// Silences (or restores to their stored volumes) the channels that are on; channels that are
  /// off are left alone.
  void TemporaryDisableSounds(bool bDisable);

  /// The group a clip name belongs to: "S_Coins_01" and "S_Coins" give "Coins"; nullopt for a
  /// name without the "S_" prefix or with nothing after it.
  static std::optional<std::string> SoundIdOf(std::string_view clipName);
  /// The volume stored under `key`: a float as it is, an integer as that number, anything else
  /// (absent, text, not finite) 1; kept within [0, 1].
  static float ReadVolume(std::string_view key);

 protected:
  void OnDestroy() override;

 private:
  engine::Routine DelayedPlay(std::string sound, int index, float delay);

  static inline engine::Ref<Audio> instance_;
};

}  // namespace HBPlugin
