/*
 * Checks that a shake request sets the noise amplitude of the virtual camera at once, holds it for
 * the given time and then returns it to zero. Requests go through the static Shake, which finds
 * the active driver, ignores positions the camera cannot see, and does nothing when no driver
 * exists. A newer request replaces the running one, even when it is shorter or has no time at all.
 * An effect object sends its own request each time it is activated. The tests step the world's
 * clock and read the amplitude back from the virtual camera.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/combat/screen/CameraShakeDriver.h"
#include "game/combat/screen/CameraShakeSource.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

using QV::CameraShakeDriver;

/// A battle camera 20 in front of the plane, seeing 12 up and down around the origin, with the
/// shake driver on the virtual camera.
struct ShakeRig {
  qvtest::TestWorld tw;
  CameraShakeDriver* Driver = nullptr;
  engine::VirtualCamera* VCam = nullptr;

  // The test world is a member, so it already exists when this body creates objects.
  ShakeRig() {
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->GetTransform().SetPosition({0.0f, 0.0f, -20.0f});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(12.0f);
    engine::GameObject* rig = engine::GameObject::Create("CM vcam");
    // The object stays inactive while it is put together, so that activation finds Cam already
    // set. The driver's own VCam is not assigned here, because it takes that from its object.
    rig->SetActive(false);
    VCam = rig->AddComponent<engine::VirtualCamera>();
    Driver = rig->AddComponent<CameraShakeDriver>();
    Driver->Cam = camera;
    rig->SetActive(true);
  }
  float Amplitude() const { return VCam->Noise.AmplitudeGain; }
};

struct PlaceCase {
  const char* Label;
  glm::vec3 At;
  bool bShakes;
};

class CameraShakePlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CameraShakePlaceTest, OnlyWhatTheCameraSeesShakesIt) {
  ShakeRig rig;
  ASSERT_EQ(CameraShakeDriver::I(), rig.Driver);
  EXPECT_EQ(rig.Driver->VCam, rig.VCam) << "taken from its own object";
  CameraShakeDriver::Shake(2.0f, 0.5f, GetParam().At);
  // Read without stepping a frame, so the amplitude must be set inside Shake itself. The camera
  // sees 12 up and down, which puts 11.5 inside and 13 outside.
  EXPECT_FLOAT_EQ(rig.Amplitude(), GetParam().bShakes ? 2.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Places, CameraShakePlaceTest,
                         ::testing::Values(PlaceCase{"Centre", {0.0f, 0.0f, 0.0f}, true},
                                           PlaceCase{"NearTheTopEdge", {0.0f, 11.5f, 0.0f}, true},
                                           PlaceCase{"AboveTheScreen", {0.0f, 13.0f, 0.0f}, false},
                                           PlaceCase{"FarRight", {40.0f, 0.0f, 0.0f}, false}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

TEST(CameraShakeTest, ShakesAtFullAmplitudeForItsTimeThenStops) {
  ShakeRig rig;
  CameraShakeDriver::Shake(1.5f, 0.5f, glm::vec3(0.0f));
  float seconds = 0.0f;
  // The limit of 2 seconds ends the loop if the shake never stops. The check inside demands the
  // full amplitude on every frame, so a shake that fades out would fail.
  while (rig.Amplitude() > 0.0f && seconds < 2.0f) {
    EXPECT_FLOAT_EQ(rig.Amplitude(), 1.5f);
    rig.tw.Step();
    seconds += qvtest::TestWorld::kStep;
  }
  EXPECT_FLOAT_EQ(rig.Amplitude(), 0.0f);
  // Time passes in whole steps, so the end may fall up to two steps away from 0.5 seconds.
  EXPECT_NEAR(seconds, 0.5f, 2.0f * qvtest::TestWorld::kStep);
}

TEST(CameraShakeTest, ANewShakeReplacesTheRunningOne) {
  ShakeRig rig;
  CameraShakeDriver::Shake(1.0f, 1.0f, glm::vec3(0.0f));
  rig.tw.AdvanceSeconds(0.5);
  CameraShakeDriver::Shake(3.0f, 0.2f, glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(rig.Amplitude(), 3.0f);
  // This is 0.75 seconds after the first shake began, which would have run until 1.0. An amplitude
  // of zero therefore shows that its remaining time was dropped.
  rig.tw.AdvanceSeconds(0.25);
  EXPECT_FLOAT_EQ(rig.Amplitude(), 0.0f) << "the shorter shake ends the camera's shaking";
}

struct TimeCase {
  const char* Label;
  float Time;
};

class CameraShakeNoTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(CameraShakeNoTimeTest, AShakeWithoutTimeEnds) {
  ShakeRig rig;
  CameraShakeDriver::Shake(1.0f, 1.0f, glm::vec3(0.0f));
  rig.tw.Step();
  // The first shake still has most of its second left, so a request with no time must end it as
  // well as itself.
  CameraShakeDriver::Shake(2.0f, GetParam().Time, glm::vec3(0.0f));
  rig.tw.StepFrames(3);
  EXPECT_FLOAT_EQ(rig.Amplitude(), 0.0f);
  // Goes past the moment when the first shake would have ended, to show that nothing starts the
  // shaking again.
  rig.tw.AdvanceSeconds(1.0);
  EXPECT_FLOAT_EQ(rig.Amplitude(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Times, CameraShakeNoTimeTest,
                         ::testing::Values(TimeCase{"Zero", 0.0f}, TimeCase{"Negative", -0.5f}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

TEST(CameraShakeTest, WithoutADriverAShakeIsIgnored) {
  qvtest::TestWorld tw;
  // No rig is made here, so this also shows that a driver from an earlier test does not stay
  // registered.
  EXPECT_EQ(CameraShakeDriver::I(), nullptr);
  CameraShakeDriver::Shake(1.0f, 1.0f, glm::vec3(0.0f));
  tw.Step();
}

TEST(CameraShakeTest, AnEffectShakesTheCameraEveryTimeItIsShownOnScreen) {
  ShakeRig rig;
  engine::GameObject* blast = engine::GameObject::Create("Blast");
  // The shake is sent on activation, so position, amplitude and time have to be set while the
  // object is inactive.
  blast->SetActive(false);
  blast->GetTransform().SetPosition({3.0f, 2.0f, 0.0f});
  auto* source = blast->AddComponent<QV::CameraShakeSource>();
  source->Amp = 0.8f;
  source->Time = 0.2f;
  blast->SetActive(true);
  EXPECT_FLOAT_EQ(rig.Amplitude(), 0.8f);
  rig.tw.AdvanceSeconds(0.3);
  EXPECT_FLOAT_EQ(rig.Amplitude(), 0.0f);
  blast->SetActive(false);
  // Moved while hidden: the position that counts is the one at the next activation, and 60 to the
  // side is out of view.
  blast->GetTransform().SetPosition({60.0f, 0.0f, 0.0f});
  blast->SetActive(true);
  EXPECT_FLOAT_EQ(rig.Amplitude(), 0.0f) << "off screen this time";
  blast->SetActive(false);
  blast->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
  blast->SetActive(true);
  // The third showing shakes again, so neither the finished shake nor the ignored one uses up the
  // source.
  EXPECT_FLOAT_EQ(rig.Amplitude(), 0.8f);
}

}  // namespace
