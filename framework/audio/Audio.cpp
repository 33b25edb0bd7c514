/*
 * Plays sound effects by id and background music through two audio sources, with volumes kept in
 * the preferences. A scene's clips are grouped by the id in their names, and PlaySound picks one
 * from a group unless that id was played too recently. InitSoundTableForScene has to run before
 * sounds can be played by id. The stored volumes are the lasting state: mute checks and restores
 * read them back, while a source's own volume may differ for a time.
 */
#include "framework/audio/Audio.h"

#include "framework/audio/ClipPick.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "framework/audio/SceneAudio.h"

namespace HBPlugin {

namespace {

bool CanPlay(const engine::AudioSource* source) { return source != nullptr && source->IsActiveAndEnabled(); }

}  // namespace

// Accepts a volume stored as float or int; a missing key or another type gives full volume. A
// stored 1.7 reads as 1 and -0.2 as 0.
float Audio::ReadVolume(std::string_view key) {
  const auto store = engine::Prefs::Get();
  const auto type = store->TypeOf(key);
  float value = 1.0f;
  if (type == engine::PrefType::Float) {
    value = store->GetFloat(key, 1.0f);
  } else if (type == engine::PrefType::Int) {
    value = static_cast<float>(store->GetInt(key, 1));
  }
  // Must come before the clamp, which would let NaN through because its comparisons are all false.
  if (!std::isfinite(value)) return 1.0f;
  return std::clamp(value, 0.0f, 1.0f);
}

// "S_Jump_02" and "S_Jump" both give "Jump", which makes them variants of one sound. "S__x" gives
// "_x", since an underscore right after the prefix does not end the id. A bare "S_" or another
// prefix gives none.
std::optional<std::string> Audio::SoundIdOf(std::string_view clipName) {
  if (clipName.size() <= 2 || clipName.substr(0, 2) != "S_") return std::nullopt;
  const std::string_view rest = clipName.substr(2);
  const size_t underscore = rest.find('_');
  if (underscore == std::string_view::npos || underscore == 0) return std::string(rest);
  return std::string(rest.substr(0, underscore));
}

void Audio::Init() {
  SoundDelayTable.emplace();
  if (SFXSource) SFXSource->SetVolume(ReadVolume(kSoundVolumeKey));
  if (MusicSource) MusicSource->SetVolume(ReadVolume(kMusicVolumeKey));
  instance_ = engine::Ref<Audio>(this);
}

void Audio::OnDestroy() {
  // An older object destroyed after a newer one has run Init must not clear the newer one's
  // registration.
  if (instance_.Get() == this) instance_.Reset();
}

void Audio::InitSoundTableForScene(const SceneAudio* scene) {
  // Emptied before the null check, so a failed load leaves no sounds of the previous scene behind.
  // Fresh delay times also matter because they are measured from the level's load.
  TypeClipTable.emplace();
  SoundDelayTable.emplace();
  if (scene == nullptr) {
    engine::Log::Error("Unable to load sounds for Current Scene! " + GetWorld().ActiveSceneName(), this);
    return;
  }
  for (const Clip& clip : scene->AllClips) {
    if (clip == nullptr) continue;
    if (const auto id = SoundIdOf(clip->Name)) (*TypeClipTable)[*id].push_back(clip);
  }
  // A scene without music leaves the source's earlier clip in place, as SetBGMusic ignores null.
  SetBGMusic(scene->BGMusic);
  PlayBGMusic(scene->bSetBGMusicAtStart);
}

bool Audio::PlaySound(std::string_view Sound, int Index) {
  engine::AudioSource* source = SFXSource.Get();
  if (source == nullptr || SFXVolume() == 0.0f || !TypeClipTable) return false;
  const auto group = TypeClipTable->find(Sound);
  if (group == TypeClipTable->end() || group->second.empty()) return false;
  const Clip clip = PickClip(group->second, Index);
  if (clip == nullptr || !CanPlay(source)) return false;

  const double now = engine::Time::TimeSinceLevelLoad();
  // The repeat gap is the global value when positive, else the clip's length. A 0.5 s clip played
  // at 10.0 is refused up to and including 10.5. Times are kept per id, so variants block one
  // another.
  const double delay =
      GlobalSoundDelayValue > 0.0f ? static_cast<double>(GlobalSoundDelayValue) : static_cast<double>(clip->Length);
  if (SoundDelayTable) {
    const auto last = SoundDelayTable->find(Sound);
    if (last != SoundDelayTable->end() && last->second + delay >= now) return false;
    SoundDelayTable->insert_or_assign(std::string(Sound), now);
  } else {
    engine::Log::Error("[ERROR] SoundManager Error! SoundDelayTable is nt initilized!", this);
  }
  source->PlayOneShot(clip);
  return true;
}

bool Audio::PlaySound(const Clip& clip) {
  if (clip == nullptr || !CanPlay(SFXSource.Get())) return false;
  SFXSource->PlayOneShot(clip);
  return true;
}

void Audio::PlaySoundWithDelay(std::string sound, int Index, float delay) {
  StartRoutine(DelayedPlay(std::move(sound), Index, delay));
}

// Takes the string by value: the coroutine outlives the call, and a view could dangle by the time
// it resumes. Volume and repeat gap are judged after the wait.
engine::Routine Audio::DelayedPlay(std::string sound, int index, float delay) {
  co_await engine::WaitSeconds{delay};
  PlaySound(sound, index);
}

void Audio::SetSFXVolume(float Value) {
  engine::Prefs::SetFloat(kSoundVolumeKey, Value);
  // Read back instead of using Value directly, so the source gets the clamped volume.
  if (SFXSource) SFXSource->SetVolume(ReadVolume(kSoundVolumeKey));
}

void Audio::SetMusicVolume(float Value) {
  engine::Prefs::SetFloat(kMusicVolumeKey, Value);
  if (MusicSource) MusicSource->SetVolume(ReadVolume(kMusicVolumeKey));
}

float Audio::SFXVolume() const { return ReadVolume(kSoundVolumeKey); }
// Writes only the preference; SetSFXVolume also updates the source.
void Audio::SFXVolume(float value) const { engine::Prefs::SetFloat(kSoundVolumeKey, value); }
float Audio::BGMusicVolume() const { return ReadVolume(kMusicVolumeKey); }
void Audio::BGMusicVolume(float value) const { engine::Prefs::SetFloat(kMusicVolumeKey, value); }
float Audio::LastActiveSFXVolume() const { return ReadVolume(kLastSoundVolumeKey); }
float Audio::LastActiveBGVolume() const { return ReadVolume(kLastMusicVolumeKey); }
void Audio::LastActiveBGVolume(float value) const { engine::Prefs::SetFloat(kLastMusicVolumeKey, value); }

// Works on the preferences alone. Muting at 0.7 stores 0.7 as the last volume and 0 as the current
// one; unmuting copies 0.7 back. PlaySound by id then refuses while the stored volume is 0.
void Audio::ToggleSFXMute(bool bMute) {
  const Audio* audio = I();
  if (audio == nullptr) return;
  if (bMute) {
    // Muting twice must not overwrite the volume to come back to with the muted 0.
    if (!audio->IsMuted()) engine::Prefs::SetFloat(kLastSoundVolumeKey, audio->SFXVolume());
    engine::Prefs::SetFloat(kSoundVolumeKey, 0.0f);
  } else {
    engine::Prefs::SetFloat(kSoundVolumeKey, audio->LastActiveSFXVolume());
  }
}

void Audio::SetBGMusic(const Clip& clip) {
  if (clip != nullptr && MusicSource) MusicSource->SetClip(clip);
}

void Audio::PlayBGMusic(bool bPlay) {
  engine::AudioSource* music = MusicSource.Get();
  if (music == nullptr || music->Clip() == nullptr) return;
  if (!bPlay) {
    music->Stop();
  } else if (!IsMusicMuted() && CanPlay(music)) {
    music->Play();
  }
}

// Leaves the preferences untouched, so they supply the volume to return to. Muted channels are
// skipped.
void Audio::TemporaryDisableSounds(bool bDisable) {
  if (SFXSource && !IsMuted()) SFXSource->SetVolume(bDisable ? 0.0f : SFXVolume());
  if (MusicSource && !IsMusicMuted()) MusicSource->SetVolume(bDisable ? 0.0f : BGMusicVolume());
}

}  // namespace HBPlugin
