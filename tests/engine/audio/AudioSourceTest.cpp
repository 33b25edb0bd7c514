/*
 * Drives audio sources by advancing a test world's time, then reads what its AudioDevice recorded:
 * a list of plays, a list of stops and the listener volume. The fixture supplies the world, two
 * clips of known length and a helper that wakes a source only once it is set up. The expected
 * positions and end times follow from clip length, pitch and elapsed seconds. The last two tests
 * cover the clips themselves, parsed from JSON and loaded through the asset registry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;
using engine::GameObject;

namespace {

class AudioSourceTest : public testing::Test {
 protected:
  // Built as a template would be: fields set before the object wakes.
  AudioSource* MakeSource(const char* name, std::shared_ptr<const AudioClip> clip, bool playOnAwake = false) {
    GameObject* go = GameObject::Create(name);
    // The object stays inactive until the clip and PlayOnAwake are set, because playing on awake
    // happens at the final SetActive(true) and needs both.
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    source->PlayOnAwake = playOnAwake;
    go->SetActive(true);
    return source;
  }
  AudioDevice& Device() { return AudioDevice::Of(world_.World()); }

  qvtest::TestWorld world_;
  // The time steps in the tests are worked out from these lengths, 2 and 0.5 seconds, so changing
  // one means working them out again.
  std::shared_ptr<const AudioClip> music_ = AudioClip::Make("Lobby_Theme", 2.0f);
  std::shared_ptr<const AudioClip> coins_ = AudioClip::Make("S_Coins_01", 0.5f);
};

TEST_F(AudioSourceTest, TheDeviceRecordsEveryPlayWithItsClipVolumeAndTime) {
  // The source needs no clip of its own here, since each one-shot brings one.
  AudioSource* sfx = MakeSource("SFX", nullptr);
  sfx->SetVolume(0.5f);
  world_.AdvanceSeconds(1.0);
  sfx->PlayOneShot(coins_, 0.5f);
  Device().SetListenerVolume(0.8f);
  sfx->Mute = true;
  // A muted one-shot is still recorded, which is why three plays are expected below. Muting shows
  // in Muted and Loudness().
  sfx->PlayOneShot(coins_);
  sfx->Mute = false;
  sfx->SetVolume(1.0f);
  // The scale of 3 times the source volume of 1 is cut to 1. With the listener at 0.8, the
  // loudness is 0.8.
  sfx->PlayOneShot(coins_, 3.0f);

  ASSERT_EQ(Device().Plays().size(), 3u);
  const engine::AudioPlayRecord& first = Device().Plays()[0];
  EXPECT_EQ(first.ClipName, "S_Coins_01");
  EXPECT_EQ(first.Clip, coins_);
  EXPECT_FLOAT_EQ(first.Volume, 0.25f) << "source volume times the one-shot's scale";
  EXPECT_TRUE(first.OneShot);
  EXPECT_NEAR(first.Time, 1.0, 1e-4);
  EXPECT_EQ(first.SourceName, "SFX");
  // The record keeps the listener volume of the moment it was played. That was still 1, so the
  // later change to 0.8 leaves 0.5 * 0.5 * 1 = 0.25.
  EXPECT_FLOAT_EQ(first.Loudness(), 0.25f);

  const engine::AudioPlayRecord& muted = Device().Plays()[1];
  EXPECT_TRUE(muted.Muted);
  EXPECT_FLOAT_EQ(muted.ListenerVolume, 0.8f);
  EXPECT_FLOAT_EQ(muted.Loudness(), 0.0f);
  EXPECT_FLOAT_EQ(Device().Plays()[2].Volume, 1.0f) << "kept within [0, 1]";
  EXPECT_FLOAT_EQ(Device().LastPlay()->Loudness(), 0.8f);
  EXPECT_EQ(Device().CountPlays("S_Coins_01"), 3);
  EXPECT_EQ(Device().CountPlays("Lobby_Theme"), 0);
}

TEST_F(AudioSourceTest, AClipPlaysForItsLengthOverItsPitchInUnscaledTime) {
  AudioSource* music = MakeSource("Music", music_);
  music->SetPitch(2.0f);
  music->Play();
  engine::Time::SetTimeScale(0.0f);  // a paused game still hears its music
  // At pitch 2 the 2 second clip lasts 1 second. After 0.9 seconds the position is 1.8, and the
  // further 0.2 seconds pass the end.
  world_.AdvanceSeconds(0.9);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_NEAR(music->PlaybackTime(), 1.8f, 1e-3f);
  world_.AdvanceSeconds(0.2);
  EXPECT_FALSE(music->IsPlaying());

  music->Loop = true;
  music->SetPitch(1.0f);
  music->Play();
  // 5.5 seconds at pitch 1 is two full rounds of the 2 second clip and 1.5 seconds of a third.
  world_.AdvanceSeconds(5.5);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_NEAR(music->PlaybackTime(), 1.5f, 1e-3f) << "a loop wraps";
  EXPECT_TRUE(Device().Plays().back().Loop);
}

TEST_F(AudioSourceTest, PitchChangesAndPausesKeepThePosition) {
  AudioSource* music = MakeSource("Music", music_);
  music->Play();
  world_.AdvanceSeconds(0.5);
  music->SetPitch(0.5f);
  world_.AdvanceSeconds(1.0);
  // Each stretch counts at the pitch it was played with: 0.5 * 1 + 1.0 * 0.5 = 1.0. Applying the
  // new pitch to the whole 1.5 seconds would give 0.75.
  EXPECT_NEAR(music->PlaybackTime(), 1.0f, 1e-3f);
  music->Pause();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_TRUE(music->IsPaused());
  world_.AdvanceSeconds(10.0);
  music->UnPause();
  EXPECT_NEAR(music->PlaybackTime(), 1.0f, 1e-3f);
  // One second of clip is left, which takes 2 seconds at pitch 0.5. It still plays after 1.9
  // seconds and is over after 2.1.
  world_.AdvanceSeconds(1.9);
  EXPECT_TRUE(music->IsPlaying());
  world_.AdvanceSeconds(0.2);
  EXPECT_FALSE(music->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsSoundOverTheClipUntilStopped) {
  AudioSource* sfx = MakeSource("SFX", nullptr);
  sfx->PlayOneShot(coins_);
  EXPECT_TRUE(sfx->IsPlaying());
  world_.AdvanceSeconds(0.6);
  EXPECT_FALSE(sfx->IsPlaying()) << "a one-shot ends with its clip";

  sfx->PlayOneShot(music_);
  sfx->Stop();
  EXPECT_FALSE(sfx->IsPlaying());
  // The first one-shot ran out by itself and left no stop record, so the single one comes from
  // Stop().
  ASSERT_EQ(Device().Stops().size(), 1u);
  sfx->Stop();
  EXPECT_EQ(Device().Stops().size(), 1u) << "stopping silence records nothing";
}

TEST_F(AudioSourceTest, PlayRestartsAndSourcesStopWhenDisabled) {
  AudioSource* music = MakeSource("Music", music_, true);
  EXPECT_TRUE(music->IsPlaying()) << "plays on awake";
  world_.AdvanceSeconds(1.0);
  music->Play();
  EXPECT_FLOAT_EQ(music->PlaybackTime(), 0.0f);
  // The play on awake is the first record and the restart the second.
  EXPECT_EQ(Device().CountPlays("Lobby_Theme"), 2);

  music->Owner().SetActive(false);
  EXPECT_FALSE(music->IsPlaying());
  // Only disabling recorded a stop; restarting a clip that was still playing did not.
  EXPECT_EQ(Device().Stops().size(), 1u);
  music->Play();
  EXPECT_EQ(world_.Log().Count("Can not play a disabled audio source", engine::LogLevel::Warning), 1);
  EXPECT_EQ(Device().CountPlays("Lobby_Theme"), 2);
  music->Owner().SetActive(true);
  EXPECT_EQ(Device().CountPlays("Lobby_Theme"), 3) << "enabled again, it plays on awake again";

  music->SetClip(coins_);
  EXPECT_FALSE(music->IsPlaying()) << "a new clip stops the old one";
  music->PlayOneShot(nullptr);
  EXPECT_EQ(world_.Log().Count("null audio clip", engine::LogLevel::Warning), 1);
}

TEST_F(AudioSourceTest, EachWorldHasItsOwnDevice) {
  MakeSource("SFX", nullptr)->PlayOneShot(coins_);
  Device().SetListenerVolume(0.3f);
  {
    // The new world becomes the current one, so Current() now means its device, with no plays and
    // full listener volume.
    qvtest::TestWorld fresh;
    EXPECT_TRUE(AudioDevice::Current().Plays().empty());
    EXPECT_FLOAT_EQ(AudioDevice::Current().ListenerVolume(), 1.0f);
  }
  // Current() has to mean the outer world again before its play can be looked for there.
  world_.World().MakeCurrent();
  EXPECT_EQ(AudioDevice::Current().Plays().size(), 1u);
  EXPECT_FLOAT_EQ(Device().ListenerVolume(), 0.3f);
}

TEST(AudioClipTest, ReadsItsAssetFileAndRefusesBadOnes) {
  struct Case {
    const char* Json;
    bool Ok;
    const char* Error;
  };
  const Case cases[] = {
      {R"({"Name": "S_Win", "Length": 1.25, "Extra": true})", true, ""},
      {R"({"Name": "S_Win", "Length": 0})", true, ""},
      {R"({"Length": 1})", false, "field 'Name'"},
      {R"({"Name": "", "Length": 1})", false, "field 'Name'"},
      {R"({"Name": "S_Win", "Length": "long"})", false, "field 'Length'"},
      {R"({"Name": "S_Win", "Length": -1})", false, "field 'Length'"},
      {R"([1, 2])", false, "expected an object"},
  };
  for (const Case& c : cases) {
    AudioClip clip;
    std::string error;
    // parse throws on malformed text, so each row must be valid JSON; the refusals tested here are
    // FromJson's own.
    EXPECT_EQ(AudioClip::FromJson(nlohmann::ordered_json::parse(c.Json), clip, error), c.Ok) << c.Json;
    // Searching for an empty string returns 0, so the accepted rows pass whatever the error holds.
    EXPECT_NE(error.find(c.Error), std::string::npos) << c.Json << ": " << error;
    if (c.Ok) {
      EXPECT_EQ(clip.Name, "S_Win");
    }
  }
  // Make raises a negative length to 0, whereas FromJson refuses it.
  EXPECT_FLOAT_EQ(AudioClip::Make("S_X", -3.0f)->Length, 0.0f);
}

TEST(AudioClipTest, LoadsThroughTheAssetRegistry) {
  qvtest::TestWorld world;
  const auto root = std::filesystem::temp_directory_path() /
                    ("qv_audio_clip_" + std::to_string(reinterpret_cast<std::uintptr_t>(&world)));
  std::filesystem::create_directories(root / "audio");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // registry reads it.
  std::ofstream(root / "audio" / "S_Coins_01.json") << R"({"Name": "S_Coins_01", "Length": 0.4})";
  auto& registry = engine::AssetRegistry::Of(world.World());
  registry.SetRoot(root);
  // The key is the path below the root without its ".json" ending.
  auto handle = registry.LoadConfig<AudioClip>("audio/S_Coins_01");
  world.StepFrames(1);
  ASSERT_TRUE(handle.Succeeded()) << handle.Error();
  EXPECT_EQ(handle.Result()->Name, "S_Coins_01");
  EXPECT_FLOAT_EQ(handle.Result()->Length, 0.4f);
  registry.Release(handle);
  std::filesystem::remove_all(root);
}

}  // namespace
