/*
 * Puts a button with the click-sound component on a canvas, presses it through the UI driver and
 * counts which clips the audio device recorded. SetUp builds the button for each test, while the
 * sound manager is added by MakeSoundManager when a test wants one. Stepping the world between
 * presses is what lets the component start.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDriver.h"
#include "framework/audio/SoundManager.h"
#include "framework/ui/ButtonClickSound.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

class ButtonClickSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    GameObject* canvas = &engine::UI::CreateCanvas("Canvas")->Owner();
    GameObject* go = engine::UI::CreateElement("Ok", canvas);
    engine::RectTransform::Of(*go).SetSizeDelta({200.0f, 80.0f});
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>();
    go->AddComponent<HBPlugin::ButtonClickSound>();
  }
  // The effects source is assigned before Init and the clip table is handed over after it. Sound 0
  // is "Click" and sound 1 is "Other", so a wrong id shows up as a play of "Other" instead of
  // passing for silence.
  void MakeSoundManager() {
    auto* app = GameObject::Create("App");
    auto* sfx = GameObject::Create("SFX", app)->AddComponent<engine::AudioSource>();
    auto* sounds = app->AddComponent<HBPlugin::SoundManager>();
    sounds->SFXSource = engine::Ref<engine::AudioSource>(sfx);
    sounds->Init();
    HBPlugin::SoundManager::ClipTable table;
    table[0] = {engine::AudioClip::Make("Click", 0.1f)};
    table[1] = {engine::AudioClip::Make("Other", 0.1f)};
    sounds->SetSoundsTable(table, nullptr);
  }
  int Clicks() { return engine::AudioDevice::Of(tw.World()).CountPlays("Click"); }

  qvtest::TestWorld tw;
  engine::UiDriver ui{tw.World()};
};

TEST_F(ButtonClickSoundTest, EveryClickPlaysSoundZeroOnceItHasStarted) {
  MakeSoundManager();
  ASSERT_TRUE(ui.Press("Canvas/Ok"));
  EXPECT_EQ(Clicks(), 0) << "it listens from its start, the frame after it was added";
  tw.Step();
  ASSERT_TRUE(ui.Press("Canvas/Ok"));
  EXPECT_EQ(Clicks(), 1);
  tw.AdvanceSeconds(0.5);
  ASSERT_TRUE(ui.Press("Canvas/Ok"));
  EXPECT_EQ(Clicks(), 2);
  EXPECT_EQ(engine::AudioDevice::Of(tw.World()).CountPlays("Other"), 0);
}

TEST_F(ButtonClickSoundTest, WithoutTheSoundManagerAClickIsSilent) {
  // This step lets the component start. Without it the press would be silent even with a manager
  // present, and the test would prove nothing.
  tw.Step();
  ASSERT_TRUE(ui.Press("Canvas/Ok"));
  EXPECT_TRUE(engine::AudioDevice::Of(tw.World()).Plays().empty());
  EXPECT_EQ(tw.Log().Count("", engine::LogLevel::Error), 0);
}

}  // namespace
