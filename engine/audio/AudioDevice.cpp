#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// The device lives as long as its world: a do-nothing Render system owns it and the world frees
// its systems when it ends, when the device takes itself out of this map.
std::unordered_map<const World*, AudioDevice*>& Devices() {
  // Never freed: a world may end during static destruction, after a local static map is gone.
  static auto* devices = new std::unordered_map<const World*, AudioDevice*>();
  return *devices;
}

template <class T>
void Append(std::vector<T>& records, T record) {
  if (records.size() >= AudioDevice::kRecordLimit) {
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(AudioDevice::kRecordLimit / 2));
  }
  records.push_back(std::move(record));
}

}  // namespace

AudioDevice& AudioDevice::Of(World& world) {
  auto& devices = Devices();
  if (auto it = devices.find(&world); it != devices.end()) return *it->second;
  auto device = std::make_shared<AudioDevice>(Token{}, world);
  devices[&world] = device.get();
  world.AddSystem(FramePhase::Render, [device] {});
  return *device;
}

AudioDevice& AudioDevice::Current() { return Of(World::Current()); }

AudioDevice::~AudioDevice() {
  auto& devices = Devices();
  if (auto it = devices.find(world_); it != devices.end() && it->second == this) devices.erase(it);
}

int AudioDevice::CountPlays(std::string_view clipName) const {
  return static_cast<int>(std::count_if(plays_.begin(), plays_.end(),
                                        [clipName](const AudioPlayRecord& r) { return r.ClipName == clipName; }));
}

void AudioDevice::ClearRecords() {
  plays_.clear();
  stops_.clear();
}

void AudioDevice::SetListenerVolume(float volume) {
  if (!std::isnan(volume)) listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioDevice::RecordPlay(AudioPlayRecord record) { Append(plays_, std::move(record)); }

void AudioDevice::RecordStop(AudioStopRecord record) { Append(stops_, std::move(record)); }

}  // namespace engine
