/*
 * Checks the background quad that a component hangs under a camera object: its placement, size,
 * winding and material. MakeBackground assembles the camera object and activates it, which makes
 * the component build the plane; the tests then find that plane by name and read its mesh. The
 * winding test instead calls the static quad builder directly, and two tests call InitBackground
 * again to see what a repeated call does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/ui/CameraBGPlane.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using HBPlugin::CameraBGPlane;

class CameraBGPlaneTest : public testing::Test {
 protected:
  // A camera object with the plane component added last, fields set before it wakes.
  CameraBGPlane* MakeBackground(bool ortho, float scale, bool withCamera = true) {
    camGo = GameObject::Create("Lobby Camera");
    if (withCamera) {
      cam = camGo->AddComponent<engine::Camera>();
      cam->SetFieldOfView(60.0f);
      cam->SetFarClipPlane(100.0f);
      cam->SetOrthographicSize(5.0f);
      cam->SetOrthographic(ortho);
    }
    // Moved and tilted, so that a plane placed in world space instead of relative to its camera
    // would miss the screen corners.
    camGo->GetTransform().SetPosition({1.0f, 2.0f, -3.0f});
    camGo->GetTransform().SetEulerAngles({10.0f, 30.0f, 0.0f});
    // Inactive while the component is added, so it wakes at SetActive(true) below, with material,
    // projection and scale already set. Added to an active object it could build the plane from
    // default fields.
    camGo->SetActive(false);
    auto* bg = camGo->AddComponent<CameraBGPlane>();
    bg->BGPlaneMat = material;
    bg->bOrtho = ortho;
    bg->Scale = scale;
    camGo->SetActive(true);
    return bg;
  }
  // Needs MakeBackground first, since camGo is null until then.
  GameObject* Plane() const { return camGo->FindChild(CameraBGPlane::kPlaneName); }
  const engine::Mesh& MeshOf(const GameObject* plane) const {
    return *plane->GetComponent<engine::MeshFilter>()->SharedMesh;
  }

  qvtest::TestWorld tw;
  std::shared_ptr<engine::Material> material = engine::Material::Create("Gradient4Corners", "LobbyGradient");
  GameObject* camGo = nullptr;
  engine::Camera* cam = nullptr;
};

TEST_F(CameraBGPlaneTest, ThePerspectivePlaneFillsTheViewOneUnitBeforeTheFarPlane) {
  MakeBackground(false, 0.0f);
  GameObject* plane = Plane();
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->Layer(), 0);
  // The far distance of 100 less 2; the vertices add their own z of 1 on top.
  EXPECT_EQ(plane->GetTransform().LocalPosition(), glm::vec3(0.0f, 0.0f, 98.0f));
  EXPECT_EQ(plane->GetTransform().LocalScale(), glm::vec3(1.0f)) << "no scale asked for";

  const engine::Mesh& mesh = MeshOf(plane);
  std::string error;
  EXPECT_TRUE(mesh.IsValid(&error)) << error;
  // The vertices lie at z 1 of a plane 98 away: at depth 99, where the view is exactly as large
  // as the plane, so each corner lands on the screen corner its texture coordinate names.
  ASSERT_EQ(mesh.Vertices.size(), 4u);
  ASSERT_EQ(mesh.Uv.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    // From mesh space to the world and back through the camera. At depth 99 with a 60 degree view,
    // half the view's height is 99 x tan 30, about 57.2, and a vertex with texture coordinate (1,
    // 1) has to come out at viewport (1, 1).
    const glm::vec3 world = plane->GetTransform().TransformPoint(mesh.Vertices[i]);
    const glm::vec3 viewport = cam->WorldToViewportPoint(world);
    EXPECT_NEAR(viewport.x, mesh.Uv[i].x, 1e-4f) << "vertex " << i;
    EXPECT_NEAR(viewport.y, mesh.Uv[i].y, 1e-4f) << "vertex " << i;
    EXPECT_NEAR(viewport.z, 99.0f, 1e-3f);
  }
  EXPECT_EQ(mesh.Colors, (std::vector<glm::vec4>{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}))
      << "one channel per corner";
}

TEST_F(CameraBGPlaneTest, BothTrianglesCoverTheQuadAndFaceTheCamera) {
  // The arguments are half extents, so 4 and 3 give a quad of 8 x 6.
  const engine::Mesh mesh = CameraBGPlane::BuildQuad(4.0f, 3.0f);
  ASSERT_EQ(mesh.Triangles.size(), 6u);
  float area = 0.0f;
  for (size_t t = 0; t < 6; t += 3) {
    // Indices come in threes, one triangle each. Corners (-4, 3), (4, 3), (4, -3), for example,
    // give 0.5 x (8 x -6 - 0 x 8) = -24: clockwise, and half of the 48 expected in total.
    const glm::vec3& a = mesh.Vertices[static_cast<size_t>(mesh.Triangles[t])];
    const glm::vec3& b = mesh.Vertices[static_cast<size_t>(mesh.Triangles[t + 1])];
    const glm::vec3& c = mesh.Vertices[static_cast<size_t>(mesh.Triangles[t + 2])];
    // Signed area as the camera sees it (x right, y up): negative is clockwise, the front face.
    const float signedArea = 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    EXPECT_LT(signedArea, 0.0f) << "triangle " << t / 3;
    area += std::fabs(signedArea);
  }
  EXPECT_FLOAT_EQ(area, 8.0f * 6.0f) << "together the whole 8 x 6 quad";
}

TEST_F(CameraBGPlaneTest, TheOrthographicPlaneTakesItsSizeFromTheOrthographicSize) {
  MakeBackground(true, 3.0f);
  GameObject* plane = Plane();
  ASSERT_NE(plane, nullptr);
  const float aspect = engine::Screen::Aspect();
  const engine::Mesh& mesh = MeshOf(plane);
  // The orthographic size of 5 is the half width here, and the half height is derived from it: 5 /
  // aspect, or 2.8125 on a 16:9 screen. The scale of 3 stays out of the vertices and goes into the
  // transform alone.
  EXPECT_EQ(mesh.Vertices[1], glm::vec3(5.0f, 5.0f / aspect, 1.0f));
  EXPECT_EQ(mesh.Vertices[2], glm::vec3(-5.0f, -5.0f / aspect, 1.0f));
  EXPECT_EQ(plane->GetTransform().LocalScale(), glm::vec3(3.0f));
}

TEST_F(CameraBGPlaneTest, ThePlaneWearsATuneableCopyOfTheMaterial) {
  MakeBackground(false, 0.0f);
  auto* renderer = Plane()->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  const std::shared_ptr<engine::Material> worn = renderer->SharedMaterial();
  ASSERT_NE(worn, nullptr);
  EXPECT_NE(worn, material) << "a copy, not the shared asset";
  EXPECT_EQ(worn->Shader(), "Gradient4Corners");
  // The x component depends on the screen, about 4.98 at 16:9, so the value is set at run time on
  // the copy.
  EXPECT_EQ(worn->GetVector(CameraBGPlane::kSecondTextureUV),
            glm::vec4(engine::Screen::Aspect() * 2.8f, 2.0f, 0.0f, 0.0f));
  EXPECT_FALSE(material->HasProperty(CameraBGPlane::kSecondTextureUV)) << "the asset is untouched";
}

TEST_F(CameraBGPlaneTest, EveryCallBuildsAnotherPlane) {
  CameraBGPlane* bg = MakeBackground(false, 0.0f);
  // Activation has already built one plane. A further call neither reuses nor replaces it, so
  // callers that want a single plane must not call again.
  EXPECT_NE(bg->InitBackground(), nullptr);
  int planes = 0;
  // Counts children by name, adding 1 for each match, because a lookup by name would not show that
  // there are two.
  for (size_t i = 0; i < camGo->ChildCount(); ++i) planes += camGo->Child(i)->Name() == CameraBGPlane::kPlaneName;
  EXPECT_EQ(planes, 2);
}

TEST_F(CameraBGPlaneTest, WithoutACameraItReportsAndBuildsNothing) {
  // Taken before the camera object exists, so the final count also reveals a plane object created
  // and then left behind outside the camera's children.
  const size_t before = tw.World().ObjectCount();
  CameraBGPlane* bg = MakeBackground(false, 0.0f, false);
  EXPECT_EQ(tw.Log().Count(CameraBGPlane::kNoCameraError, engine::LogLevel::Error), 1);
  // The first error came from activation. The explicit call reports again, so the message is not
  // limited to once per component.
  EXPECT_EQ(bg->InitBackground(), nullptr);
  EXPECT_EQ(tw.Log().Count(CameraBGPlane::kNoCameraError, engine::LogLevel::Error), 2);
  EXPECT_EQ(camGo->ChildCount(), 0u);
  EXPECT_EQ(tw.World().ObjectCount(), before + 1) << "only the camera object itself";
}

}  // namespace
