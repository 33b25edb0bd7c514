/*
 * Checks how a camera brain picks a virtual camera each frame and moves the real camera to it, by
 * a cut or a blend, and how dolly tracks and carts turn a path position into a place in the world.
 * The CameraRig tests set up shots, step frames and read the result from the camera's transform.
 * Changes to priorities, poses or targets take effect at the next stepped frame, so a StepFrames
 * call stands between a change and its check. Frame counts are chosen at 60 frames to the second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/DollyCart.h"
#include "engine/render/DollyTrack.h"
#include "engine/render/VirtualCamera.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

using engine::BlendStyle;
using engine::Camera;
using engine::CameraBrain;
using engine::GameObject;
using engine::MathUtil;
using engine::PathUnits;
using engine::VirtualCamera;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what = {}) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A main camera with a brain, and virtual cameras placed at fixed poses.
class CameraRig : public testing::Test {
 protected:
  // The brain sits on the same object as the camera and writes to that object's transform and
  // lens. The body runs after world_ is constructed, so the objects are created in a world that
  // already exists.
  CameraRig() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag(Camera::kMainCameraTag);
    camera_ = go->AddComponent<Camera>();
    brain_ = go->AddComponent<CameraBrain>();
  }

  // Returns a shot that is enabled at once and so competes for the camera from the next frame.
  // Among equal priorities the order of the Shot calls matters, because the later one wins.
  VirtualCamera* Shot(const char* name, int priority, glm::vec3 position, float fov = 60.0f) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition(position);
    auto* v = go->AddComponent<VirtualCamera>();
    v->SetPriority(priority);
    v->Lens.FieldOfView = fov;
    return v;
  }
  glm::vec3 CameraPosition() const { return camera_->GetTransform().Position(); }

  qvtest::TestWorld world_;
  Camera* camera_ = nullptr;
  CameraBrain* brain_ = nullptr;
};

TEST_F(CameraRig, TheHighestPriorityShotIsLiveAndAPriorityChangeSwitchesIt) {
  brain_->SetDefaultBlendTime(0.0f);
  VirtualCamera* menu = Shot("Menu", 100, {0, 0, -10}, 40.0f);
  VirtualCamera* wardrobe = Shot("Wardrobe", 0, {5, 1, -4}, 25.0f);
  world_.StepFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), menu);
  ExpectNear(CameraPosition(), {0, 0, -10}, 1e-5f);
  EXPECT_FLOAT_EQ(camera_->FieldOfView(), 40.0f);

  // Both priorities change between two frames, so the brain sees the final pair and never a tie.
  menu->SetPriority(0);
  wardrobe->SetPriority(100);
  world_.StepFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), wardrobe);
  EXPECT_FALSE(brain_->IsBlending()) << "a blend time of 0 cuts";
  ExpectNear(CameraPosition(), {5, 1, -4}, 1e-5f);
  EXPECT_FLOAT_EQ(camera_->FieldOfView(), 25.0f);
}

TEST_F(CameraRig, AmongEqualPrioritiesTheMostRecentlyEnabledIsLive) {
  VirtualCamera* a = Shot("A", 10, {1, 0, 0});
  VirtualCamera* b = Shot("B", 10, {2, 0, 0});
  world_.StepFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), b);
  // Switching off and on again makes A the most recently enabled, so it overtakes B although B was
  // created later.
  a->SetEnabled(false);
  a->SetEnabled(true);
  world_.StepFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), a);
  a->Owner().SetActive(false);
  world_.StepFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), b) << "a shot on an inactive object is not a candidate";
  // B is the live shot when it is destroyed. The brain has to let go of it and report no shot, and
  // not keep a pointer to a dead object.
  engine::DestroyImmediate(&b->Owner());
  world_.StepFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), nullptr);
  ExpectNear(CameraPosition(), {2, 0, 0}, 1e-5f, "with no shot the camera stays where it was");
}

struct BlendCase {
  BlendStyle Style;
  int Frames;              // frames after the switch frame
  float ExpectedFraction;  // of the way from the old shot to the new
};
// Serves both as the printed value and as the test name, so it holds letters and digits alone,
// such as EaseInOutAfter15Frames.
std::string BlendLabel(const BlendCase& c) {
  return std::string(c.Style == BlendStyle::Linear ? "Linear" : "EaseInOut") + "After" + std::to_string(c.Frames) +
         "Frames";
}
void PrintTo(const BlendCase& c, std::ostream* os) { *os << BlendLabel(c); }

class CameraBlend : public CameraRig, public testing::WithParamInterface<BlendCase> {};

TEST_P(CameraBlend, PoseAndLensMoveByTheEasedFraction) {
  const BlendCase c = GetParam();
  brain_->SetDefaultBlendTime(1.0f);
  brain_->DefaultBlendStyle = c.Style;
  VirtualCamera* from = Shot("From", 10, {0, 0, 0}, 20.0f);
  VirtualCamera* to = Shot("To", 0, {60, 0, 0}, 40.0f);
  world_.StepFrames(1);
  to->SetPriority(20);
  // The step that notices the new priority doesn't advance the blend, so c.Frames counts from
  // progress 0.
  world_.StepFrames(1);  // the switch frame: the blend begins at the old pose
  EXPECT_TRUE(brain_->IsBlending());
  EXPECT_FLOAT_EQ(brain_->BlendProgress(), 0.0f);
  ExpectNear(CameraPosition(), {0, 0, 0}, 1e-4f);
  // With a blend time of 1 s, 15 frames give a progress of 0.25. Eased, that is a fraction of
  // 0.15625, which puts the camera at x = 9.375 with a field of view of 23.125.
  world_.StepFrames(c.Frames);
  // BlendProgress is the plain share of time before easing, and it stays at 1 when more frames
  // pass than the blend needs, as in the case of 90 frames.
  EXPECT_NEAR(brain_->BlendProgress(), std::min(1.0f, static_cast<float>(c.Frames) / 60.0f), 1e-4f);
  ExpectNear(CameraPosition(), {60.0f * c.ExpectedFraction, 0, 0}, 1e-3f);
  EXPECT_NEAR(camera_->FieldOfView(), 20.0f + 20.0f * c.ExpectedFraction, 1e-3f);
  EXPECT_EQ(brain_->IsBlending(), c.Frames < 60);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), to);
  (void)from;
}

// The eased fractions follow 3t² - 2t³. For t = 0.25 that is 0.1875 - 0.03125 = 0.15625, and for t
// = 0.75 it is 1.6875 - 0.84375 = 0.84375.
INSTANTIATE_TEST_SUITE_P(
    Styles, CameraBlend,
    testing::Values(BlendCase{BlendStyle::Linear, 15, 0.25f}, BlendCase{BlendStyle::EaseInOut, 15, 0.15625f},
                    BlendCase{BlendStyle::EaseInOut, 30, 0.5f}, BlendCase{BlendStyle::EaseInOut, 45, 0.84375f},
                    BlendCase{BlendStyle::EaseInOut, 60, 1.0f}, BlendCase{BlendStyle::Linear, 90, 1.0f}),
    [](const testing::TestParamInfo<BlendCase>& p) { return BlendLabel(p.param); });

TEST_F(CameraRig, ASwitchDuringABlendStartsFromWhereTheCameraIsWithoutAJump) {
  brain_->SetDefaultBlendTime(1.0f);
  VirtualCamera* a = Shot("A", 10, {0, 0, 0});
  VirtualCamera* b = Shot("B", 0, {10, 0, 0});
  world_.StepFrames(1);
  b->SetPriority(20);
  // One switch frame and 30 frames of blending, so the first blend is half done when it is
  // interrupted.
  world_.StepFrames(31);
  const glm::vec3 midway = CameraPosition();
  EXPECT_GT(midway.x, 1.0f);
  a->SetPriority(30);
  world_.StepFrames(1);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), a);
  EXPECT_TRUE(brain_->IsBlending());
  // The new blend starts at the pose the camera had reached. Starting from B's own pose would make
  // it jump to x = 10.
  ExpectNear(CameraPosition(), midway, 1e-4f);
  world_.StepFrames(60);
  ExpectNear(CameraPosition(), {0, 0, 0}, 1e-4f);
}

TEST_F(CameraRig, BlendsFollowTheOutgoingShotWhileItMoves) {
  brain_->SetDefaultBlendTime(1.0f);
  brain_->DefaultBlendStyle = BlendStyle::Linear;
  VirtualCamera* a = Shot("A", 10, {0, 0, 0});
  VirtualCamera* b = Shot("B", 0, {10, 0, 0});
  world_.StepFrames(1);
  b->SetPriority(20);
  world_.StepFrames(1);
  // Moves the outgoing shot after the blend has begun. Half-way, the camera lies between (0, 30,
  // 0) and (10, 0, 0), at (5, 15, 0); a start pose frozen at the switch would give y = 0.
  a->GetTransform().SetPosition({0, 30, 0});
  world_.StepFrames(30);
  ExpectNear(CameraPosition(), {5, 15, 0}, 1e-3f);
}

TEST_F(CameraRig, ActivationIsAnnouncedWithTheNewAndTheOldShot) {
  std::vector<std::pair<VirtualCamera*, VirtualCamera*>> seen;
  brain_->CameraActivated.Add(brain_, "probe",
                              [&](VirtualCamera* in, VirtualCamera* out) { seen.emplace_back(in, out); });
  VirtualCamera* a = Shot("A", 10, {0, 0, 0});
  // Two frames and not one, so an announcement repeated on each frame would show up as extra
  // entries in seen.
  world_.StepFrames(2);
  VirtualCamera* b = Shot("B", 11, {0, 0, 0});
  world_.StepFrames(2);
  ASSERT_EQ(seen.size(), 2u);
  // The first activation has no outgoing shot, so listeners must be ready for a null second
  // argument.
  EXPECT_EQ(seen[0], std::make_pair(a, static_cast<VirtualCamera*>(nullptr)));
  EXPECT_EQ(seen[1], std::make_pair(b, a));
}

// Moves its object late in the frame, after every Update and LateUpdate before it.
struct LateMover : engine::Component {
  glm::vec3 Step{0.0f};
  void LateUpdate() override { GetTransform().Translate(Step); }
};

TEST_F(CameraRig, FollowAndLookAtSeeTargetsWhereTheFrameLeftThem) {
  GameObject* target = GameObject::Create("Target");
  // The target moves 1 unit per frame in LateUpdate. A brain that placed the camera before that
  // would trail by one step, at x = 2 after three frames where the target is at 3.
  target->AddComponent<LateMover>()->Step = {1.0f, 0.0f, 0.0f};
  VirtualCamera* follow = Shot("Follow", 10, {0, 0, 0});
  follow->Follow = target;
  follow->LookAt = target;
  follow->FollowOffset = {0.0f, 10.0f, -10.0f};
  world_.StepFrames(3);
  const glm::vec3 targetPosition = target->GetTransform().Position();
  EXPECT_FLOAT_EQ(targetPosition.x, 3.0f);
  ExpectNear(CameraPosition(), targetPosition + glm::vec3(0, 10, -10), 1e-4f, "camera on the follow offset");
  ExpectNear(camera_->GetTransform().Forward(), glm::normalize(glm::vec3(0, -10, 10)), 1e-4f,
             "camera faces the target");
  // Following writes the resulting pose back to the shot's own object, in contrast to noise, which
  // leaves that object alone.
  ExpectNear(follow->GetTransform().Position(), CameraPosition(), 1e-4f, "the shot's object moves with it");
}

TEST_F(CameraRig, NoiseShakesWithinItsAmplitudeAndStopsAtZeroGain) {
  brain_->SetDefaultBlendTime(0.0f);
  VirtualCamera* shot = Shot("Shot", 10, {0, 0, 0});
  shot->Noise.PositionAmplitude = {0.5f, 0.25f, 0.0f};
  world_.StepFrames(1);
  // The tolerance is 0, so with the default gain the pose must be exactly the shot's, not merely
  // close to it.
  ExpectNear(CameraPosition(), {0, 0, 0}, 0.0f, "no gain, no shake");

  shot->Noise.AmplitudeGain = 2.0f;
  float largest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    world_.StepFrames(1);
    const glm::vec3 p = CameraPosition();
    // The limit is amplitude times gain: 0.5 x 2 = 1 for x and 0.25 x 2 = 0.5 for y. With an
    // amplitude of 0, z must not move.
    EXPECT_LE(std::fabs(p.x), 1.0f + 1e-5f);
    EXPECT_LE(std::fabs(p.y), 0.5f + 1e-5f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    largest = std::max(largest, std::fabs(p.x));
  }
  EXPECT_GT(largest, 0.3f) << "the shake must be visible";
  // If the noise were written back here, each frame would add its shake to the last one and the
  // shot would drift away.
  ExpectNear(shot->GetTransform().Position(), {0, 0, 0}, 0.0f, "noise is not written into the shot's object");

  shot->Noise.AmplitudeGain = 0.0f;
  world_.StepFrames(1);
  ExpectNear(CameraPosition(), {0, 0, 0}, 0.0f, "the shake ends at once");
  EXPECT_EQ(MathUtil::Angle(camera_->GetTransform().Rotation(), glm::quat(1, 0, 0, 0)), 0.0f);
}

// Two fresh worlds must give the same path to the last bit, as the vectors are compared without a
// tolerance. Noise seeded from real time, or carried over from one world to the next, would break
// this.
TEST_F(CameraRig, NoiseIsTheSameOnEveryRun) {
  auto run = [] {
    qvtest::TestWorld world;
    GameObject* go = GameObject::Create("Camera");
    go->AddComponent<CameraBrain>();
    auto* shot = GameObject::Create("Shot")->AddComponent<VirtualCamera>();
    shot->Noise.AmplitudeGain = 1.0f;
    shot->Noise.FrequencyGain = 3.0f;
    std::vector<glm::vec3> path;
    for (int i = 0; i < 20; ++i) {
      world.StepFrames(1);
      path.push_back(go->GetTransform().Position());
    }
    return path;
  };
  EXPECT_EQ(run(), run());
}

TEST_F(CameraRig, AShotOnADollyTrackSitsAtItsPathPosition) {
  GameObject* trackObject = GameObject::Create("Track");
  trackObject->GetTransform().SetPosition({0, 5, 0});
  auto* track = trackObject->AddComponent<engine::DollyTrack>();
  // Waypoints are relative to the track's object, which stands at y = 5, so positions on the path
  // come out 5 higher than written here.
  track->Waypoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 30}};
  VirtualCamera* intro = Shot("Intro", 10, {0, 0, 0});
  intro->Track = track;
  // The track is 10 + 30 = 40 units long. Going 20 units uses up the first leg and 10 units of the
  // second, which gives (10, 5, 10) in the world.
  intro->PathPosition = 0.5f;  // normalised: 20 of 40 units
  world_.StepFrames(1);
  ExpectNear(CameraPosition(), {10, 5, 10}, 1e-4f);
  intro->PathPosition = 7.0f;
  world_.StepFrames(1);
  ExpectNear(CameraPosition(), {10, 5, 30}, 1e-4f);
  // The limited value is written back to the field, so a later change starts from the end of the
  // track and not from 7.
  EXPECT_FLOAT_EQ(intro->PathPosition, 1.0f) << "kept inside the open track";
}

TEST_F(CameraRig, ADisabledBrainLeavesTheCameraAlone) {
  brain_->SetEnabled(false);
  Shot("Shot", 10, {3, 3, 3});
  world_.StepFrames(2);
  ExpectNear(CameraPosition(), {0, 0, 0}, 0.0f);
  EXPECT_EQ(brain_->ActiveVirtualCamera(), nullptr);
  brain_->SetEnabled(true);
  world_.StepFrames(1);
  // While disabled, the brain has no active shot. The first one it finds has nothing to blend
  // from, so the camera goes straight to it.
  EXPECT_FALSE(brain_->IsBlending()) << "the first shot after enabling cuts in";
  ExpectNear(CameraPosition(), {3, 3, 3}, 1e-5f);
}

// --- the track itself

struct TrackCase {
  bool Looped;
  PathUnits Units;
  float Position;
  glm::vec3 Expected;
};
std::string TrackLabel(const TrackCase& c) {
  const char* units = c.Units == PathUnits::Waypoints ? "Waypoints" : c.Units == PathUnits::Distance ? "Distance" : "Normalized";
  // The stream prints the shortest form, 1.5, where std::to_string would give 1.500000 and clutter
  // the test name.
  std::ostringstream position;
  position << c.Position;
  return std::string(c.Looped ? "Looped" : "Open") + units + " at " + position.str();
}
void PrintTo(const TrackCase& c, std::ostream* os) { *os << TrackLabel(c); }

class DollyTrackEvaluate : public testing::TestWithParam<TrackCase> {
 protected:
  // The test creates a GameObject, so a world has to exist for as long as the test runs.
  qvtest::TestWorld world_;
};

TEST_P(DollyTrackEvaluate, PositionsAreCountedInTheirUnits) {
  const TrackCase c = GetParam();
  auto* track = GameObject::Create("Track")->AddComponent<engine::DollyTrack>();
  // A 10 x 10 square's first three sides; looped, the fourth closes it (length 40, else 30).
  track->Waypoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  track->Looped = c.Looped;
  ExpectNear(track->EvaluatePosition(c.Position, c.Units), c.Expected, 1e-4f);
}

// Open tracks hold a position at the ends, so waypoint 9 gives the last one and -1 the first.
// Looped tracks wrap: distance 45 on a length of 40 is 5, and -0.25 becomes 0.75, or 30 units, at
// (0, 0, 10). Waypoint 3.5 lies half-way along the closing side. NaN gives the start of the track.
INSTANTIATE_TEST_SUITE_P(Units, DollyTrackEvaluate,
                         testing::Values(TrackCase{false, PathUnits::Waypoints, 1.5f, {10, 0, 5}},
                                         TrackCase{false, PathUnits::Waypoints, 9.0f, {0, 0, 10}},
                                         TrackCase{false, PathUnits::Waypoints, -1.0f, {0, 0, 0}},
                                         TrackCase{false, PathUnits::Distance, 25.0f, {5, 0, 10}},
                                         TrackCase{false, PathUnits::Normalized, 0.5f, {10, 0, 5}},
                                         TrackCase{true, PathUnits::Normalized, 0.5f, {10, 0, 10}},
                                         TrackCase{true, PathUnits::Distance, 45.0f, {5, 0, 0}},
                                         TrackCase{true, PathUnits::Waypoints, 3.5f, {0, 0, 5}},
                                         TrackCase{true, PathUnits::Normalized, -0.25f, {0, 0, 10}},
                                         TrackCase{false, PathUnits::Normalized, std::nanf(""), {0, 0, 0}}),
                         [](const testing::TestParamInfo<TrackCase>& p) {
                           std::string label = TrackLabel(p.param);
                           // A gtest name can't contain a minus sign, so it is spelled out before
                           // CaseName gets the label: "OpenWaypoints at -1" becomes "OpenWaypoints
                           // at minus 1".
                           if (const size_t minus = label.find('-'); minus != std::string::npos) {
                             label.replace(minus, 1, "minus ");
                           }
                           return qvtest::CaseName(label);
                         });

TEST(DollyCartTest, RidesTheTrackAtItsSpeedAndStopsAtTheEnd) {
  qvtest::TestWorld world;
  auto* track = GameObject::Create("Track")->AddComponent<engine::DollyTrack>();
  track->Waypoints = {{0, 0, 0}, {0, 0, 6}};
  auto* cart = GameObject::Create("Cart")->AddComponent<engine::DollyCart>();
  cart->Track = track;
  cart->Units = PathUnits::Normalized;
  // Speed counts in the cart's own units, so here it is half the track per second, whatever its
  // length. After 60 frames the cart is at 0.5, which is 3 of 6 units.
  cart->Speed = 0.5f;
  world.StepFrames(60);
  EXPECT_NEAR(cart->Position(), 0.5f, 1e-3f);
  ExpectNear(cart->GetTransform().Position(), {0, 0, 3}, 1e-2f);
  // Two more seconds would carry the cart to 1.5, but on an open track it stops at 1. It still
  // faces along the track there, although it no longer moves.
  world.StepFrames(120);
  EXPECT_FLOAT_EQ(cart->Position(), 1.0f);
  ExpectNear(cart->GetTransform().Forward(), {0, 0, 1}, 1e-5f, "faces along the track");
}

}  // namespace
