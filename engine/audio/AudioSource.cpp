/*
 * Tracks what a source would be playing and reports each start and each cut-off sound to the
 * world's AudioDevice. Play and PlayOneShot go through Record, which snapshots the source's
 * settings, so later changes do not alter earlier records. Nothing here runs per frame: whether a
 * sound has ended is worked out when asked, and `playing_` stays true after a clip runs out, until
 * Stop. One-shots share a single end time, apart from the main clip's position.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"

namespace engine {

// A source keeps no clock of its own: its position is a function of the world's unscaled time,
// rebased whenever the rate changes (pitch, pause), so it is exact whatever the frame steps.

double AudioSource::Now() const { return GetWorld().Clock().UnscaledTime; }

// With base position 2 set at time 10 and pitch 1.5, time 12 gives 2 + 2 * 1.5 = 5 seconds into
// the clip.
double AudioSource::Position() const {
  if (!playing_) return 0.0;
  if (paused_) return basePosition_;
  return basePosition_ + (Now() - baseTime_) * static_cast<double>(pitch_);
}

bool AudioSource::ClipSounding() const {
  if (!playing_ || paused_ || clip_ == nullptr) return false;
  return Loop || Position() < static_cast<double>(clip_->Length);
}

bool AudioSource::IsPlaying() const {
  if (!IsActiveAndEnabled()) return false;
  return ClipSounding() || (oneShots_ && !paused_ && Now() < oneShotsEnd_);
}

float AudioSource::PlaybackTime() const {
  if (!playing_ || clip_ == nullptr) return 0.0f;
  const float position = static_cast<float>(Position());
  return Loop ? MathUtil::Repeat(position, clip_->Length) : std::min(position, clip_->Length);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  // Stop comes before the swap so that its record names the old clip.
  if (playing_) Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  if (!std::isnan(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
  if (std::isnan(pitch)) return;
  if (playing_ && !paused_) {
    // Banks the progress made at the old pitch; otherwise the new one would apply to time already
    // played. While paused the position is already banked.
    basePosition_ = Position();
    baseTime_ = Now();
  }
  pitch_ = std::clamp(pitch, 0.0f, 3.0f);
}

void AudioSource::Record(const std::shared_ptr<const AudioClip>& clip, float volume, bool oneShot) {
  AudioDevice& device = AudioDevice::Of(GetWorld());
  AudioPlayRecord r;
  r.ClipName = clip->Name;
  r.Clip = clip;
  r.Volume = volume;
  r.Pitch = pitch_;
  r.Loop = !oneShot && Loop;
  r.OneShot = oneShot;
  r.Muted = Mute;
  r.ListenerVolume = device.ListenerVolume();
  r.Time = Now();
  r.Frame = GetWorld().Clock().FrameCount;
  r.SourceName = Owner().Name();
  r.SourceId = InstanceId();
  device.RecordPlay(std::move(r));
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source", this);
    return;
  }
  if (clip_ == nullptr) return;
  playing_ = true;
  paused_ = false;
  basePosition_ = 0.0;
  baseTime_ = Now();
  Record(clip_, volume_, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (clip == nullptr) {
    Log::Warning("PlayOneShot was called with a null audio clip", this);
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Warning("Can not play a disabled audio source", this);
    return;
  }
  const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
  const double length = static_cast<double>(clip->Length);
  // A 3 second clip at pitch 1.5 ends 2 seconds from now; pitch 0 never gets there, hence
  // infinity.
  const double end =
      pitch_ > 0.0f ? Now() + length / static_cast<double>(pitch_) : std::numeric_limits<double>::infinity();
  oneShotsEnd_ = oneShots_ ? std::max(oneShotsEnd_, end) : end;
  oneShots_ = true;
  Record(clip, std::min(volume_ * scale, 1.0f), true);
}

void AudioSource::Stop() {
  // Worked out before the flags are cleared. A paused clip counts as cut off, though ClipSounding
  // says false for it; one that ran out leaves no stop record.
  const bool sounding = ClipSounding() || paused_ || (oneShots_ && Now() < oneShotsEnd_);
  playing_ = false;
  paused_ = false;
  oneShots_ = false;
  if (!sounding) return;
  AudioStopRecord r;
  r.ClipName = clip_ != nullptr ? clip_->Name : std::string();
  r.Time = Now();
  r.SourceName = Owner().Name();
  r.SourceId = InstanceId();
  AudioDevice::Of(GetWorld()).RecordStop(std::move(r));
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  basePosition_ = Position();
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // Restarting the base here keeps the paused time out of the position.
  baseTime_ = Now();
}

void AudioSource::OnEnable() {
  if (PlayOnAwake && clip_ != nullptr) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
