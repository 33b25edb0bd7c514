/*
 * Checks that a component turns its object to the same rotation as the main camera after each
 * frame, without moving it. MakeCamera supplies a tagged camera, and the tests compare direction
 * vectors after stepping the world. The second test covers when the camera is looked up: on
 * enabling, so the order of creating camera and label matters.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "framework/ui/FaceToCamera.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

// For unit vectors the dot product is the cosine of the angle between them, so the limit of
// 0.99999 allows about 0.26 degrees. Longer vectors would pass too easily.
testing::AssertionResult SameDirection(const glm::vec3& a, const glm::vec3& b) {
  if (glm::dot(a, b) > 0.99999f) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not along (" << b.x << ", "
                                     << b.y << ", " << b.z << ")";
}

class FaceToCameraTest : public testing::Test {
 protected:
  engine::Camera* MakeCamera(const glm::vec3& euler) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag(engine::Camera::kMainCameraTag);
    go->GetTransform().SetPosition({0.0f, 20.0f, -15.0f});
    go->GetTransform().SetEulerAngles(euler);
    return go->AddComponent<engine::Camera>();
  }

  qvtest::TestWorld tw;
};

TEST_F(FaceToCameraTest, AfterEachFrameTheObjectIsTurnedAsTheCameraIs) {
  engine::Camera* cam = MakeCamera({50.0f, 20.0f, 5.0f});
  GameObject* label = GameObject::Create("Name");
  label->GetTransform().SetPosition({3.0f, 0.0f, 4.0f});
  label->AddComponent<HBPlugin::FaceToCamera>();
  tw.Step();
  const engine::Transform& view = cam->GetTransform();
  EXPECT_TRUE(SameDirection(label->GetTransform().Forward(), view.Forward()));
  // Up is compared as well because forward alone would not notice a missing roll, here 5 degrees.
  EXPECT_TRUE(SameDirection(label->GetTransform().Up(), view.Up()));

  cam->GetTransform().SetEulerAngles({30.0f, -40.0f, 0.0f});
  tw.Step();
  EXPECT_TRUE(SameDirection(label->GetTransform().Forward(), view.Forward())) << "follows every frame";
  EXPECT_EQ(label->GetTransform().Position(), glm::vec3(3.0f, 0.0f, 4.0f)) << "turns in place";
}

TEST_F(FaceToCameraTest, TheCameraIsTheMainOneWhenEnabled) {
  GameObject* label = GameObject::Create("Name");
  auto* face = label->AddComponent<HBPlugin::FaceToCamera>();
  tw.Step();
  EXPECT_EQ(label->GetTransform().Forward(), glm::vec3(0.0f, 0.0f, 1.0f)) << "no camera: left alone";

  engine::Camera* cam = MakeCamera({0.0f, 90.0f, 0.0f});
  tw.Step();
  EXPECT_FALSE(face->FaceToMe) << "a camera made later is not looked for every frame";
  // Switching off and on runs the lookup again, and this time the tagged camera exists.
  face->SetEnabled(false);
  face->SetEnabled(true);
  EXPECT_EQ(face->FaceToMe.Get(), cam);
  tw.Step();
  EXPECT_TRUE(SameDirection(label->GetTransform().Forward(), cam->GetTransform().Forward()));
}

}  // namespace
