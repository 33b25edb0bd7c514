/*
 * Turns the state of a world into two flat lists for one frame: meshes with their outline sizes,
 * and see-through effects as finished world-space triangles. BuildEffectDrawList reads the
 * camera's axes once, lets a helper for each kind of effect append its items, then sorts the whole
 * list. Trails alone need memory between frames: TrailHistory::Record samples their positions, and
 * the builder later reads those points and the time of that Record. So Record has to run first in
 * a frame, or ribbons are drawn with old ages.
 */
#include "engine/desktop/EffectDrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"

namespace engine::desktop {

namespace {

glm::vec4 MaterialColor(const Renderer* renderer) {
  if (renderer == nullptr) return glm::vec4(1.0f);
  const auto material = renderer->SharedMaterial();
  return material ? material->Color() : glm::vec4(1.0f);
}

std::string MaterialTexture(const Renderer* renderer) {
  if (renderer == nullptr) return {};
  const auto material = renderer->SharedMaterial();
  const auto texture = material ? material->MainTexture() : nullptr;
  return texture ? texture->Address : std::string();
}

/// Two triangles over the quad with these corners (bottom-left, top-left, top-right, bottom-right).
void Quad(std::vector<EffectVertex>& out, const glm::vec3 (&c)[4], const glm::vec2 (&uv)[4], glm::vec4 color) {
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (const int i : order) out.push_back(EffectVertex{c[i], uv[i], color});
}

// Guards the trail points: with a NaN stored as the last point, the distance test in Record would
// stay false and no new point could follow until it aged out.
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The camera's place and axes, read once per list. DepthOf is a signed distance along Forward,
// negative for a point behind the camera.
struct View {
  glm::vec3 Position;
  glm::vec3 Forward;
  glm::vec3 Right;
  glm::vec3 Up;
  float DepthOf(glm::vec3 p) const { return glm::dot(p - Position, Forward); }
};

// Builds one item for the whole system. Each particle's position is worked out from its seed, its
// age and the emitter's present transform, so moving or turning the emitter carries along the
// particles already in flight. `live` is scratch space lent by the caller.
void AddParticles(std::vector<EffectDrawItem>& items, const ParticleSystem& system, const View& view,
                  std::vector<ParticleSystem::LiveParticle>& live) {
  const GameObject& owner = system.Owner();
  const auto* renderer = owner.GetComponent<ParticleSystemRenderer>();
  // The phone engine gives every particle system its renderer; one switched off draws nothing.
  if (renderer != nullptr && !renderer->IsActiveAndEnabled()) return;
  system.LiveParticles(live);
  if (live.empty()) return;
  const ParticleSystem::MainModule& main = system.Main;
  const float size = std::isfinite(main.StartSize) ? std::max(0.0f, main.StartSize) : 0.0f;
  if (size <= 0.0f) return;
  const float speed = std::isfinite(main.StartSpeed) ? main.StartSpeed : 0.0f;
  const float lifetime = std::isfinite(main.StartLifetime) ? main.StartLifetime : 0.0f;
  const float spin = std::isfinite(main.StartRotation) ? main.StartRotation : 0.0f;
  const glm::vec4 tint = main.StartColor * MaterialColor(renderer);
  const Transform& t = owner.GetTransform();
  const glm::vec3 origin = t.Position();
  const glm::quat rotation = t.Rotation();
  // Camera-facing squares, turned by the start rotation about the view axis.
  const glm::vec3 right = (std::cos(spin) * view.Right + std::sin(spin) * view.Up) * (size * 0.5f);
  // `right` and `up` are half edges at right angles, so a StartSize of 2 with no spin puts the
  // corners 1 unit either way along the camera's axes, a square 2 units wide.
  const glm::vec3 up = (-std::sin(spin) * view.Right + std::cos(spin) * view.Up) * (size * 0.5f);
  EffectDrawItem item;
  item.What = EffectDrawItem::Kind::Particles;
  item.Source = Ref<GameObject>(const_cast<GameObject*>(&owner));
  item.SortingOrder = renderer != nullptr ? renderer->SortingOrder : 0;
  // Depth comes from the emitter, not from single particles, so a system sorts as one block.
  item.Depth = view.DepthOf(origin);
  item.TextureAddress = MaterialTexture(renderer);
  item.Vertices.reserve(live.size() * 6);
  const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (const ParticleSystem::LiveParticle& p : live) {
    // A straight path at constant speed: at speed 4 and age 0.5 the particle is 2 units from the
    // emitter. The emitter's rotation turns the direction, but its scale plays no part.
    const glm::vec3 at = origin + rotation * ParticleDirection(p.Seed) * (speed * p.Age);
    glm::vec4 color = tint;
    // Each particle fades out over its life.
    if (lifetime > 0.0f) color.a *= std::clamp(1.0f - p.Age / lifetime, 0.0f, 1.0f);
    const glm::vec3 corners[4] = {at - right - up, at - right + up, at + right + up, at + right - up};
    Quad(item.Vertices, corners, uv, color);
  }
  items.push_back(std::move(item));
}

void AddSprite(std::vector<EffectDrawItem>& items, const SpriteRenderer& renderer, const View& view) {
  if (!renderer.IsActiveAndEnabled() || !renderer.SpriteImage) return;
  const Sprite& sprite = *renderer.SpriteImage;
  const float w = sprite.Width > 0 ? static_cast<float>(sprite.Width) / kSpritePixelsPerUnit : 1.0f;
  const float h = sprite.Height > 0 ? static_cast<float>(sprite.Height) / kSpritePixelsPerUnit : 1.0f;
  const glm::mat4 model = renderer.Owner().GetTransform().LocalToWorldMatrix();
  auto at = [&](float x, float y) { return glm::vec3(model * glm::vec4(x, y, 0.0f, 1.0f)); };
  const glm::vec3 corners[4] = {at(-w * 0.5f, -h * 0.5f), at(-w * 0.5f, h * 0.5f), at(w * 0.5f, h * 0.5f),
                                at(w * 0.5f, -h * 0.5f)};
  // Flipping swaps texture coordinates and leaves the corners alone: with FlipX the left edge
  // reads u = 1 and the right edge u = 0.
  const float u0 = renderer.FlipX ? 1.0f : 0.0f;
  const float u1 = 1.0f - u0;
  const float v0 = renderer.FlipY ? 1.0f : 0.0f;
  const float v1 = 1.0f - v0;
  const glm::vec2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  EffectDrawItem item;
  item.What = EffectDrawItem::Kind::Sprite;
  item.Source = Ref<GameObject>(const_cast<GameObject*>(&renderer.Owner()));
  item.SortingOrder = renderer.SortingOrder;
  item.Depth = view.DepthOf(glm::vec3(model[3]));
  item.TexturePath = sprite.Path;
  Quad(item.Vertices, corners, uv, renderer.Color * MaterialColor(&renderer));
  items.push_back(std::move(item));
}

void AddTrail(std::vector<EffectDrawItem>& items, const TrailRenderer& trail, const TrailHistory& history,
              const View& view, double now) {
  if (!trail.IsActiveAndEnabled()) return;
  const float time = std::isfinite(trail.TrailTime) ? trail.TrailTime : 0.0f;
  if (time <= 0.0f) return;
  // The ribbon runs from the oldest point to the object where it is now.
  std::vector<TrailHistory::Point> points = history.PointsOf(trail);
  const glm::vec3 head = trail.Owner().GetTransform().Position();
  // `points` is a copy, so the head added here never enters the history. It is skipped when the
  // last point already lies there, which would give a segment of almost no length.
  if (points.empty() || glm::length(points.back().Position - head) > 1e-5f) points.push_back({head, now});
  if (points.size() < 2) return;
  const glm::vec4 color = MaterialColor(&trail);
  EffectDrawItem item;
  item.What = EffectDrawItem::Kind::Trail;
  item.Source = Ref<GameObject>(const_cast<GameObject*>(&trail.Owner()));
  item.SortingOrder = trail.SortingOrder;
  item.Depth = view.DepthOf(head);
  item.TextureAddress = MaterialTexture(&trail);
  // Width by age: StartWidth at the head, EndWidth at the tail. With widths 1 and 0 and a time of
  // 2, a point aged 0.5 has a = 0.25 and a width of 0.75.
  auto widthAt = [&](float age) {
    const float a = std::clamp(age / time, 0.0f, 1.0f);
    const float start = std::isfinite(trail.StartWidth) ? trail.StartWidth : 0.0f;
    const float end = std::isfinite(trail.EndWidth) ? trail.EndWidth : 0.0f;
    return std::max(0.0f, start + (end - start) * a);
  };
  // The unit direction across the ribbon, square to both the path and the line to the camera. The
  // path is taken between a point's two neighbours, or from one side at the ends, so quads that
  // meet at a point share an edge. Where the path runs straight at the camera the cross product
  // vanishes, and the camera's right axis serves instead.
  auto side = [&](size_t i) {
    const glm::vec3 along = points[std::min(i + 1, points.size() - 1)].Position - points[i == 0 ? 0 : i - 1].Position;
    const glm::vec3 toCamera = view.Position - points[i].Position;
    glm::vec3 s = glm::cross(along, toCamera);
    const float len = glm::length(s);
    return len > 1e-6f ? s / len : view.Right;
  };
  item.Vertices.reserve((points.size() - 1) * 6);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const float ageA = static_cast<float>(now - points[i].Time);
    const float ageB = static_cast<float>(now - points[i + 1].Time);
    const glm::vec3 sa = side(i) * (widthAt(ageA) * 0.5f);
    const glm::vec3 sb = side(i + 1) * (widthAt(ageB) * 0.5f);
    glm::vec4 ca = color;
    glm::vec4 cb = color;
    // Fading towards the tail.
    ca.a *= std::clamp(1.0f - ageA / time, 0.0f, 1.0f);
    cb.a *= std::clamp(1.0f - ageB / time, 0.0f, 1.0f);
    // The texture runs by point number, not by distance: five points get u = 0, 0.25, 0.5, 0.75
    // and 1, with 1 at the head.
    const float ua = static_cast<float>(i) / static_cast<float>(points.size() - 1);
    const float ub = static_cast<float>(i + 1) / static_cast<float>(points.size() - 1);
    const glm::vec3 a = points[i].Position;
    const glm::vec3 b = points[i + 1].Position;
    item.Vertices.push_back({a - sa, {ua, 0}, ca});
    item.Vertices.push_back({a + sa, {ua, 1}, ca});
    item.Vertices.push_back({b + sb, {ub, 1}, cb});
    item.Vertices.push_back({a - sa, {ua, 0}, ca});
    item.Vertices.push_back({b + sb, {ub, 1}, cb});
    item.Vertices.push_back({b - sb, {ub, 0}, cb});
  }
  items.push_back(std::move(item));
}

}  // namespace

// Depends on the seed alone, so a particle keeps its direction from frame to frame. Seed 0 flies
// along +z; seed 0x4000 gives u = 0.25, whose root 0.5 makes theta 12.5 degrees, tilted towards +x
// as phi is 0.
glm::vec3 ParticleDirection(uint32_t seed) {
  // Two numbers in [0, 1) from the seed's halves; the square root spreads them evenly over the
  // cone's cap.
  const float u = static_cast<float>(seed & 0xFFFFu) / 65536.0f;
  const float v = static_cast<float>(seed >> 16) / 65536.0f;
  const float theta = glm::radians(kParticleConeDegrees) * std::sqrt(u);
  const float phi = 2.0f * glm::pi<float>() * v;
  return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

// The shared empty list lets an unknown trail return a reference too. Copy the points if they must
// outlast the next Record, which may drop them.
const std::vector<TrailHistory::Point>& TrailHistory::PointsOf(const TrailRenderer& trail) const {
  static const std::vector<Point> kNone;
  const auto it = trails_.find(&trail);
  return it == trails_.end() ? kNone : it->second.Points;
}

// Works by mark and sweep: each call takes a new pass number, stamps it on the trails it finds
// active, and at the end removes the entries without it.
void TrailHistory::Record(const World& world, double now) {
  ++pass_;
  now_ = now;
  for (TrailRenderer* trail : world.FindObjectsOfType<TrailRenderer>()) {
    if (!trail->IsActiveAndEnabled()) continue;
    auto it = trails_.find(trail);
    // An entry whose renderer was destroyed and whose address was reused starts over.
    if (it != trails_.end() && it->second.Trail.Get() != trail) {
      trails_.erase(it);
      it = trails_.end();
    }
    if (it == trails_.end()) it = trails_.emplace(trail, Entry{Ref<TrailRenderer>(trail), {}, 0}).first;
    Entry& entry = it->second;
    entry.Seen = pass_;
    const double time = std::isfinite(trail->TrailTime) ? std::max(0.0f, trail->TrailTime) : 0.0;
    // The limit itself is out: with a time of 1, a point laid at 2.0 goes at 3.0.
    std::erase_if(entry.Points, [&](const Point& p) { return now - p.Time >= time; });
    const glm::vec3 at = trail->Owner().GetTransform().Position();
    // The entry is already stamped, so a trail that stops emitting keeps its old points until they
    // age out.
    if (!trail->Emitting || !Finite(at)) continue;
    if (entry.Points.empty() || glm::length(at - entry.Points.back().Position) >= kMinVertexDistance) {
      entry.Points.push_back(Point{at, now});
    }
  }
  // Trails not drawing this frame (gone, switched off, inactive) start afresh when they return.
  std::erase_if(trails_, [&](const auto& kv) { return kv.second.Seen != pass_; });
}

std::vector<MeshDrawItem> BuildMeshDrawList(const World& world, const Camera& camera, int screenHeight) {
  std::vector<MeshDrawItem> items;
  const glm::vec3 camPos = camera.GetTransform().Position();
  const glm::vec3 camForward = camera.GetTransform().Forward();
  const float height = static_cast<float>(std::max(1, screenHeight));
  auto add = [&](const Renderer& renderer, const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return;
    MeshDrawItem item;
    item.Source = Ref<GameObject>(const_cast<GameObject*>(&renderer.Owner()));
    item.Shape = mesh;
    const std::shared_ptr<Material> material = renderer.SharedMaterial();
    if (material) {
      item.Color = material->Color();
      item.MainTexture = material->MainTexture();
    }
    item.Model = renderer.Owner().GetTransform().LocalToWorldMatrix();
    const Outline* outline = renderer.Owner().GetComponentInParent<Outline>();
    if (outline != nullptr && outline->IsActiveAndEnabled() && outline->OutlineWidth() > 0.0f) {
      const glm::vec3 at(item.Model[3]);
      // Held to the near plane or beyond, so an object level with or behind the camera does not
      // get a zero or negative grow.
      const float depth = std::max(camera.NearClipPlane(), glm::dot(at - camPos, camForward));
      // World units covered by one pixel at that depth. On a screen 1000 pixels high, orthographic
      // size 5 gives 0.01; a 90 degree field of view at depth 10 gives 0.02, so a 3 pixel outline
      // grows by 0.06.
      const float worldPerPixel = camera.Orthographic()
                                      ? 2.0f * camera.OrthographicSize() / height
                                      : 2.0f * depth * std::tan(glm::radians(camera.FieldOfView()) * 0.5f) / height;
      item.Outlined = true;
      item.OutlineGrow = outline->OutlineWidth() * worldPerPixel;
      item.OutlineColor = outline->OutlineColor();
    }
    items.push_back(std::move(item));
  };
  for (const MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
    if (!renderer->IsActiveAndEnabled()) continue;
    const MeshFilter* filter = renderer->Owner().GetComponent<MeshFilter>();
    if (filter != nullptr) add(*renderer, filter->SharedMesh);
  }
  for (const SkinnedMeshRenderer* renderer : world.FindObjectsOfType<SkinnedMeshRenderer>()) {
    if (renderer->IsActiveAndEnabled()) add(*renderer, renderer->SharedMesh);
  }
  return items;
}

std::vector<EffectDrawItem> BuildEffectDrawList(const World& world, const Camera& camera, const TrailHistory* trails) {
  std::vector<EffectDrawItem> items;
  const Transform& ct = camera.GetTransform();
  const View view{ct.Position(), ct.Forward(), ct.Right(), ct.Up()};
  std::vector<ParticleSystem::LiveParticle> live;
  for (const ParticleSystem* system : world.FindObjectsOfType<ParticleSystem>()) {
    if (system->IsActiveAndEnabled()) AddParticles(items, *system, view, live);
  }
  for (const SpriteRenderer* sprite : world.FindObjectsOfType<SpriteRenderer>()) AddSprite(items, *sprite, view);
  if (trails != nullptr) {
    for (const TrailRenderer* trail : world.FindObjectsOfType<TrailRenderer>()) {
      AddTrail(items, *trail, *trails, view, trails->Now());
    }
  }
  // Stable, so items with equal order and depth stay as added: particles, then sprites, then
  // trails. Order 0 at depth 9 is drawn before order 0 at depth 4, and both before order 1 at
  // depth 20.
  std::stable_sort(items.begin(), items.end(), [](const EffectDrawItem& a, const EffectDrawItem& b) {
    if (a.SortingOrder != b.SortingOrder) return a.SortingOrder < b.SortingOrder;
    return a.Depth > b.Depth;
  });
  return items;
}

}  // namespace engine::desktop
