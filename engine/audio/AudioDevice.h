#pragma once
// The sound output. Headless, it is a null device: nothing is heard, and every play and stop is
// recorded with its clip, volume and time so tests and scripted runs can see what would have been
// heard. One device per world (`AudioDevice::Of(world)`, or `Current()`), made on first use and
// ended with the world, so a new world starts with an empty record and the listener at full
// volume. Times are the world's unscaled seconds (Time::UnscaledTime), as sound ignores the game's
// time scale.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
struct AudioClip;

struct AudioPlayRecord {
  std::string ClipName;
  std::shared_ptr<const AudioClip> Clip;
  /// The source's volume, times the one-shot's scale for a one-shot, in [0, 1]; the listener's
  /// volume and the mute flag are kept apart.
  float Volume = 1.0f;
  float Pitch = 1.0f;
  bool Loop = false;
  bool OneShot = false;
  bool Muted = false;
  float ListenerVolume = 1.0f;
  double Time = 0.0;
  uint64_t Frame = 0;
  std::string SourceName;
  uint64_t SourceId = 0;

  /// What reaches the speaker: 0 when muted, else Volume times ListenerVolume.
  float Loudness() const { return Muted ? 0.0f : Volume * ListenerVolume; }
};

struct AudioStopRecord {
  std::string ClipName;
  double Time = 0.0;
  std::string SourceName;
  uint64_t SourceId = 0;
};

class AudioDevice {
 public:
  /// The most records kept of each kind; the oldest go first beyond it.
  static constexpr size_t kRecordLimit = 1 << 16;

  static AudioDevice& Of(World& world);
  /// The device of the current world.
  static AudioDevice& Current();

  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// Every play, oldest first.
  const std::vector<AudioPlayRecord>& Plays() const { return plays_; }
  const std::vector<AudioStopRecord>& Stops() const { return stops_; }
  /// Plays of the clip of that name.
  int CountPlays(std::string_view clipName) const;
  /// The latest play; null when nothing has played.
  const AudioPlayRecord* LastPlay() const { return plays_.empty() ? nullptr : &plays_.back(); }
  void ClearRecords();

  /// The master volume every source is heard through, [0, 1]; NaN is ignored.
  float ListenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);

  // --- used by AudioSource
  void RecordPlay(AudioPlayRecord record);
  void RecordStop(AudioStopRecord record);

 private:
  struct Token {};

 public:
  /// Made only through Of.
  AudioDevice(Token, const World& world) : world_(&world) {}

 private:
  const World* world_;
  std::vector<AudioPlayRecord> plays_;
  std::vector<AudioStopRecord> stops_;
  float listenerVolume_ = 1.0f;
};

}  // namespace engine
