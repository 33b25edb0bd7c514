#pragma once
// What the world's audio sources play, heard through the sound card (SDL2 audio). The engine's
// audio device keeps the record of every play and stop; once a frame this follows the record:
// each new play starts a voice with the clip's samples (assets/audio/<clip name>.wav), at the
// play's loudness (source volume, one-shot scale, listener volume, mute) and pitch, looping when
// the play loops; a stop ends the source's voices. A missing or unreadable clip is silent and
// logged once. Without a sound card the voices are still kept and mixed on request (tests), and
// nothing is heard.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace engine::desktop {

class SoundOutput {
 public:
  static constexpr int kRate = 44100;

  /// Opens the default sound card unless `withDevice` is false.
  explicit SoundOutput(bool withDevice = true);
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  bool HasDevice() const { return device_ != 0; }
  /// Follows the plays and stops the world's audio device recorded since the last call.
  void Update(World& world);
  /// Mixes the next `frames` stereo frames (interleaved left, right) of every voice.
  void Mix(float* out, int frames);
  /// Voices sounding now.
  size_t VoiceCount() const;

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> Samples;  // mono at kRate
    double Position = 0.0;
    float Gain = 1.0f;
    float Step = 1.0f;  // pitch
    bool Loop = false;
    uint64_t Source = 0;
  };
  std::shared_ptr<const std::vector<float>> ClipSamples(const std::string& name, const std::filesystem::path& root);

  unsigned device_ = 0;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  struct Followed {
    bool Seen = false;
    double Time = 0.0;
    uint64_t Source = 0;
    std::string Clip;
  };
  Followed lastPlay_;
  Followed lastStop_;
  std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
  std::set<std::string> missing_;
};

}  // namespace engine::desktop
