/*
 * Drives the sound player inside a simulated world and checks which clips reach the device and at
 * what volume. A test builds the player, hands it a scene's clips through InitSoundTableForScene,
 * asks for plays by id, and then reads the device's play log. The clock moves only when a test
 * steps or advances it, so repeat guards and delays can be checked just before and just after they
 * expire. Volumes live in the world's preference store under keys that the string-keyed and
 * integer-keyed players share, so one player's mute is visible to the other.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "framework/audio/Audio.h"
#include "framework/audio/PlayAudio.h"
#include "framework/audio/SceneAudio.h"
#include "framework/audio/SoundManager.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::Audio;
using HBPlugin::SceneAudio;
using Clip = std::shared_ptr<const engine::AudioClip>;

// The world is a member, and gtest builds a new fixture for each test, so the play log, clock and
// preferences start fresh every time. Helpers create objects without naming a world, which is why
// tw must exist before they are called.
class AudioTest : public testing::Test {
 protected:
  // The application instance's object: the player and its two channels, built before Init.
  Audio* MakeAudio(bool init = true) {
    auto* app = engine::GameObject::Create("App");
    auto* sfx = engine::GameObject::Create("SFX", app)->AddComponent<engine::AudioSource>();
    auto* music = engine::GameObject::Create("Music", app)->AddComponent<engine::AudioSource>();
    music->Loop = true;
    auto* audio = app->AddComponent<Audio>();
    // Both channels are assigned before Init because Init applies the stored volumes to them.
    audio->SFXSource = engine::Ref<engine::AudioSource>(sfx);
    audio->MusicSource = engine::Ref<engine::AudioSource>(music);
    if (init) audio->Init();
    return audio;
  }
  // A scene declaration with the given clip names (each 0.5 s long) and music. Left inactive unless
  // asked, so that only the test hands it to the player (an active one does so itself when it starts).
  SceneAudio* MakeScene(const std::vector<std::string>& names, Clip music = nullptr, bool startMusic = true,
                        bool active = false) {
    auto* go = engine::GameObject::Create("SceneAudio");
    // The object is inactive while its fields are filled, so a scene made active at the end starts
    // with its clip list and music already complete.
    go->SetActive(false);
    auto* scene = go->AddComponent<SceneAudio>();
    for (const std::string& name : names) scene->AllClips.push_back(engine::AudioClip::Make(name, 0.5f));
    scene->BGMusic = std::move(music);
    scene->bSetBGMusicAtStart = startMusic;
    go->SetActive(active);
    return scene;
  }
  engine::AudioDevice& Device() { return engine::AudioDevice::Of(tw.World()); }
  // Only one-shot plays are listed, so music started on its own channel does not disturb the
  // expected effect names. Names keep the order of the device's log, which lets tests compare
  // whole sequences.
  std::vector<std::string> PlayedClips() {
    std::vector<std::string> names;
    for (const auto& play : Device().Plays()) {
      if (play.OneShot) names.push_back(play.ClipName);
    }
    return names;
  }

  qvtest::TestWorld tw;
};

TEST(AudioSoundIdTest, ClipNamesGiveTheirGroup) {
  struct Case {
    const char* name;
    std::optional<std::string> id;
  };
  // The id is the text after a leading "S_" up to the next underscore, so S_Coins_big_1 gives
  // Coins. An underscore directly after the prefix belongs to the id and does not end it: S__odd
  // gives _odd. The prefix is case-sensitive, and a name with nothing after it has no id at all
  // rather than an empty one.
  const Case cases[] = {
      {"S_Coins_01", "Coins"}, {"S_Coins", "Coins"}, {"S_Coins_big_1", "Coins"},
      {"S_Win", "Win"},        {"S__odd", "_odd"},   {"Coins_01", {}},
      {"s_Coins", {}},         {"S_", {}},           {"", {}},
      {"SX_Coins", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Audio::SoundIdOf(c.name), c.id);
  }
}

TEST_F(AudioTest, ASceneGroupsItsClipsByIdAndEachPlayDrawsOneAtRandom) {
  Audio* audio = MakeAudio();
  audio->InitSoundTableForScene(MakeScene({"S_Coins_01", "Coins_raw", "S_Win", "S_Coins_02", "S_Coins_big_1"}));
  ASSERT_TRUE(audio->TypeClipTable.has_value());
  // The two groups are Coins and Win; Coins_raw lacks the prefix and joins neither.
  EXPECT_EQ(audio->TypeClipTable->size(), 2u);
  std::vector<std::string> coins;
  for (const Clip& clip : audio->TypeClipTable->at("Coins")) coins.push_back(clip->Name);
  EXPECT_EQ(coins, (std::vector<std::string>{"S_Coins_01", "S_Coins_02", "S_Coins_big_1"})) << "scene order kept";

  std::map<std::string, int> counts;
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(audio->PlaySound("Coins", -1));
    // 0.15 s is longer than the tenth-of-a-second guard, so none of the 60 requests is refused as
    // a repeat.
    tw.AdvanceSeconds(0.15);
  }
  for (const std::string& name : PlayedClips()) ++counts[name];
  EXPECT_EQ(counts.size(), 3u) << "every clip of the group is drawn";
  for (const auto& [name, count] : counts) {
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test.
    EXPECT_NE(name.rfind("S_Coins", 0), std::string::npos) << name;
    // With three clips and 60 draws the expected count is 20 and the standard deviation about 3.7,
    // so 8 lies more than three deviations below the mean.
    EXPECT_GE(count, 8) << name << ": a fair draw of 60 gives each about 20";
  }
  for (const auto& play : Device().Plays()) EXPECT_EQ(play.SourceName, "SFX") << "effects play on their channel";
}

TEST_F(AudioTest, AnIndexPicksThatClipAndOutsideTheGroupNothingPlays) {
  Audio* audio = MakeAudio();
  EXPECT_FALSE(audio->PlaySound("Coins", -1)) << "no scene has declared clips yet";
  audio->InitSoundTableForScene(MakeScene({"S_Coins_01", "S_Coins_02"}));
  EXPECT_FALSE(audio->PlaySound("Coins", 5));
  // Indexes count from zero, so 2 is the first one past the end of this two-clip group.
  EXPECT_FALSE(audio->PlaySound("Coins", 2));
  EXPECT_FALSE(audio->PlaySound("Unknown", -1));
  EXPECT_TRUE(PlayedClips().empty());
  // The clock does not move in this test, so a refusal that was remembered would also block the
  // valid request that follows.
  EXPECT_FALSE(audio->SoundDelayTable->contains("Coins")) << "a refused play is not remembered";
  EXPECT_TRUE(audio->PlaySound("Coins", 1));
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"S_Coins_02"});
}

TEST_F(AudioTest, AnIdDoesNotReplayWithinATenthOfASecond) {
  Audio* audio = MakeAudio();
  audio->InitSoundTableForScene(MakeScene({"S_Hit_1", "S_Hit_2", "S_Win"}));
  tw.AdvanceSeconds(1.0);

  EXPECT_TRUE(audio->PlaySound("Hit", -1));
  // The group holds two clips, yet neither gets through: the guard belongs to the id, so drawing
  // the other clip is no way round it.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(audio->PlaySound("Hit", -1)) << "many hits in one frame start one clip";
  EXPECT_TRUE(audio->PlaySound("Win", -1)) << "the guard is per id";
  tw.AdvanceSeconds(0.05);
  EXPECT_FALSE(audio->PlaySound("Hit", -1));
  EXPECT_FALSE(audio->PlaySound("Hit", 0)) << "an explicit index is guarded too";
  tw.AdvanceSeconds(0.1);  // 0.15 s after the first
  EXPECT_TRUE(audio->PlaySound("Hit", -1));
  // The three accepted plays are Hit, Win and the later Hit.
  EXPECT_EQ(PlayedClips().size(), 3u);
}

TEST_F(AudioTest, WithoutAGlobalDelayTheClipLengthGuardsTheId) {
  Audio* audio = MakeAudio();
  // A zero global delay makes the guard last as long as the clip. For the 0.5 s clip, a request at
  // 0.3 s is refused and one at 0.55 s is accepted.
  audio->GlobalSoundDelayValue = 0.0f;
  audio->InitSoundTableForScene(MakeScene({"S_Long"}));  // 0.5 s long
  EXPECT_TRUE(audio->PlaySound("Long", -1));
  tw.AdvanceSeconds(0.3);
  EXPECT_FALSE(audio->PlaySound("Long", -1));
  tw.AdvanceSeconds(0.25);
  EXPECT_TRUE(audio->PlaySound("Long", -1));
}

TEST_F(AudioTest, ANewSceneStartsWithAnEmptyRepeatHistoryAndNoSceneMeansSilence) {
  Audio* audio = MakeAudio();
  audio->InitSoundTableForScene(MakeScene({"S_Coins"}));
  EXPECT_TRUE(audio->PlaySound("Coins", -1));
  // No time passes between the two Coins plays, so the second can succeed only because the new
  // table came with a cleared history.
  audio->InitSoundTableForScene(MakeScene({"S_Coins", "S_Spin"}));
  EXPECT_TRUE(audio->PlaySound("Coins", -1)) << "played just before the change, plays at once after it";

  audio->InitSoundTableForScene(nullptr);
  EXPECT_TRUE(tw.Log().Contains("Unable to load sounds for Current Scene! "));
  // Spin was in the previous table and has never been played, so this refusal comes from the table
  // being dropped and not from the repeat guard.
  EXPECT_FALSE(audio->PlaySound("Spin", -1));
}

TEST_F(AudioTest, SceneAudioHandsItselfOverWhenTheSceneStartsAndSetsTheMusic) {
  Audio* audio = MakeAudio();
  // Loading a scene destroys the objects of the old one; the player has to outlive both loads for
  // the audio pointer to stay valid.
  engine::DontDestroyOnLoad(&audio->Owner());
  const Clip lobbyMusic = engine::AudioClip::Make("Lobby", 60.0f);
  // These builders run during LoadScene and create active declarations, so here the scene
  // component itself calls the player instead of the test.
  tw.World().RegisterScene("Lobby", [&](engine::World&) { MakeScene({"S_Coins"}, lobbyMusic, true, true); });
  tw.World().RegisterScene("Quiet", [&](engine::World&) { MakeScene({"S_Win"}, nullptr, false, true); });

  tw.World().LoadScene("Lobby");
  EXPECT_FALSE(audio->PlaySound("Coins", -1)) << "declared only once the scene starts";
  // LoadScene only creates the declaration. Its start, where it hands over clips and music, runs
  // in the next step.
  tw.Step();
  EXPECT_TRUE(audio->PlaySound("Coins", -1));
  EXPECT_EQ(audio->MusicSource->Clip(), lobbyMusic);
  EXPECT_TRUE(audio->MusicSource->IsPlaying());

  tw.World().LoadScene("Quiet");
  tw.Step();
  EXPECT_FALSE(audio->PlaySound("Coins", -1)) << "the old scene's groups are gone";
  EXPECT_TRUE(audio->PlaySound("Win", -1));
  EXPECT_EQ(audio->MusicSource->Clip(), lobbyMusic) << "no music of its own: the clip stays";
  EXPECT_FALSE(audio->MusicSource->IsPlaying()) << "but it is stopped";
}

TEST_F(AudioTest, VolumesComeFromThePreferencesWhateverTypeTheyWereStoredAs) {
  struct Case {
    const char* name;
    std::function<void(engine::MemoryPrefStore&)> store;
    float sfx;
    float music;
  };
  const Case cases[] = {
      {"nothing stored", [](engine::MemoryPrefStore&) {}, 1.0f, 1.0f},
      {"floats",
       [](engine::MemoryPrefStore& p) {
         p.SetFloat("SOUND_VOLUME", 0.25f);
         p.SetFloat("BG_MUSIC_VOLUME", 0.0f);
       },
       0.25f, 0.0f},
      {"integers, as the integer-keyed player writes them",
       [](engine::MemoryPrefStore& p) {
         p.SetInt("SOUND_VOLUME", 0);
         p.SetInt("BG_MUSIC_VOLUME", 1);
       },
       0.0f, 1.0f},
      {"text and out of range",
       [](engine::MemoryPrefStore& p) {
         // Text under a volume key counts as nothing stored and gives the default of 1, while the
         // stored 7 is brought down to 1.
         p.SetString("SOUND_VOLUME", "loud");
         p.SetFloat("BG_MUSIC_VOLUME", 7.0f);
       },
       1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world for each case keeps the values stored by one case from reaching the next.
    qvtest::TestWorld world;
    c.store(world.Prefs());
    auto* app = engine::GameObject::Create("App");
    auto* audio = app->AddComponent<Audio>();
    audio->SFXSource = engine::Ref<engine::AudioSource>(app->AddComponent<engine::AudioSource>());
    audio->MusicSource =
        engine::Ref<engine::AudioSource>(engine::GameObject::Create("Music", app)->AddComponent<engine::AudioSource>());
    // The preferences have to be written before this call, since Init reads them and sets the
    // channel volumes checked below.
    audio->Init();
    EXPECT_FLOAT_EQ(audio->SFXSource->Volume(), c.sfx);
    EXPECT_FLOAT_EQ(audio->MusicSource->Volume(), c.music);
    EXPECT_EQ(audio->IsMuted(), c.sfx == 0.0f);
    EXPECT_EQ(audio->IsMusicMuted(), c.music == 0.0f);

    audio->InitSoundTableForScene(MakeScene({"S_Coins"}, engine::AudioClip::Make("Theme", 30.0f)));
    EXPECT_EQ(audio->PlaySound("Coins", -1), c.sfx != 0.0f);
    EXPECT_EQ(audio->SoundDelayTable->contains("Coins"), c.sfx != 0.0f) << "a muted play records nothing";
    EXPECT_EQ(audio->MusicSource->IsPlaying(), c.music != 0.0f) << "music that is off does not start";
  }
}

TEST_F(AudioTest, SettingAVolumeStoresItAsAFloatAndAppliesItToItsChannelOnly) {
  Audio* audio = MakeAudio();
  audio->InitSoundTableForScene(MakeScene({"S_Coins"}));
  audio->SetSFXVolume(0.0f);
  EXPECT_EQ(tw.Prefs().TypeOf("SOUND_VOLUME"), engine::PrefType::Float);
  EXPECT_FLOAT_EQ(audio->SFXSource->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(audio->MusicSource->Volume(), 1.0f);
  EXPECT_FALSE(audio->PlaySound("Coins", -1));
  audio->SetSFXVolume(1.0f);
  // This succeeds without advancing the clock because the muted request just before it left no
  // entry in the repeat history.
  EXPECT_TRUE(audio->PlaySound("Coins", -1));
  ASSERT_NE(Device().LastPlay(), nullptr);
  EXPECT_FLOAT_EQ(Device().LastPlay()->Volume, 1.0f);

  audio->SetMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(audio->MusicSource->Volume(), 0.5f);
  audio->BGMusicVolume(0.0f);  // the property: preference only
  EXPECT_FLOAT_EQ(audio->MusicSource->Volume(), 0.5f);
  // The mute state is read from the stored preference, so it reports muted although the channel
  // itself still has volume 0.5.
  EXPECT_TRUE(audio->IsMusicMuted());
}

TEST_F(AudioTest, MutingRemembersTheVolumeToComeBackTo) {
  EXPECT_EQ(Audio::I(), nullptr);
  Audio::ToggleSFXMute(true);
  EXPECT_FALSE(tw.Prefs().HasKey("SOUND_VOLUME")) << "nothing happens without a running player";

  Audio* audio = MakeAudio();
  EXPECT_EQ(Audio::I(), audio);
  audio->SFXVolume(0.6f);
  Audio::ToggleSFXMute(true);
  // The volume is already 0 at this second mute. Saving it again would make the later unmute
  // return to silence instead of 0.6.
  Audio::ToggleSFXMute(true);
  EXPECT_TRUE(audio->IsMuted());
  Audio::ToggleSFXMute(false);
  EXPECT_FLOAT_EQ(audio->SFXVolume(), 0.6f) << "a second mute does not overwrite the remembered volume";
}

TEST_F(AudioTest, ADelayedPlayWaitsScaledTime) {
  Audio* audio = MakeAudio();
  audio->InitSoundTableForScene(MakeScene({"S_Spin"}));
  audio->PlaySoundWithDelay("Spin", -1, 1.0f);
  // The play is due at 1.0 s: nothing has started at 0.9 s, and the clip has started by 1.1 s.
  tw.AdvanceSeconds(0.9);
  EXPECT_TRUE(PlayedClips().empty());
  tw.AdvanceSeconds(0.2);
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"S_Spin"});
}

TEST_F(AudioTest, MusicAndTemporaryDisableLeaveChannelsThatAreOffAlone) {
  Audio* audio = MakeAudio();
  audio->PlayBGMusic(true);  // no clip: nothing
  EXPECT_FALSE(audio->MusicSource->IsPlaying());
  // Clearing the music while no clip is set is accepted, and a later clip still plays normally.
  audio->SetBGMusic(nullptr);
  audio->SetBGMusic(engine::AudioClip::Make("Theme", 30.0f));
  audio->PlayBGMusic(true);
  EXPECT_TRUE(audio->MusicSource->IsPlaying());
  audio->PlayBGMusic(false);
  EXPECT_FALSE(audio->MusicSource->IsPlaying());

  audio->SetSFXVolume(0.0f);
  audio->SetMusicVolume(0.8f);
  // Disabling silences the channels for a while. Enabling again brings music back to its 0.8, but
  // effects were set to 0 beforehand and must not be switched on by the restore.
  audio->TemporaryDisableSounds(true);
  EXPECT_FLOAT_EQ(audio->MusicSource->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(audio->SFXSource->Volume(), 0.0f);
  audio->TemporaryDisableSounds(false);
  EXPECT_FLOAT_EQ(audio->MusicSource->Volume(), 0.8f);
  EXPECT_FLOAT_EQ(audio->SFXSource->Volume(), 0.0f) << "effects are off and stay off";
}

TEST_F(AudioTest, PlayAudioPlaysOnEnableDisableAndClickAndCanRequireTheScreen) {
  Audio* audio = MakeAudio();
  audio->InitSoundTableForScene(MakeScene({"S_Open", "S_Close", "S_Click"}));
  auto* go = engine::GameObject::Create("Panel");
  // The sound names are set while the panel is inactive; otherwise its enable would run before
  // OnEnableSound had a value and the opening sound would be missed.
  go->SetActive(false);
  auto* button = go->AddComponent<engine::Button>();
  auto* play = go->AddComponent<HBPlugin::PlayAudio>();
  play->OnEnableSound = "Open";
  play->OnDisableSound = "Close";
  play->OnClickSound = "Click";
  go->SetActive(true);
  // Open, Click and Close are separate ids, so all three can play at the same instant without the
  // repeat guard stepping in.
  button->OnClick.Raise();
  go->SetActive(false);
  button->OnClick.Raise();  // unsubscribed while disabled
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"S_Open", "S_Click", "S_Close"}));

  auto* camObject = engine::GameObject::Create("Camera");
  camObject->SetTag(engine::Camera::kMainCameraTag);
  camObject->GetTransform().SetPosition(glm::vec3(0, 0, -10));
  camObject->AddComponent<engine::Camera>()->SetOrthographic(true);
  // This lets the guard on the earlier Click expire, so whether the next requests play depends on
  // the screen check alone.
  tw.AdvanceSeconds(0.2);
  play->bOnScreenOnly = true;
  go->GetTransform().SetPosition(glm::vec3(50, 0, 0));
  // The panel is still inactive. A direct PlayPlease call does not need it enabled, so only its
  // position decides the outcome.
  play->PlayPlease("Click");
  EXPECT_EQ(PlayedClips().size(), 3u) << "off screen";
  go->GetTransform().SetPosition(glm::vec3(1, 1, 0));
  play->PlayPlease("Click");
  EXPECT_EQ(PlayedClips().size(), 4u) << "on screen";
}

TEST_F(AudioTest, TheIntegerKeyedPlayerSharesTheVolumeKeysAndRenewsItsHistoryOnSceneLoads) {
  Audio* audio = MakeAudio();
  engine::DontDestroyOnLoad(&audio->Owner());
  auto* managerObject = engine::GameObject::Create("Sounds");
  // Both players are kept across the load below, since the test goes on using their pointers
  // afterwards.
  engine::DontDestroyOnLoad(managerObject);
  auto* manager = managerObject->AddComponent<HBPlugin::SoundManager>();
  manager->SFXSource = engine::Ref<engine::AudioSource>(managerObject->AddComponent<engine::AudioSource>());
  manager->Init();
  // The table maps integer ids to clip lists: id 0 has the single clip Tap, so index 3 lies
  // outside its group and id 9 has no group.
  manager->SetSoundsTable({{0, {engine::AudioClip::Make("Tap", 0.1f)}}}, nullptr);
  EXPECT_TRUE(manager->PlaySound(0, -1));
  EXPECT_FALSE(manager->PlaySound(0, -1));
  EXPECT_FALSE(manager->PlaySound(0, 3));
  EXPECT_FALSE(manager->PlaySound(9, -1));

  tw.World().RegisterScene("Next", [](engine::World&) {});
  tw.World().LoadScene("Next");
  // The clock has not been advanced since the first play, so the repeat would still be refused if
  // the history had survived the load.
  EXPECT_TRUE(manager->PlaySound(0, -1)) << "a scene load empties its repeat history";

  // Switching writes the volume as an integer under the key the other player reads as a float, so
  // each player has to accept the other's stored type. A second switch turns effects on again for
  // both.
  manager->SwitchMuteSFX();
  EXPECT_EQ(tw.Prefs().TypeOf("SOUND_VOLUME"), engine::PrefType::Int);
  EXPECT_TRUE(audio->IsMuted()) << "an integer 0 reads as off for the other player too";
  audio->InitSoundTableForScene(MakeScene({"S_Coins"}));
  EXPECT_FALSE(audio->PlaySound("Coins", -1));
  manager->SwitchMuteSFX();
  EXPECT_FALSE(audio->IsMuted());
  EXPECT_TRUE(audio->PlaySound("Coins", -1));

  audio->SetSFXVolume(0.0f);
  EXPECT_FALSE(manager->IsSFXOn()) << "and the float the other player writes reads the same way";
}

}  // namespace
