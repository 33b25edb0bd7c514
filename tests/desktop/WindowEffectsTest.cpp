// The see-through effects and the lens in a real window (skipped where none can open): particles,
// sprites and trails are drawn where the main camera's WorldToScreenPoint puts them and not at all
// when switched off; a lens bends the picture away from or towards its centre and leaves it alone
// when off; a world-space canvas is drawn over its object.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/desktop/Desktop.h"
#include "engine/desktop/Pixels.h"
#include "engine/desktop/SceneRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/LensDistortion.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

namespace {

using engine::desktop::Desktop;
using engine::desktop::Pixels;

// Each case gets its own world, window and tagged main camera, then follows one pattern: build
// objects, step a frame, read the picture back and test pixels at projected world points. A change
// to a component shows only after the next Frame, because At reads what was last drawn.
class WindowEffectsTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::desktop::DesktopSettings settings;
    settings.Paced = false;
    settings.FontPath = QV_FONT_FILE;
    std::string error;
    // Desktop::Open reports failure as a null pointer plus a reason in `error`. FAIL and
    // GTEST_SKIP both return from SetUp, and gtest then leaves the test body out, so the cases can
    // use desktop_ and camera_ without null checks.
    desktop_ = Desktop::Open(tw_.World(), settings, error);
    if (!desktop_) {
      if (std::getenv("QV_REQUIRE_WINDOW") != nullptr) FAIL() << "no window could open: " << error;
      GTEST_SKIP() << "no window can open here (" << error << "); run under xvfb-run to see these cases";
    }
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->SetTag(engine::Camera::kMainCameraTag);
    // With the objects at z = 0, the camera sees them from ten units away. The lens case repeats
    // this distance as the depth it hands to ScreenToWorldPoint, so the two numbers have to change
    // together.
    eye->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    camera_ = eye->AddComponent<engine::Camera>();
  }

  // Window events are pumped before the world steps. The ASSERT returns from this helper only: a
  // failed pump skips the step and marks the case failed, but the case itself runs on.
  void Frame() {
    ASSERT_TRUE(desktop_->PumpEvents());
    tw_.Step();
  }

  // `world` is in world units while `offset` is in screen pixels, added after projection. Rounding
  // picks the nearest whole pixel, and each call reads the whole picture back again.
  glm::vec4 At(glm::vec3 world, glm::vec2 offset = {0.0f, 0.0f}) {
    const glm::vec3 p = camera_->WorldToScreenPoint(world);
    return desktop_->ReadPixels().AtScreen(static_cast<int>(std::lround(p.x + offset.x)),
                                           static_cast<int>(std::lround(p.y + offset.y)));
  }

  // The limits on red and blue matter as much as the one on green: white has full green but fails
  // on the other two. A pure green drawn half transparent over black gives 0.5 and fails as well.
  static bool IsGreen(glm::vec4 c) { return c.g > 0.7f && c.r < 0.3f && c.b < 0.3f; }

  // Members are destroyed in reverse order, so declaring the world first keeps it alive until the
  // window opened on it has gone.
  qvtest::TestWorld tw_;
  std::unique_ptr<Desktop> desktop_;
  engine::Camera* camera_ = nullptr;
};

TEST_F(WindowEffectsTest, StillParticlesShowAtTheirEmitterUntilTheirRendererIsSwitchedOff) {
  engine::GameObject* go = engine::GameObject::Create("Glow");
  go->GetTransform().SetPosition({3.0f, -1.0f, 0.0f});
  // The object stays inactive while its components are configured, so emission first runs with the
  // finished settings rather than the defaults.
  go->SetActive(false);
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->Main.StartSpeed = 0.0f;  // they stay where they are born
  // A life of 100 seconds outlasts the few frames stepped here, so a missing particle cannot be
  // put down to its age.
  ps->Main.StartLifetime = 100.0f;
  ps->Main.StartSize = 1.0f;
  ps->Main.StartColor = {0.0f, 1.0f, 0.0f, 1.0f};
  // With no steady rate, the burst of three at time 0 is the only source, which lets the case
  // expect an exact count.
  ps->Emission.RateOverTime = 0.0f;
  ps->Emission.Bursts = {{0.0f, 3}};
  auto* renderer = go->AddComponent<engine::ParticleSystemRenderer>();
  go->SetActive(true);
  Frame();
  Frame();
  ASSERT_EQ(ps->ParticleCount(), 3);
  // Three particles still count as one effect: the tally goes by system, not by particle.
  EXPECT_EQ(desktop_->Scene().EffectsDrawn(), 1);
  EXPECT_TRUE(IsGreen(At(go->GetTransform().Position()))) << "drawn where the camera sees the emitter";
  // A unit square: in at a fifth of a unit from the middle, out beyond its half.
  const glm::vec3 centre = go->GetTransform().Position();
  // The point is 0.4 from the middle on both axes, inside the half size of 0.5. It lies about 0.57
  // away in a straight line, so a round dot one unit across would miss it; the square's corners
  // must be filled.
  EXPECT_TRUE(IsGreen(At(centre + glm::vec3(0.4f, 0.4f, 0.0f))));
  EXPECT_FALSE(IsGreen(At(centre + glm::vec3(0.7f, 0.0f, 0.0f))));
  EXPECT_FALSE(IsGreen(At({0.0f, 0.0f, 0.0f})));

  // Only the renderer is switched off. The particle system stays enabled, so the case separates
  // drawing from simulating.
  renderer->SetEnabled(false);
  Frame();
  EXPECT_EQ(desktop_->Scene().EffectsDrawn(), 0);
  EXPECT_FALSE(IsGreen(At(centre)));
}

TEST_F(WindowEffectsTest, ASpriteShowsItsPictureWhereTheCameraSeesItsObject) {
  // A picture, left half red and right half blue, 100 x 100 pixels: one unit square.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "qv_window_sprite.png";
  Pixels picture;
  picture.Width = 100;
  picture.Height = 100;
  // The resize fills the buffer with zeros, which is why the loop can leave the green channel
  // unwritten.
  picture.Rgba.resize(100 * 100 * 4);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      // Pixels lie row after row at four bytes each: x = 50, y = 1 starts at byte (100 + 50) * 4 =
      // 600.
      unsigned char* p = &picture.Rgba[static_cast<size_t>((y * 100 + x) * 4)];
      p[0] = x < 50 ? 255 : 0;
      p[2] = x < 50 ? 0 : 255;
      p[3] = 255;
    }
  }
  std::string error;
  ASSERT_TRUE(picture.WritePng(file.string(), error)) << error;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->Path = file.string();
  sprite->Width = 100;
  sprite->Height = 100;
  engine::GameObject* go = engine::GameObject::Create("Sign");
  go->GetTransform().SetPosition({-2.0f, 1.0f, 0.0f});
  // Doubled, the one-unit picture reaches one unit to each side of its centre. The samples at -0.5
  // and +0.5 therefore fall in the middle of each half, and 1.2 falls outside.
  go->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
  auto* renderer = go->AddComponent<engine::SpriteRenderer>();
  renderer->SpriteImage = sprite;
  Frame();
  // The file has to exist until a frame has drawn the sprite. The later frames must show the
  // picture with the file gone, so they also rely on it having been kept in memory.
  std::filesystem::remove(file);
  const glm::vec3 at = go->GetTransform().Position();
  const glm::vec4 left = At(at + glm::vec3(-0.5f, 0.0f, 0.0f));
  const glm::vec4 right = At(at + glm::vec3(0.5f, 0.0f, 0.0f));
  EXPECT_GT(left.r, 0.9f);
  EXPECT_LT(left.b, 0.1f);
  EXPECT_GT(right.b, 0.9f);
  EXPECT_LT(right.r, 0.1f);
  // Flipped across, the halves change places; beyond its scaled size is the background.
  renderer->FlipX = true;
  Frame();
  EXPECT_GT(At(at + glm::vec3(-0.5f, 0.0f, 0.0f)).b, 0.9f);
  EXPECT_LT(At(at + glm::vec3(1.2f, 0.0f, 0.0f)).b, 0.3f);

  renderer->SetEnabled(false);
  Frame();
  // After the flip the left half is blue, so a low blue value here means the sprite itself has
  // gone.
  EXPECT_LT(At(at + glm::vec3(-0.5f, 0.0f, 0.0f)).b, 0.3f);
}

TEST_F(WindowEffectsTest, ATrailIsDrawnBehindAMovingObjectAndNotWhenSwitchedOff) {
  engine::GameObject* go = engine::GameObject::Create("Shot");
  auto* trail = go->AddComponent<engine::TrailRenderer>();
  trail->TrailTime = 2.0f;
  // Equal widths make a band reaching 0.3 units above and below the path, which leaves the sample
  // one unit above it well clear.
  trail->StartWidth = 0.6f;
  trail->EndWidth = 0.6f;
  auto material = engine::Material::Create("Trails/Unlit", "Green");
  material->SetColor({0.0f, 1.0f, 0.0f, 1.0f});
  trail->SetSharedMaterial(material);
  // From x = -4 to x = 0 over a second.
  for (int frame = 0; frame <= 60; ++frame) {
    // The object passes x = -1 at frame 45, since -4 + 4 * 45 / 60 = -1. By frame 60 that stretch
    // is 15 frames old, a quarter of a second out of the trail's two.
    go->GetTransform().SetPosition({-4.0f + 4.0f * static_cast<float>(frame) / 60.0f, 0.0f, 0.0f});
    Frame();
  }
  // Half way along, young enough to be mostly opaque; not above the path, nor ahead of the object.
  const glm::vec4 behind = At({-1.0f, 0.0f, 0.0f});
  // The limit is lower than the one in IsGreen because the trail has already begun to fade at this
  // age.
  EXPECT_GT(behind.g, 0.5f);
  EXPECT_LT(behind.r, 0.2f);
  EXPECT_LT(At({-1.0f, 1.0f, 0.0f}).g, 0.3f);
  EXPECT_LT(At({1.0f, 0.0f, 0.0f}).g, 0.3f);

  trail->SetEnabled(false);
  Frame();
  EXPECT_LT(At({-1.0f, 0.0f, 0.0f}).g, 0.3f);
}

TEST_F(WindowEffectsTest, ALensBendsThePictureAwayFromItsCentreOrTowardsItAndNotWhenOff) {
  // A thin green bar standing a quarter of the screen to the right of the middle.
  auto bar = std::make_shared<engine::Mesh>();
  // The bar is 0.1 units wide and 6 tall, so it crosses the middle row that barColumn reads, and a
  // sideways shift is easy to measure.
  bar->Vertices = {{-0.05f, -3, 0}, {0.05f, -3, 0}, {0.05f, 3, 0}, {-0.05f, 3, 0}};
  bar->Triangles = {0, 1, 2, 0, 2, 3};
  engine::GameObject* go = engine::GameObject::Create("Bar");
  go->AddComponent<engine::MeshFilter>()->SharedMesh = bar;
  auto material = engine::Material::Create("Test/Lit", "Green");
  material->SetColor({0.0f, 1.0f, 0.0f, 1.0f});
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  const int width = desktop_->DrawableSize().x;
  const int height = desktop_->DrawableSize().y;
  // Place the bar at three quarters of the width.
  const glm::vec3 place = camera_->ScreenToWorldPoint({0.75f * static_cast<float>(width), 0.5f * static_cast<float>(height), 10.0f});
  // Only x is taken from the projected point; y = 0 is the camera's own height. The depth of 10
  // given above is what makes `place` lie on the z = 0 plane.
  go->GetTransform().SetPosition({place.x, 0.0f, 0.0f});

  engine::GameObject* post = engine::GameObject::Create("Post");
  auto* volume = post->AddComponent<engine::PostProcessVolume>();
  volume->Profile = std::make_shared<engine::PostProcessProfile>();
  engine::LensDistortion* lens = volume->Profile->AddSettings<engine::LensDistortion>();

  // The middle of the bar's green along the screen's middle row (-1 when there is none).
  auto barColumn = [&]() {
    const Pixels shot = desktop_->ReadPixels();
    int sum = 0;
    int count = 0;
    // The scan starts at the centre because the bar stands in the right half and is expected to
    // stay there under either bend.
    for (int x = width / 2; x < width; ++x) {
      const glm::vec4 c = shot.AtScreen(x, height / 2);
      // The limit on green is low because the bar is lit and may be shaded well below full green.
      if (c.g > 0.3f && c.r < 0.3f) {
        sum += x;
        ++count;
      }
    }
    return count > 0 ? sum / count : -1;
  };

  struct Case {
    const char* Label;
    float Intensity;
    bool Enabled;
    int Direction;  // +1 away from the centre, -1 towards it, 0 where the camera says
  };
  // The last row keeps the strong intensity of 60 and clears only Enabled, so it shows that the
  // switch counts on its own. One lens is reused, and each row sets both values.
  const Case cases[] = {{"no bend at intensity 0", 0.0f, true, 0},
                        {"barrel pushes it outward", 60.0f, true, +1},
                        {"pincushion pulls it inward", -60.0f, true, -1},
                        {"a disabled lens bends nothing", 60.0f, false, 0}};
  // The camera's projection takes no account of the lens, so this is the column of an unbent bar:
  // about 960 in a window 1280 wide.
  const int straight = static_cast<int>(std::lround(camera_->WorldToScreenPoint(go->GetTransform().Position()).x));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    lens->SetIntensity(c.Intensity);
    lens->Enabled = c.Enabled;
    Frame();
    const int column = barColumn();
    ASSERT_GE(column, 0) << "the bar is on screen";
    // The lens pass must be left out altogether when it would change nothing, both at intensity 0
    // and when disabled.
    EXPECT_EQ(desktop_->Scene().LensDistortionDrawn(), c.Direction != 0);
    if (c.Direction == 0) {
      EXPECT_NEAR(column, straight, 2);
    } else {
      // Multiplying by Direction lets one comparison serve both ways: a bar pulled from 960 to 930
      // gives (-30) * (-1) = 30, which passes, while a bend the wrong way gives a negative number.
      EXPECT_GT((column - straight) * c.Direction, 10) << "column " << column << " straight " << straight;
    }
  }
}

TEST_F(WindowEffectsTest, AWorldSpaceLabelIsDrawnOverItsObjectWhereTheCameraSeesIt) {
  engine::GameObject* pawn = engine::GameObject::Create("Pawn");
  pawn->GetTransform().SetPosition({-3.0f, -2.0f, 0.0f});
  engine::Canvas* canvas = engine::UI::CreateCanvas("NameTag", 0);
  canvas->SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
  canvas->Owner().SetParent(pawn, false);
  engine::RectTransform::Of(canvas->Owner()).SetSizeDelta({200.0f, 50.0f});
  canvas->Owner().GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  // At this scale the 200 x 50 canvas measures 2 x 0.5 world units, so it ends 1.0 to the side and
  // 0.25 above its centre. The samples at (0.9, 0.2) are inside; 1.2 across and 0.4 up are
  // outside.
  canvas->Owner().GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  engine::GameObject* back = engine::UI::CreateElement("Back", &canvas->Owner());
  auto& rect = engine::RectTransform::Of(*back);
  // Anchors on opposite corners with a zero size delta stretch the image over the whole canvas, so
  // its green marks the canvas's full extent.
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  back->AddComponent<engine::Image>()->SetColor({0, 1, 0, 1});
  Frame();
  const glm::vec3 over = pawn->GetTransform().Position() + glm::vec3(0.0f, 1.0f, 0.0f);
  EXPECT_TRUE(IsGreen(At(over)));
  EXPECT_TRUE(IsGreen(At(over + glm::vec3(0.9f, 0.2f, 0.0f))));
  EXPECT_FALSE(IsGreen(At(over + glm::vec3(1.2f, 0.0f, 0.0f))));
  EXPECT_FALSE(IsGreen(At(over + glm::vec3(0.0f, 0.4f, 0.0f))));
  // It follows its object.
  pawn->GetTransform().SetPosition({2.0f, 1.0f, 0.0f});
  Frame();
  EXPECT_TRUE(IsGreen(At(pawn->GetTransform().Position() + glm::vec3(0.0f, 1.0f, 0.0f))));
  // The label now spans x = 1 to 3 around its new centre, far from the old one at x = -3, so green
  // left there would be a stale drawing.
  EXPECT_FALSE(IsGreen(At(over)));
  // Only the canvas is disabled; the image under it is left enabled and has to vanish along with
  // it.
  canvas->SetEnabled(false);
  Frame();
  EXPECT_FALSE(IsGreen(At(pawn->GetTransform().Position() + glm::vec3(0.0f, 1.0f, 0.0f))));
}

}  // namespace
