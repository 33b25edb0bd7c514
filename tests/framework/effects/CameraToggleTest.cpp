/*
 * Checks, case by case in a new world, that an object stays active if its own camera is the main
 * one or no main camera exists, and otherwise deactivates itself when it starts.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "framework/effects/CameraToggle.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

engine::Camera* MakeCamera(const char* name, bool mainTag) {
  GameObject* go = GameObject::Create(name);
  // The tag is set before the camera is added, so the camera already counts as main when it
  // becomes enabled.
  if (mainTag) go->SetTag(engine::Camera::kMainCameraTag);
  return go->AddComponent<engine::Camera>();
}

TEST(CameraToggleTest, TheObjectStaysOnlyWhereItHoldsTheMainCamera) {
  struct Case {
    const char* What;
    bool SceneCamera;  // a main camera enabled before the template's
    bool OwnCamera;
    bool OwnTagged;
    bool StaysActive;
  };
  const Case cases[] = {
      {"its camera is the main one", false, true, true, true},
      {"the scene already has a main camera", true, true, true, false},
      {"its camera is not tagged main", true, true, false, false},
      {"it has no camera and there is a main one", true, false, false, false},
      {"no camera anywhere", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    qvtest::TestWorld tw;
    // Created first, so that this camera already holds the main role when the object's own camera
    // appears.
    if (c.SceneCamera) MakeCamera("Scene Camera", true);
    GameObject* rig = GameObject::Create("Template Camera");
    if (c.OwnCamera) {
      if (c.OwnTagged) rig->SetTag(engine::Camera::kMainCameraTag);
      rig->AddComponent<engine::Camera>();
    }
    auto* toggle = rig->AddComponent<HBPlugin::CameraToggle>();
    // The camera is picked up as soon as the component is added; without one, both sides are null.
    EXPECT_EQ(toggle->CamComp.Get(), rig->GetComponent<engine::Camera>());
    EXPECT_TRUE(rig->ActiveSelf()) << "decided when it starts";
    tw.Step();
    EXPECT_EQ(rig->ActiveSelf(), c.StaysActive);
  }
}

}  // namespace
