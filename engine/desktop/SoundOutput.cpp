/*
 * Turns the play and stop records of a world's audio device into sound through SDL. Update follows
 * the records from the caller's side, loads the clips they name and starts or removes voices; Mix
 * runs in SDL's audio callback and sums the voices into stereo output. The two meet only in
 * voices_, which is guarded by mutex_. Each voice shares ownership of its clip's samples, held as
 * mono floats at kRate, so mixing needs no conversion.
 */
#include "engine/desktop/SoundOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/AssetRegistry.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine::desktop {

namespace {

/// The most voices heard at once; the oldest gives way.
constexpr size_t kMaxVoices = 32;

}  // namespace

// With no device, whether by choice or by failure, the object still works: Update keeps following
// records, but no callback runs Mix.
SoundOutput::SoundOutput(bool withDevice) {
  if (!withDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Sound: no sound card, playing silently: ") + SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.userdata = this;
  want.callback = [](void* self, Uint8* stream, int bytes) {
    // SDL gives the size in bytes while Mix counts stereo frames of two floats: 8192 bytes are
    // 1024 frames.
    static_cast<SoundOutput*>(self)->Mix(reinterpret_cast<float*>(stream),
                                         bytes / static_cast<int>(2 * sizeof(float)));
  };
  // The final 0 allows no changes to the requested format; SDL converts for the hardware if
  // needed, so Mix can rely on stereo floats at kRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    Log::Warning(std::string("Sound: no sound card, playing silently: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // SDL opens devices paused, so the callback starts running from here.
  SDL_PauseAudioDevice(device_, 0);
}

SoundOutput::~SoundOutput() {
  if (device_ != 0) {
    // Closing comes first, as it ends the callback that uses this object's voices and mutex.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

// Returns a clip's samples, or null if it cannot be read. Both outcomes are remembered, so a
// missing file is looked for and reported once.
std::shared_ptr<const std::vector<float>> SoundOutput::ClipSamples(const std::string& name,
                                                                   const std::filesystem::path& root) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  if (missing_.count(name) != 0) return nullptr;
  const std::filesystem::path file = root / "audio" / (name + ".wav");
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  std::shared_ptr<std::vector<float>> samples;
  if (SDL_LoadWAV(file.string().c_str(), &spec, &data, &length) != nullptr) {
    SDL_AudioCVT cvt;
    // SDL returns 0 when no conversion is needed and a negative number on error, so 0 counts as
    // success too.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kRate) >= 0) {
      // SDL converts in place and the data may grow on the way, so the buffer is len_mult times
      // the source length.
      std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
      std::memcpy(buffer.data(), data, length);
      cvt.buf = buffer.data();
      cvt.len = static_cast<int>(length);
      if (SDL_ConvertAudio(&cvt) == 0) {
        // len_cvt is the converted size in bytes: 4000 bytes make 1000 samples.
        samples = std::make_shared<std::vector<float>>(static_cast<size_t>(cvt.len_cvt) / sizeof(float));
        std::memcpy(samples->data(), buffer.data(), samples->size() * sizeof(float));
      }
    }
    SDL_FreeWAV(data);
  }
  if (!samples) {
    Log::Warning("Sound: clip '" + name + "' has no readable sound at '" + file.string() + "'; it stays silent");
    missing_.insert(name);
    return nullptr;
  }
  clips_[name] = samples;
  return samples;
}

void SoundOutput::Update(World& world) {
  const AudioDevice& device = AudioDevice::Of(world);
  const std::filesystem::path root = AssetRegistry::Of(world).Root();
  // New records are those after the last one followed. Records may have been trimmed or cleared
  // meanwhile, so positions mean nothing: walk back from the newest to the last one followed (or
  // to anything older than it).
  const auto& plays = device.Plays();
  size_t firstPlay = plays.size();
  // If the last play followed was source 1 at time 2 and the list holds times 1, 2 (source 1), 2
  // (source 2) and 3, the walk stops at source 1 and the last two are new. Before anything has
  // been followed, every record is new.
  while (firstPlay > 0) {
    const AudioPlayRecord& r = plays[firstPlay - 1];
    if (lastPlay_.Seen && (r.Time < lastPlay_.Time ||
                           (r.Time == lastPlay_.Time && r.SourceId == lastPlay_.Source && r.ClipName == lastPlay_.Clip))) {
      break;
    }
    --firstPlay;
  }
  const auto& stops = device.Stops();
  size_t firstStop = stops.size();
  while (firstStop > 0) {
    const AudioStopRecord& r = stops[firstStop - 1];
    if (lastStop_.Seen && (r.Time < lastStop_.Time ||
                           (r.Time == lastStop_.Time && r.SourceId == lastStop_.Source && r.ClipName == lastStop_.Clip))) {
      break;
    }
    --firstStop;
  }
  std::vector<uint64_t> stopped;
  for (size_t i = firstStop; i < stops.size(); ++i) stopped.push_back(stops[i].SourceId);
  // An empty list leaves the marker alone, so older records are still recognised after a clear.
  if (!stops.empty()) lastStop_ = {true, stops.back().Time, stops.back().SourceId, stops.back().ClipName};
  if (!plays.empty()) lastPlay_ = {true, plays.back().Time, plays.back().SourceId, plays.back().ClipName};

  // Voices are prepared before the lock is taken, so reading a file does not hold up the audio
  // callback.
  std::vector<Voice> started;
  for (size_t i = firstPlay; i < plays.size(); ++i) {
    const AudioPlayRecord& play = plays[i];
    auto samples = ClipSamples(play.ClipName, root);
    // Skipping empty clips also matters to Mix, which would otherwise wrap a looping position by a
    // size of zero.
    if (!samples || samples->empty() || play.Loudness() <= 0.0f) continue;
    Voice voice;
    voice.Samples = std::move(samples);
    voice.Gain = play.Loudness();
    // Step is how many samples the voice advances per output frame: 2 plays at double speed. The
    // lower limit keeps it moving forwards.
    voice.Step = std::clamp(play.Pitch, 0.01f, 3.0f);
    voice.Loop = play.Loop && !play.OneShot;
    voice.Source = play.SourceId;
    started.push_back(std::move(voice));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stops act on voices already playing; those started in this pass join afterwards.
    if (!stopped.empty()) {
      std::erase_if(voices_, [&](const Voice& v) {
        return std::find(stopped.begin(), stopped.end(), v.Source) != stopped.end();
      });
    }
    for (Voice& v : started) {
      // A source's clip restarts: its looping voice goes.
      if (!v.Loop) {
        // Voices that do not loop may overlap, even from the same source.
        voices_.push_back(std::move(v));
      } else {
        std::erase_if(voices_, [&](const Voice& old) { return old.Loop && old.Source == v.Source; });
        voices_.push_back(std::move(v));
      }
    }
    while (voices_.size() > kMaxVoices) voices_.erase(voices_.begin());
  }
}

void SoundOutput::Mix(float* out, int frames) {
  // The voices are added to the buffer, so it has to start from silence.
  std::fill(out, out + static_cast<ptrdiff_t>(frames) * 2, 0.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  for (Voice& v : voices_) {
    const auto& s = *v.Samples;
    const double size = static_cast<double>(s.size());
    for (int f = 0; f < frames; ++f) {
      if (v.Position >= size) {
        if (!v.Loop) break;
        // The remainder keeps the fraction, so a loop stays in step: position 101.5 in a clip of
        // 100 samples continues at 1.5.
        v.Position = std::fmod(v.Position, size);
      }
      // The fraction is cut off, so position 2.7 plays sample 2.
      const float sample = s[static_cast<size_t>(v.Position)] * v.Gain;
      out[2 * f] += sample;
      out[2 * f + 1] += sample;
      v.Position += static_cast<double>(v.Step);
    }
  }
  // Finished voices are removed after the loop, because erasing inside it would invalidate the
  // iteration.
  std::erase_if(voices_, [](const Voice& v) { return !v.Loop && v.Position >= static_cast<double>(v.Samples->size()); });
  // Voices can add up beyond the output range: 0.8 and 0.7 make 1.5, which is limited to 1.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

size_t SoundOutput::VoiceCount() const {
  // The audio callback may be removing voices at the same moment, so even reading the size takes
  // the lock.
  std::lock_guard<std::mutex> lock(mutex_);
  return voices_.size();
}

}  // namespace engine::desktop
