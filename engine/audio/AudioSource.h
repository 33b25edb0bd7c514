#pragma once
// Plays clips on its object: one clip of its own (Play, looping or not) and any number of
// one-shots over it (PlayOneShot). Headless, playing means recording the play on the world's
// AudioDevice and keeping time: a source's position advances with unscaled time times its pitch,
// so pausing the game (time scale 0) does not pause sound. Disabling the component or
// deactivating its object stops it; enabling it plays its clip again when PlayOnAwake is set.

#include <memory>

#include "engine/core/Component.h"

namespace engine {

struct AudioClip;

class AudioSource : public Component {
 public:
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  /// A different clip stops the one playing.
  void SetClip(std::shared_ptr<const AudioClip> clip);

  /// [0, 1]; NaN is ignored. Changing it does not change what was recorded for a running play.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  /// [0, 3] (negative pitches are not supported); NaN is ignored. A playing clip keeps its
  /// position and goes on at the new rate.
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);

  bool Loop = false;
  bool Mute = false;
  bool PlayOnAwake = true;

  /// Plays the clip from its start (restarting it when playing). Nothing without a clip; refused
  /// with a warning on a disabled source or an inactive object.
  void Play();
  /// Plays `clip` once at Volume times `volumeScale` (the product kept within [0, 1]), over
  /// whatever plays already. Refused with a warning for a null clip or a disabled source.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  /// Ends the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();

  /// The clip is playing (not paused, and not past its end unless looping), or a one-shot is.
  bool IsPlaying() const;
  bool IsPaused() const { return playing_ && paused_; }
  /// Seconds into the clip; 0 when it is not playing.
  float PlaybackTime() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  double Now() const;
  double Position() const;
  bool ClipSounding() const;
  void Record(const std::shared_ptr<const AudioClip>& clip, float volume, bool oneShot);

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool playing_ = false;
  bool paused_ = false;
  double basePosition_ = 0.0;  // position at baseTime_
  double baseTime_ = 0.0;
  double oneShotsEnd_ = 0.0;
  bool oneShots_ = false;
};

}  // namespace engine
