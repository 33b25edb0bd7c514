// The sound output follows what the world's audio sources played, without a sound card: voices
// start at the play's loudness, loop or end, stop with their source; a missing clip is silent.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/desktop/SoundOutput.h"
#include "support/TestWorld.h"

namespace {

using engine::desktop::SoundOutput;

/// A mono 16-bit WAV file of `count` samples all at `level` (-1..1).
void WriteWav(const std::filesystem::path& file, int rate, int count, float level) {
  // Binary mode keeps the bytes as written, since a text stream may turn a byte that looks like a
  // newline into two. The integers go out in the machine's own byte order, which has to be
  // little-endian to match the WAV format.
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<uint32_t>(count * 2);
  out.write("RIFF", 4);
  // The RIFF size counts everything after its own eight bytes: 36 bytes of remaining header plus
  // the samples. For 441 samples that is 36 + 882 = 918.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  // Format 1 is plain PCM, and the next value is the single channel.
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  // Bytes a second, followed by the bytes in one frame and the bits in one sample. With one
  // channel of 16 bits a frame is two bytes, so the three values have to change together.
  u32(static_cast<uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  // A level of 0.5 becomes 16383. Levels beyond -1..1 would not fit the 16-bit sample.
  const auto sample = static_cast<int16_t>(level * 32767.0f);
  for (int i = 0; i < count; ++i) out.write(reinterpret_cast<const char*>(&sample), 2);
}

// A play goes through the same steps in each test: the source is told to play, the world steps a
// frame, Update turns the play into a voice, and Mix pulls samples from that voice and moves it
// on.
class SoundOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the test's name, so tests running side by side do not overwrite or delete
    // each other's files.
    root_ = std::filesystem::temp_directory_path() /
            ("qv-sound-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "audio");
    WriteWav(root_ / "audio" / "S_Beep.wav", SoundOutput::kRate, 441, 0.5f);  // 10 ms
    engine::AssetRegistry::Of(tw_.World()).SetRoot(root_);
    engine::GameObject* go = engine::GameObject::Create("Speaker");
    source_ = go->AddComponent<engine::AudioSource>();
    // Only what a test plays itself should be heard.
    source_->PlayOnAwake = false;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Returns two floats a frame, left then right, so frame n starts at index 2n. Each call carries
  // on where the last one stopped, which makes the frame counts in a test add up.
  std::vector<float> Mix(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    sound_.Mix(out.data(), frames);
    return out;
  }

  qvtest::TestWorld tw_;
  std::filesystem::path root_;
  engine::AudioSource* source_ = nullptr;
  SoundOutput sound_{false};
};

TEST_F(SoundOutputTest, AOneShotSoundsAtItsLoudnessUntilItsEnd) {
  source_->SetVolume(0.5f);
  source_->PlayOneShot(engine::AudioClip::Make("S_Beep", 0.01f), 0.5f);
  tw_.Step();
  sound_.Update(tw_.World());
  ASSERT_EQ(sound_.VoiceCount(), 1u);
  const auto first = Mix(100);
  // The file's level 0.5 times the source volume 0.5 times the play's own 0.5 gives 0.125.
  EXPECT_NEAR(first[0], 0.5f * 0.25f, 1e-3f);
  EXPECT_NEAR(first[1], first[0], 1e-6f);  // both speakers
  // 100 and 341 frames make exactly the clip's 441 samples, so the voice has to be gone once its
  // last sample is mixed, not one call later.
  Mix(341);
  EXPECT_EQ(sound_.VoiceCount(), 0u);
  EXPECT_EQ(Mix(10)[0], 0.0f);
  // Following again adds nothing: every play is heard once.
  tw_.Step();
  sound_.Update(tw_.World());
  EXPECT_EQ(sound_.VoiceCount(), 0u);
}

TEST_F(SoundOutputTest, ALoopingClipGoesOnUntilItsSourceStops) {
  source_->SetClip(engine::AudioClip::Make("S_Beep", 0.01f));
  source_->Loop = true;
  source_->Play();
  tw_.Step();
  sound_.Update(tw_.World());
  // 2000 frames run through the 441-sample clip more than four times, so a voice that did not loop
  // would have ended long before.
  Mix(2000);
  EXPECT_EQ(sound_.VoiceCount(), 1u);
  EXPECT_NEAR(Mix(1)[0], 0.5f, 1e-3f);
  source_->Stop();
  tw_.Step();
  sound_.Update(tw_.World());
  EXPECT_EQ(sound_.VoiceCount(), 0u);
}

TEST_F(SoundOutputTest, MutedAndMissingClipsAreSilentAndAMissingOneIsLoggedOnce) {
  source_->Mute = true;
  source_->PlayOneShot(engine::AudioClip::Make("S_Beep", 0.01f));
  tw_.Step();
  sound_.Update(tw_.World());
  // A muted play gets no voice. The count is still zero after the source is unmuted below, so the
  // play is not made up for later either.
  EXPECT_EQ(sound_.VoiceCount(), 0u);
  source_->Mute = false;
  // Three plays of the same unknown clip must leave a single line in the log, or a sound repeated
  // in play would flood it.
  for (int i = 0; i < 3; ++i) {
    source_->PlayOneShot(engine::AudioClip::Make("S_Nowhere", 0.2f));
    tw_.Step();
    sound_.Update(tw_.World());
  }
  EXPECT_EQ(sound_.VoiceCount(), 0u);
  EXPECT_EQ(tw_.Log().Count("clip 'S_Nowhere' has no readable sound"), 1);
}

}  // namespace

namespace {

// The clips shipped with the game: every record names a sound file the output can play, of the
// length the record says.
TEST(ShippedClipsTest, EveryClipRecordHasAPlayableSoundOfItsLength) {
  qvtest::TestWorld tw;
  const std::filesystem::path root(QV_SOURCE_ASSETS_DIR);
  engine::AssetRegistry::Of(tw.World()).SetRoot(root);
  engine::GameObject* go = engine::GameObject::Create("Speaker");
  auto* source = go->AddComponent<engine::AudioSource>();
  SoundOutput sound(false);
  int clips = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root / "audio")) {
    // The sound files lie in the same folder as their records, and only the records drive the
    // loop.
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path());
    // With exceptions turned off, a malformed record gives a discarded value instead of throwing,
    // and it is left to FromJson to refuse it under this file's trace.
    const auto json = nlohmann::ordered_json::parse(in, nullptr, false);
    engine::AudioClip clip;
    std::string error;
    ASSERT_TRUE(engine::AudioClip::FromJson(json, clip, error)) << error;
    EXPECT_EQ(clip.Name, entry.path().stem().string());
    source->PlayOneShot(engine::AudioClip::Make(clip.Name, clip.Length));
    tw.Step();
    sound.Update(tw.World());
    // Exactly one voice also means the clip before it has ended, which the mixing at the end of
    // each turn sees to.
    ASSERT_EQ(sound.VoiceCount(), 1u) << "no sound for " << clip.Name;
    // Mix out the clip: it ends within a few milliseconds of its stated length.
    const int frames = static_cast<int>(clip.Length * SoundOutput::kRate);
    std::vector<float> buffer(static_cast<size_t>(frames + 200) * 2);
    // The first mix stops 200 frames before the stated end and the second runs 200 past it. A
    // one-second clip is looked at after 43900 and after 44300 frames, about 4.5 ms either side. A
    // clip has to be longer than 200 frames for the first count to be positive.
    sound.Mix(buffer.data(), frames - 200);
    EXPECT_EQ(sound.VoiceCount(), 1u) << "ended early";
    sound.Mix(buffer.data(), 400);
    EXPECT_EQ(sound.VoiceCount(), 0u) << "went on past its length";
    ++clips;
  }
  // Without a lower bound, an empty folder would pass without checking a single clip.
  EXPECT_GE(clips, 19);
  EXPECT_FALSE(tw.Log().Contains("has no readable sound"));
}

}  // namespace
