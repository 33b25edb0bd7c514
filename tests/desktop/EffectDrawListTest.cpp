// The scene's see-through effects as the window would draw them, read without any window:
// particles where their emitter and the clock put them, sprites at their picture's size, trails
// behind what moved, in far-to-near order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/desktop/EffectDrawList.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "support/TestWorld.h"

namespace {

using engine::desktop::BuildEffectDrawList;
using engine::desktop::EffectDrawItem;
using engine::desktop::TrailHistory;

// Each test gets its own world with one main camera at z = -10 looking along +z, so an object's
// depth is its z plus 10 and a larger z is farther away. A test adds objects, lets the world's
// clock run where the effect depends on time, and then reads the draw list as plain data.
class EffectDrawListTest : public testing::Test {
 protected:
  // The members are constructed before this body runs, so the world already exists when the first
  // object is created. The camera keeps its default rotation, which the depth checks below count
  // on.
  EffectDrawListTest() {
    engine::GameObject* eye = engine::GameObject::Create("Main Camera");
    eye->SetTag(engine::Camera::kMainCameraTag);
    eye->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    camera_ = eye->AddComponent<engine::Camera>();
  }

  // Builds the list afresh from the world as it stands, so a test can change a component and look
  // again without stepping the clock. Trails need a history passed in, because the ribbon test
  // keeps it outside the world.
  std::vector<EffectDrawItem> Items(const TrailHistory* trails = nullptr) {
    return BuildEffectDrawList(tw_.World(), *camera_, trails);
  }

  // With 20 particles a second and a life of one second, a test that waits half a second finds
  // about ten alive, none of them old enough to have died.
  engine::ParticleSystem* Emitter(const char* name, glm::vec3 at, float speed) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform().SetPosition(at);
    // The object stays inactive while the system is added and set up, so the system first becomes
    // active with its speed, life, size and rate already in place.
    go->SetActive(false);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->Main.StartSpeed = speed;
    ps->Main.StartLifetime = 1.0f;
    ps->Main.StartSize = 0.5f;
    ps->Main.StartColor = {1.0f, 0.5f, 0.0f, 1.0f};
    ps->Emission.RateOverTime = 20.0f;
    go->SetActive(true);
    return ps;
  }

  // Averages the six corners of the two triangles that make one square. The two corners the
  // triangles share are counted twice, but they lie at opposite ends of the diagonal, so they
  // cancel and the average is still the centre. The vector must hold at least (quad + 1) * 6
  // vertices.
  static glm::vec3 Middle(const std::vector<engine::desktop::EffectVertex>& v, size_t quad) {
    glm::vec3 sum(0.0f);
    for (size_t i = 0; i < 6; ++i) sum += v[quad * 6 + i].Position;
    return sum / 6.0f;
  }

  qvtest::TestWorld tw_;
  engine::Camera* camera_ = nullptr;
};

TEST_F(EffectDrawListTest, ParticlesAreCameraFacingSquaresFlyingOutAlongTheirEmittersForward) {
  engine::ParticleSystem* ps = Emitter("Sparks", {1.0f, 2.0f, 0.0f}, 4.0f);
  // Turned to fly up (+y): forward of the emitter.
  ps->Owner().GetTransform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  // Half a second at 20 a second gives about ten particles, comfortably over the five asked for
  // below.
  tw_.AdvanceSeconds(0.5);
  const auto items = Items();
  ASSERT_EQ(items.size(), 1u);
  const EffectDrawItem& item = items[0];
  EXPECT_EQ(item.What, EffectDrawItem::Kind::Particles);
  // Six vertices a particle is what lets the loop below find square q at index q * 6, so a
  // mismatch has to end the test before anything is indexed.
  ASSERT_EQ(static_cast<int>(item.Vertices.size()), ps->ParticleCount() * 6);
  ASSERT_GT(ps->ParticleCount(), 5);
  std::vector<engine::ParticleSystem::LiveParticle> live;
  ps->LiveParticles(live);
  // Particle q of the live list is compared with square q of the item, so both must come in the
  // same order.
  for (size_t q = 0; q < live.size(); ++q) {
    const glm::vec3 offset = Middle(item.Vertices, q) - glm::vec3(1.0f, 2.0f, 0.0f);
    // Inside the cone about +y, as far out as speed times age.
    EXPECT_NEAR(glm::length(offset), 4.0f * live[q].Age, 1e-3f);
    // A particle just born sits almost on the emitter, and dividing by a length near zero would
    // give no usable direction.
    if (glm::length(offset) > 1e-3f) {
      // The y part over the length is the cosine of the angle from +y. A smaller angle has a
      // larger cosine, so staying inside the cone means being at least the cosine of its angle.
      EXPECT_GE(offset.y / glm::length(offset), std::cos(glm::radians(engine::desktop::kParticleConeDegrees)) - 1e-4f);
    }
    // Facing the camera (which looks along +z): every corner at the particle's depth, half the size out.
    for (size_t i = 0; i < 6; ++i) {
      const glm::vec3 corner = item.Vertices[q * 6 + i].Position - Middle(item.Vertices, q);
      EXPECT_NEAR(corner.z, 0.0f, 1e-4f);
      // Half of the start size 0.5 is 0.25. Taking the larger of the two distances also requires
      // the square to stand upright on screen: turned by 45 degrees its corners would reach about
      // 0.35.
      EXPECT_NEAR(std::max(std::abs(corner.x), std::abs(corner.y)), 0.25f, 1e-4f);
    }
    // Fading out over its life, in its start colour.
    EXPECT_NEAR(item.Vertices[q * 6].Color.a, 1.0f - live[q].Age / 1.0f, 1e-4f);
    // Green stays at the start colour's 0.5 at any age, so the fade touches alpha alone and does
    // not darken the colour.
    EXPECT_FLOAT_EQ(item.Vertices[q * 6].Color.g, 0.5f);
  }
}

TEST_F(EffectDrawListTest, ParticlesAreLeftOutWhenNothingWouldShow) {
  struct Case {
    const char* Label;
    void (*Change)(engine::ParticleSystem&);
  };
  // The lambdas capture nothing, which is what allows them to be stored as plain function
  // pointers. Each change can reach only the system it is given.
  const Case cases[] = {
      {"renderer switched off",
       [](engine::ParticleSystem& p) { p.Owner().AddComponent<engine::ParticleSystemRenderer>()->SetEnabled(false); }},
      {"system disabled", [](engine::ParticleSystem& p) { p.SetEnabled(false); }},
      {"object inactive", [](engine::ParticleSystem& p) { p.Owner().SetActive(false); }},
      {"stopped and cleared", [](engine::ParticleSystem& p) { p.Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear); }},
      {"no size", [](engine::ParticleSystem& p) { p.Main.StartSize = 0.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    // Each case makes its own emitter, because the changes are not undone afterwards.
    engine::ParticleSystem* ps = Emitter("Smoke", {0, 0, 0}, 1.0f);
    tw_.AdvanceSeconds(0.3);
    // Seeing one item before the change shows that the empty list after it comes from the change
    // and not from an emitter that had nothing to draw yet.
    ASSERT_EQ(Items().size(), 1u);
    c.Change(*ps);
    EXPECT_TRUE(Items().empty());
    // The object goes at once, so the next case, and the lit emitter after the loop, again count
    // exactly one item.
    engine::DestroyImmediate(&ps->Owner());
  }
  // A renderer that is on draws in its material's colour times the start colour.
  engine::ParticleSystem* ps = Emitter("Lit", {0, 0, 0}, 1.0f);
  auto material = engine::Material::Create("Particles/Unlit", "Blue");
  material->SetColor({0.0f, 0.0f, 1.0f, 1.0f});
  ps->Owner().AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(material);
  tw_.AdvanceSeconds(0.3);
  const auto items = Items();
  ASSERT_EQ(items.size(), 1u);
  // The start colour has red at 1 and the material has red at 0, so a product of 0 shows that the
  // material's colour was multiplied in.
  EXPECT_FLOAT_EQ(items[0].Vertices[0].Color.r, 0.0f);
}

TEST_F(EffectDrawListTest, ASpriteIsItsPictureAtAHundredPixelsAUnitInItsObjectsPlane) {
  auto picture = std::make_shared<engine::Sprite>();
  // Only the path and the pixel size are filled in and no image file is written: the size decides
  // the corners, and the path is merely passed on in the item.
  picture->Path = "/assets/Mark.png";
  picture->Width = 200;
  picture->Height = 100;
  engine::GameObject* go = engine::GameObject::Create("Mark");
  go->GetTransform().SetPosition({2.0f, 1.0f, 3.0f});
  go->GetTransform().SetLocalScale({2.0f, 1.0f, 1.0f});
  auto* sprite = go->AddComponent<engine::SpriteRenderer>();
  sprite->Color = {0.0f, 1.0f, 0.0f, 0.5f};
  EXPECT_TRUE(Items().empty()) << "no picture, nothing drawn";
  sprite->SpriteImage = picture;

  struct Case {
    const char* Label;
    bool FlipX, FlipY;
    // The texture coordinate expected on the first vertex, which the check below takes to be the
    // bottom left corner. Flipping across turns its u from 0 to 1, flipping upside down does the
    // same to v, and the corners themselves must not move.
    glm::vec2 UvAtBottomLeft;
  };
  const Case cases[] = {{"as drawn", false, false, {0, 0}}, {"flipped across", true, false, {1, 0}},
                        {"flipped upside down", false, true, {0, 1}}, {"both", true, true, {1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    sprite->FlipX = c.FlipX;
    sprite->FlipY = c.FlipY;
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    const EffectDrawItem& item = items[0];
    EXPECT_EQ(item.What, EffectDrawItem::Kind::Sprite);
    EXPECT_EQ(item.TexturePath, "/assets/Mark.png");
    ASSERT_EQ(item.Vertices.size(), 6u);
    // The bounds start inside out, so the first vertex replaces both of them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : item.Vertices) {
      lo = glm::min(lo, v.Position);
      hi = glm::max(hi, v.Position);
      EXPECT_EQ(v.Color, sprite->Color);
    }
    // 2 x 1 units, times the object's scale, centred on it.
    EXPECT_NEAR(lo.x, 0.0f, 1e-4f);
    // 200 by 100 pixels is 2 by 1 units, and the x scale of 2 makes it 4 by 1. Centred on (2, 1,
    // 3), it spans x 0 to 4 and y 0.5 to 1.5, flat at z = 3.
    EXPECT_NEAR(hi.x, 4.0f, 1e-4f);
    EXPECT_NEAR(lo.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hi.y, 1.5f, 1e-4f);
    EXPECT_NEAR(lo.z, 3.0f, 1e-4f);
    EXPECT_NEAR(hi.z, 3.0f, 1e-4f);
    EXPECT_EQ(item.Vertices[0].Uv, c.UvAtBottomLeft);
  }
  sprite->SetEnabled(false);
  EXPECT_TRUE(Items().empty());
}

TEST_F(EffectDrawListTest, EffectsAreDrawnBySortingOrderThenFarthestFirst) {
  auto picture = std::make_shared<engine::Sprite>();
  // The sprites share one picture and differ only in depth and sorting order, the two things the
  // order may depend on.
  auto make = [&](const char* name, float z, int order) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform().SetPosition({0.0f, 0.0f, z});
    auto* s = go->AddComponent<engine::SpriteRenderer>();
    s->SpriteImage = picture;
    s->SortingOrder = order;
  };
  // The order of creation differs from the expected draw order, so a list that was left unsorted
  // would not pass.
  make("Near", 0.0f, 0);
  make("Far", 20.0f, 0);
  make("Middle", 5.0f, 0);
  // At depth 40 this is the farthest of the four and would come first by distance alone. Its
  // higher sorting order has to win and put it last.
  make("Overlay", 30.0f, 1);
  std::vector<std::string> names;
  for (const auto& item : Items()) names.push_back(item.Source->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Far", "Middle", "Near", "Overlay"}));
}

TEST_F(EffectDrawListTest, ATrailIsARibbonFromWhereItsObjectWasToWhereItIs) {
  engine::GameObject* go = engine::GameObject::Create("Shot");
  auto* trail = go->AddComponent<engine::TrailRenderer>();
  trail->TrailTime = 0.5f;
  trail->StartWidth = 0.4f;
  trail->EndWidth = 0.0f;
  // The history belongs to the caller and grows only through Record, which has to be called once a
  // frame.
  TrailHistory history;
  // Moving right at 4 units a second for a second.
  for (int frame = 0; frame < 60; ++frame) {
    // The clock moves first, then the object, and the point is recorded last, so the newest point
    // carries the current time and the current place. Recording before the move would leave the
    // ribbon one frame behind its object.
    tw_.Step();
    go->GetTransform().SetPosition({static_cast<float>(frame) * 4.0f / 60.0f, 0.0f, 0.0f});
    history.Record(tw_.World(), engine::Time::TimeSinceStart());
  }
  const auto& points = history.PointsOf(*trail);
  // Half a second at sixty frames a second is about 30 points, so 20 leaves room to spare. These
  // points are used only until the next Record and are asked for again after it.
  ASSERT_GE(points.size(), 20u);
  // Only the last half second is kept: the oldest point is about 2 units behind.
  const float head = go->GetTransform().Position().x;
  // The last frame puts the object at 59 * 4 / 60, about 3.93, so the oldest point should lie near
  // 1.93. One frame covers about 0.07 units, and the tolerance allows for one point more or less.
  EXPECT_NEAR(head - points.front().Position.x, 2.0f, 0.1f);
  const auto items = Items(&history);
  ASSERT_EQ(items.size(), 1u);
  const EffectDrawItem& ribbon = items[0];
  EXPECT_EQ(ribbon.What, EffectDrawItem::Kind::Trail);
  float minX = 1e9f, maxX = -1e9f, widest = 0.0f;
  for (const auto& v : ribbon.Vertices) {
    minX = std::min(minX, v.Position.x);
    maxX = std::max(maxX, v.Position.x);
    // The object moves along y = 0, so the greatest distance from that line is half the ribbon's
    // width: 0.2 for a start width of 0.4.
    widest = std::max(widest, std::abs(v.Position.y));
  }
  EXPECT_NEAR(maxX, head, 1e-4f);
  EXPECT_NEAR(minX, points.front().Position.x, 1e-4f);
  // Across the camera's view (y, as the camera looks along z), full width at the head.
  EXPECT_NEAR(widest, 0.2f, 1e-3f);

  // Standing still, the points age away; not emitting, none are laid.
  trail->Emitting = false;
  // Forty frames are about 0.67 seconds, longer than the trail time of 0.5, so even the newest
  // point has expired by the end.
  for (int frame = 0; frame < 40; ++frame) {
    tw_.Step();
    history.Record(tw_.World(), engine::Time::TimeSinceStart());
  }
  EXPECT_TRUE(history.PointsOf(*trail).empty());
  EXPECT_TRUE(Items(&history).empty());
  // Switched off, it is forgotten.
  trail->Emitting = true;
  history.Record(tw_.World(), engine::Time::TimeSinceStart());
  // One trail is counted first, so that the zero further down shows it was dropped for being
  // disabled.
  EXPECT_EQ(history.TrailCount(), 1u);
  trail->SetEnabled(false);
  history.Record(tw_.World(), engine::Time::TimeSinceStart());
  EXPECT_EQ(history.TrailCount(), 0u);
  EXPECT_TRUE(Items(&history).empty());
}

TEST_F(EffectDrawListTest, MeshesAreListedWithTheirPlaceColourAndOutlineWidthInWorldUnits) {
  auto quad = std::make_shared<engine::Mesh>();
  quad->Vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  quad->Triangles = {0, 1, 2, 0, 2, 3};
  engine::GameObject* body = engine::GameObject::Create("Body");
  body->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});  // 20 units in front of the camera
  // The outline sits on the parent while the mesh sits on its child, so the child's item has to
  // pick it up from above.
  auto* outline = body->AddComponent<engine::Outline>();
  outline->SetOutlineWidth(4.0f);
  outline->SetOutlineColor({0, 1, 0, 1});
  engine::GameObject* part = engine::GameObject::Create("Part", body);
  part->GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  part->AddComponent<engine::MeshFilter>()->SharedMesh = quad;
  auto material = engine::Material::Create("Lit", "Red");
  material->SetColor({1, 0, 0, 1});
  auto* renderer = part->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(material);
  engine::GameObject::Create("Bare")->AddComponent<engine::MeshRenderer>();  // no mesh: nothing

  auto items = engine::desktop::BuildMeshDrawList(tw_.World(), *camera_, 500);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Source->Name(), "Part");
  EXPECT_EQ(items[0].Shape, quad);
  // The fourth column of a glm matrix holds the translation. Here it is the parent's (0, 0, 10)
  // plus the child's local (1, 0, 0).
  EXPECT_EQ(glm::vec3(items[0].Model[3]), glm::vec3(1.0f, 0.0f, 10.0f));
  EXPECT_EQ(items[0].Color, glm::vec4(1, 0, 0, 1));
  ASSERT_TRUE(items[0].Outlined);
  // Four pixels of a 500-pixel-high screen at depth 20 under the vertical field of view.
  const float perPixel = 2.0f * 20.0f * std::tan(glm::radians(camera_->FieldOfView()) * 0.5f) / 500.0f;
  // The view is 2 * depth * tan(half the angle) units high at that depth, and dividing by 500 rows
  // gives the units in one pixel. With a field of view of 60 degrees that would be about 0.046, so
  // four pixels would be about 0.185 units.
  EXPECT_NEAR(items[0].OutlineGrow, 4.0f * perPixel, 1e-5f);
  EXPECT_EQ(items[0].OutlineColor, glm::vec4(0, 1, 0, 1));

  // Disabling the outline takes away only the outline and the mesh stays listed, while disabling
  // the renderer below removes the whole item.
  outline->SetEnabled(false);
  items = engine::desktop::BuildMeshDrawList(tw_.World(), *camera_, 500);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FALSE(items[0].Outlined);
  renderer->SetEnabled(false);
  EXPECT_TRUE(engine::desktop::BuildMeshDrawList(tw_.World(), *camera_, 500).empty());
}

}  // namespace
