/*
 * Plays integer-keyed effects and one music clip, reading the on/off state from the preferences at
 * each query instead of caching it. SetSoundsTable supplies the clips and Init the repeat history,
 * so both come before normal play. Each accepted play stamps its id with the current scene time,
 * and later requests are measured against that stamp.
 */
#include "framework/audio/SoundManager.h"

#include "framework/audio/ClipPick.h"

#include <climits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "framework/audio/Audio.h"

namespace HBPlugin {

void SoundManager::Init() {
  SoundDelayTable.emplace();
  if (SFXSource) SFXSource->SetVolume(Audio::ReadVolume(Audio::kSoundVolumeKey));
  if (MusicSource) MusicSource->SetVolume(Audio::ReadVolume(Audio::kMusicVolumeKey));
  // A second Init renews the history and volumes but must not subscribe again.
  if (!followingScenes_) {
    GetWorld().SceneLoaded.Add(this, &SoundManager::OnSceneLoaded);
    followingScenes_ = true;
  }
  instance_ = engine::Ref<SoundManager>(this);
}

void SoundManager::OnDestroy() {
  if (followingScenes_) GetWorld().SceneLoaded.Remove(this, &SoundManager::OnSceneLoaded);
  if (instance_.Get() == this) instance_.Reset();
}

// The clock behind the stamps restarts with the scene; a stamp of 90 s from the last one would
// block its id until then.
void SoundManager::OnSceneLoaded(const std::string& /*scene*/) { SoundDelayTable.emplace(); }

void SoundManager::SetSoundsTable(ClipTable table, const Clip& music) {
  TypeClipTable = std::move(table);
  if (music != nullptr && MusicSource) {
    MusicSource->SetClip(music);
    if (IsMusicOn() && MusicSource->IsActiveAndEnabled()) MusicSource->Play();
  }
}

bool SoundManager::IsSFXOn() const { return Audio::ReadVolume(Audio::kSoundVolumeKey) != 0.0f; }
bool SoundManager::IsMusicOn() const { return Audio::ReadVolume(Audio::kMusicVolumeKey) != 0.0f; }

bool SoundManager::PlaySound(int Sound, int Index) {
  engine::AudioSource* source = SFXSource.Get();
  if (source == nullptr || !IsSFXOn() || !TypeClipTable) return false;
  const auto group = TypeClipTable->find(Sound);
  if (group == TypeClipTable->end() || group->second.empty()) return false;
  const Clip clip = PickClip(group->second, Index);
  if (clip == nullptr || !source->IsActiveAndEnabled()) return false;

  const double now = engine::Time::TimeSinceLevelLoad();
  // With no global delay the drawn clip's own length counts, so the wait can differ between clips
  // of one group.
  const double delay =
      GlobalSoundDelayValue > 0.0f ? static_cast<double>(GlobalSoundDelayValue) : static_cast<double>(clip->Length);
  if (SoundDelayTable) {
    const auto last = SoundDelayTable->find(Sound);
    // Played at 3.0 with a delay of 0.2, an id is refused at 3.1 and accepted at 3.3. A refusal
    // leaves the old stamp, so repeated requests don't extend the wait.
    if (last != SoundDelayTable->end() && last->second + delay >= now) return false;
    (*SoundDelayTable)[Sound] = now;
  } else {
    // Without a history the sound still plays, only unguarded.
    engine::Log::Error("[ERROR] SoundManager Error! SoundDelayTable is nt initilized!", this);
  }
  source->PlayOneShot(clip);
  return true;
}

void SoundManager::SwitchMuteSFX() {
  const int value = IsSFXOn() ? 0 : 1;
  engine::Prefs::SetInt(Audio::kSoundVolumeKey, value);
  if (SFXSource) SFXSource->SetVolume(static_cast<float>(value));
}

void SoundManager::SwitchMuteMusic() {
  const int value = IsMusicOn() ? 0 : 1;
  engine::Prefs::SetInt(Audio::kMusicVolumeKey, value);
  engine::AudioSource* music = MusicSource.Get();
  if (music == nullptr) return;
  music->SetVolume(static_cast<float>(value));
  if (value == 1 && music->Clip() != nullptr && music->IsActiveAndEnabled()) music->Play();
}

void SoundManager::TemporaryDisableSounds(bool bDisable) {
  if (!IsSFXOn()) return;
  const float volume = bDisable ? 0.0f : 1.0f;
  if (SFXSource) SFXSource->SetVolume(volume);
  if (MusicSource) MusicSource->SetVolume(volume);
}

}  // namespace HBPlugin
