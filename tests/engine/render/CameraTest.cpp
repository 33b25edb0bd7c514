/*
 * Checks that a camera's conversions between world, screen and viewport agree with each other,
 * with its rays and with its matrices, for perspective and orthographic lenses alike. The
 * parameterized tests place points with the camera's own right, up and forward vectors, so the
 * expected results hold for any position and rotation. The plain fixture then covers how the main
 * camera is chosen, how the aspect follows the screen, and which lens values are refused or
 * limited. Screen size and the main camera belong to the current world, so both fixtures hold a
 * TestWorld for the length of each test.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "support/TestWorld.h"

using engine::Camera;
using engine::GameObject;
using engine::MathUtil;
using engine::Screen;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// One camera set-up to run every projection test against. Both the field of view and the
// orthographic size are applied to each camera, but the Orthographic flag decides which of them
// shapes the picture.
struct Lens {
  const char* Name;
  bool Orthographic;
  float FieldOfView;
  float OrthographicSize;
  glm::vec3 Position;
  glm::vec3 Euler;
};
// GoogleTest finds this by argument lookup and prints the lens name in failures, where it would
// otherwise dump the struct's bytes.
void PrintTo(const Lens& c, std::ostream* os) { *os << c.Name; }

class CameraProjection : public testing::TestWithParam<Lens> {
 protected:
  // Builds the camera from the current test parameter. The reference points at a component of a
  // game object in the test's world, so it must not outlive the test.
  Camera& MakeCamera() {
    const Lens& lens = GetParam();
    GameObject* go = GameObject::Create("Camera");
    go->GetTransform().SetPosition(lens.Position);
    go->GetTransform().SetEulerAngles(lens.Euler);
    Camera* camera = go->AddComponent<Camera>();
    camera->SetOrthographic(lens.Orthographic);
    camera->SetFieldOfView(lens.FieldOfView);
    camera->SetOrthographicSize(lens.OrthographicSize);
    return *camera;
  }
  qvtest::TestWorld world_;
};

// Points given in the camera's own frame: (right, up, depth).
const std::vector<glm::vec3> kCameraFramePoints = {
    {0.0f, 0.0f, 5.0f}, {3.0f, -2.0f, 12.0f}, {-40.0f, 25.0f, 80.0f}, {0.5f, 0.25f, 0.31f}, {9.0f, 9.0f, 3.0f}};

TEST_P(CameraProjection, WorldToScreenAndBackAtTheSameDepthIsTheSamePoint) {
  Screen::SetSize(1280, 720);
  Camera& camera = MakeCamera();
  const engine::Transform& t = camera.GetTransform();
  for (const glm::vec3& local : kCameraFramePoints) {
    // Turns a camera-frame point into a world point: {3, -2, 12} becomes 3 units to the right, 2
    // down and 12 ahead of the camera, however it is turned.
    const glm::vec3 world = t.Position() + t.Right() * local.x + t.Up() * local.y + t.Forward() * local.z;
    const glm::vec3 screen = camera.WorldToScreenPoint(world);
    EXPECT_NEAR(screen.z, local.z, 1e-3f) << "depth is the distance along forward";
    ExpectNear(camera.ScreenToWorldPoint(screen), world, 2e-3f, "screen round trip");
    const glm::vec3 viewport = camera.WorldToViewportPoint(world);
    ExpectNear(camera.ViewportToWorldPoint(viewport), world, 2e-3f, "viewport round trip");
    // The tolerance is wider here because the result is in pixels: a viewport error of 1e-5
    // already grows to about 0.013 across 1280 pixels.
    ExpectNear(camera.ViewportToScreenPoint(viewport), screen, 2e-2f, "viewport to screen");
  }
}

TEST_P(CameraProjection, FrameEdgesLandOnTheViewportEdgesBottomLeftFirst) {
  Screen::SetSize(1000, 500);
  Camera& camera = MakeCamera();
  const engine::Transform& t = camera.GetTransform();
  const float depth = 7.0f;
  // Half the visible height at this depth. An orthographic lens shows the same height at every
  // depth, while a 60 degree perspective lens shows 7 * tan(30°), about 4.04 units, on each side
  // of the centre.
  const float halfHeight = GetParam().Orthographic
                               ? GetParam().OrthographicSize
                               : depth * std::tan(GetParam().FieldOfView * 0.5f * MathUtil::Deg2Rad);
  const float halfWidth = halfHeight * 2.0f;  // aspect 1000 / 500
  const glm::vec3 centre = t.Position() + t.Forward() * depth;
  ExpectNear(camera.WorldToScreenPoint(centre), {500.0f, 250.0f, depth}, 1e-2f, "centre");
  ExpectNear(camera.WorldToViewportPoint(centre + t.Up() * halfHeight), {0.5f, 1.0f, depth}, 1e-4f, "top edge");
  ExpectNear(camera.WorldToViewportPoint(centre - t.Up() * halfHeight), {0.5f, 0.0f, depth}, 1e-4f, "bottom edge");
  ExpectNear(camera.WorldToViewportPoint(centre + t.Right() * halfWidth), {1.0f, 0.5f, depth}, 1e-4f, "right edge");
  ExpectNear(camera.WorldToScreenPoint(centre - t.Right() * halfWidth - t.Up() * halfHeight), {0.0f, 0.0f, depth},
             1e-2f, "bottom left corner is the screen origin");
}

TEST_P(CameraProjection, RayThroughAScreenPointMeetsEveryDepthOfThatPoint) {
  Camera& camera = MakeCamera();
  const glm::vec3 screen(300.0f, 900.0f, 0.0f);
  const engine::Ray ray = camera.ScreenPointToRay(screen);
  EXPECT_NEAR(glm::length(ray.Direction), 1.0f, 1e-5f);
  const glm::vec3 forward = camera.GetTransform().Forward();
  // Projecting the offset onto forward measures depth alone, so the check also holds for a
  // perspective ray, whose origin lies off the camera's axis.
  EXPECT_NEAR(glm::dot(ray.Origin - camera.GetTransform().Position(), forward), camera.NearClipPlane(), 1e-4f)
      << "the ray starts on the near plane";
  for (float depth : {1.0f, 10.0f, 250.0f}) {
    const glm::vec3 onScreenPoint = camera.ScreenToWorldPoint({screen.x, screen.y, depth});
    // Distance along the ray to the spot nearest the converted point; the direction has unit
    // length, so the dot product needs no division. If the point lay off the ray, GetPoint would
    // land somewhere else and the comparison would fail.
    const float along = glm::dot(onScreenPoint - ray.Origin, ray.Direction);
    // Rounding errors grow with distance, so the tolerance does too: 0.002 at depth 1 and 0.5 at
    // depth 250.
    ExpectNear(ray.GetPoint(along), onScreenPoint, 2e-3f * depth, "depth " + std::to_string(depth));
  }
  if (GetParam().Orthographic) ExpectNear(ray.Direction, forward, 1e-5f, "orthographic rays run along forward");
}

TEST_P(CameraProjection, MatricesAgreeWithThePointConversions) {
  Camera& camera = MakeCamera();
  camera.SetNearClipPlane(0.5f);
  camera.SetFarClipPlane(200.0f);
  const glm::mat4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  const engine::Transform& t = camera.GetTransform();
  // One of these points has depth 0.31, in front of the near plane at 0.5. Its x and y must still
  // agree, because multiplying by the matrices clips nothing.
  for (const glm::vec3& local : kCameraFramePoints) {
    const glm::vec3 world = t.Position() + t.Right() * local.x + t.Up() * local.y + t.Forward() * local.z;
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    const glm::vec3 viewport = camera.WorldToViewportPoint(world);
    // Dividing by w gives -1 to 1 across the frame, and the scale and offset move that to the
    // viewport's 0 to 1: -1 becomes 0 and 0 becomes 0.5.
    EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, viewport.x, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, viewport.y, 1e-4f);
  }
  // Depth runs from -1 at the near plane to 1 at the far plane, the OpenGL convention, and not
  // from 0 to 1.
  for (auto [depth, ndcZ] : {std::pair{0.5f, -1.0f}, std::pair{200.0f, 1.0f}}) {
    const glm::vec4 clip = viewProjection * glm::vec4(t.Position() + t.Forward() * depth, 1.0f);
    EXPECT_NEAR(clip.z / clip.w, ndcZ, 1e-4f) << "clip planes map to the ends of the depth range";
  }
}

// The last argument names each case after its lens. GoogleTest needs these names to be unique and
// made of plain letters and digits, so a new lens must follow that too.
INSTANTIATE_TEST_SUITE_P(Lenses, CameraProjection,
                         testing::Values(Lens{"PerspectiveAtOrigin", false, 60.0f, 5.0f, {0, 0, 0}, {0, 0, 0}},
                                         Lens{"PerspectiveTurned", false, 20.0f, 5.0f, {4, 30, -12}, {55, 30, 10}},
                                         Lens{"PerspectiveWide", false, 120.0f, 5.0f, {-3, 1, 2}, {0, 270, 0}},
                                         Lens{"OrthographicAtOrigin", true, 60.0f, 5.0f, {0, 0, 0}, {0, 0, 0}},
                                         Lens{"OrthographicTurned", true, 60.0f, 12.5f, {4, 30, -12}, {90, 0, 0}}),
                         [](const testing::TestParamInfo<Lens>& p) { return std::string(p.param.Name); });

class CameraTest : public testing::Test {
 protected:
  GameObject* MakeCameraObject(const char* name, const char* tag) {
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    go->AddComponent<Camera>();
    return go;
  }
  qvtest::TestWorld world_;
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  MakeCameraObject("Untagged", "Untagged");
  EXPECT_EQ(Camera::Main(), nullptr) << "a camera without the tag is never the main one";
  GameObject* first = MakeCameraObject("First", Camera::kMainCameraTag);
  GameObject* second = MakeCameraObject("Second", Camera::kMainCameraTag);
  EXPECT_EQ(Camera::Main(), first->GetComponent<Camera>());

  // Disabling takes the camera out of the running and enabling puts it at the back, so the order
  // follows when cameras were enabled, not when they were created.
  first->GetComponent<Camera>()->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second->GetComponent<Camera>());
  first->GetComponent<Camera>()->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), second->GetComponent<Camera>()) << "enabled again, it queues behind the second";

  second->SetActive(false);
  EXPECT_EQ(Camera::Main(), first->GetComponent<Camera>());
  // The second camera is still inactive, so destroying the first leaves no candidate at all.
  engine::DestroyImmediate(first);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, AMainCameraOfAnEndedWorldIsNotFoundInTheNextOne) {
  {
    qvtest::TestWorld other;
    MakeCameraObject("Other", Camera::kMainCameraTag);
    EXPECT_NE(Camera::Main(), nullptr);
  }
  // The inner world became the current one, so the outer world has to be made current again before
  // the static lookup can answer for it.
  world_.World().MakeCurrent();
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, AspectFollowsTheScreenUntilFixed) {
  Camera* camera = MakeCameraObject("Camera", "Untagged")->GetComponent<Camera>();
  EXPECT_FLOAT_EQ(camera->Aspect(), 1920.0f / 1080.0f);
  Screen::SetSize(1080, 2400);
  EXPECT_FLOAT_EQ(camera->Aspect(), 1080.0f / 2400.0f);
  EXPECT_EQ(camera->PixelWidth(), 1080);
  camera->SetAspect(2.0f);
  // With a fixed aspect, a new screen size has no effect; only ResetAspect ties the two together
  // again, giving 800 / 800 = 1.
  Screen::SetSize(800, 800);
  EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
  camera->SetAspect(0.0f);
  EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f) << "a zero aspect is refused";
  camera->ResetAspect();
  EXPECT_FLOAT_EQ(camera->Aspect(), 1.0f);
}

TEST_F(CameraTest, ScreenSizeBelongsToItsWorld) {
  Screen::SetSize(640, 480);
  // A size with one bad side is refused as a whole: the width stays 640 and the height stays 480,
  // as the checks below show.
  Screen::SetSize(0, 100);
  EXPECT_EQ(world_.Log().Count("Screen size 0x100 refused", engine::LogLevel::Warning), 1);
  EXPECT_EQ(Screen::Width(), 640);
  {
    qvtest::TestWorld fresh;
    EXPECT_EQ(Screen::Width(), Screen::kDefaultWidth);
    EXPECT_EQ(Screen::Height(), Screen::kDefaultHeight);
  }
  world_.World().MakeCurrent();
  EXPECT_EQ(Screen::Height(), 480);
}

TEST_F(CameraTest, LensValuesStayWhereProjectionIsDefined) {
  Camera* camera = MakeCameraObject("Camera", "Untagged")->GetComponent<Camera>();
  camera->SetFieldOfView(0.0f);
  EXPECT_GT(camera->FieldOfView(), 0.0f);
  camera->SetFieldOfView(500.0f);
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 179.0f);
  camera->SetOrthographicSize(-3.0f);
  EXPECT_GT(camera->OrthographicSize(), 0.0f);
  camera->SetNearClipPlane(0.0f);
  EXPECT_FLOAT_EQ(camera->NearClipPlane(), 0.01f);
  // The near plane was just raised to 0.01, so 0.001 would put the far plane in front of it; the
  // camera has to keep far beyond near.
  camera->SetFarClipPlane(0.001f);
  EXPECT_GT(camera->FarClipPlane(), camera->NearClipPlane());

  // A point in the camera's own plane still projects to finite numbers.
  const glm::vec3 v = camera->WorldToViewportPoint(camera->GetTransform().Position() + glm::vec3(1.0f, 0.0f, 0.0f));
  // The point's depth is zero, and a perspective projection divides by depth, so without a lower
  // limit this would give infinity.
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

}  // namespace
