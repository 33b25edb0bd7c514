/*
 * Converts points between world, viewport and screen space from the object's position and
 * rotation, and keeps the list in which Main looks for a camera. HalfExtents is the shared core:
 * WorldToViewportPoint divides by the view's half size at a depth and ViewportToWorldPoint
 * multiplies by it, so one reverses the other away from depth zero. The screen versions add a
 * scaling by the Screen's pixel size, and rays are built on ViewportToWorldPoint. OnEnable and
 * OnDisable maintain the list.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Enabled cameras of every world in the order they were enabled. Worlds come one at a time and
// end by disabling their objects, so the list only ever holds a handful; a handle whose camera is
// gone reads null and is dropped at the next look-up.
std::vector<Ref<Camera>>& EnabledCameras() {
  // Allocated once and not destroyed, so a camera disabled during program exit still finds the
  // list.
  static auto* cameras = new std::vector<Ref<Camera>>();
  return *cameras;
}

// A point exactly in the camera's plane has no perspective projection; a hair in front of it
// keeps the answer finite and on the correct side.
float NonZeroDepth(float depth) {
  constexpr float kMinDepth = 1e-7f;
  if (std::fabs(depth) >= kMinDepth) return depth;
  // The sign bit is tested rather than `depth < 0`, so -0.0 becomes -1e-7 and stays behind the
  // plane.
  return std::signbit(depth) ? -kMinDepth : kMinDepth;
}

}  // namespace

Camera* Camera::Main() {
  const World* world = World::CurrentOrNull();
  if (world == nullptr) return nullptr;
  auto& cameras = EnabledCameras();
  std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
  for (const Ref<Camera>& c : cameras) {
    if (&c->GetWorld() == world && c->IsActiveAndEnabled() && c->Owner().CompareTag(kMainCameraTag)) return c.Get();
  }
  return nullptr;
}

void Camera::OnEnable() { EnabledCameras().emplace_back(this); }

void Camera::OnDisable() {
  auto& cameras = EnabledCameras();
  std::erase_if(cameras, [this](const Ref<Camera>& c) { return !c || c.Get() == this; });
}

void Camera::SetFieldOfView(float degrees) {
  if (std::isnan(degrees)) return;
  // Infinity passes the NaN test and is clamped to 179. At 180 the half angle would be 90 degrees,
  // where the tangent blows up.
  fieldOfView_ = std::clamp(degrees, 0.00001f, 179.0f);
}

void Camera::SetOrthographicSize(float halfHeight) {
  if (std::isnan(halfHeight)) return;
  orthographicSize_ = std::max(halfHeight, 0.00001f);
}

void Camera::SetNearClipPlane(float distance) {
  if (!std::isfinite(distance)) return;
  near_ = std::max(distance, 0.01f);
  // Near wins over far: setting near to 1000 with far at 1000 moves far to 1000.01.
  if (far_ <= near_) far_ = near_ + 0.01f;
}

void Camera::SetFarClipPlane(float distance) {
  if (std::isnan(distance)) return;
  far_ = std::max(distance, near_ + 0.01f);
}

float Camera::Aspect() const { return aspectOverride_ > 0.0f ? aspectOverride_ : Screen::Aspect(); }

void Camera::SetAspect(float aspect) {
  if (!std::isfinite(aspect) || aspect <= 0.0f) return;
  aspectOverride_ = aspect;
}

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }

glm::vec2 Camera::HalfExtents(float depth) const {
  // With a 60 degree field of view at depth 10, this is 10 * tan(30), about 5.77; an aspect of 2
  // then makes the half width about 11.5.
  const float halfHeight =
      orthographic_ ? orthographicSize_ : depth * std::tan(fieldOfView_ * 0.5f * MathUtil::Deg2Rad);
  return {halfHeight * Aspect(), halfHeight};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const Transform& t = GetTransform();
  const glm::vec3 local = glm::inverse(t.Rotation()) * (world - t.Position());
  // A point behind the camera has a negative depth and so negative extents, which mirrors it
  // through the view's centre. It can land within 0 to 1, so callers must check z as well. The z
  // returned is the real depth, not the adjusted one.
  const glm::vec2 half = HalfExtents(orthographic_ ? 1.0f : NonZeroDepth(local.z));
  return {0.5f + local.x / (2.0f * half.x), 0.5f + local.y / (2.0f * half.y), local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const glm::vec2 half = HalfExtents(viewport.z);
  // Viewport 0.75 is 0.25 from the centre, which doubled gives half of the half extent.
  const glm::vec3 local((viewport.x - 0.5f) * 2.0f * half.x, (viewport.y - 0.5f) * 2.0f * half.y, viewport.z);
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * local;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  return {screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight()), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()), viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
  const glm::vec3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, near_});
  const Transform& t = GetTransform();
  if (orthographic_) return {nearPoint, t.Forward()};
  // The direction through the point at unit depth: exact even where the near point is tiny.
  const glm::vec3 throughUnit = ViewportToWorldPoint({viewport.x, viewport.y, 1.0f}) - t.Position();
  return {nearPoint, glm::normalize(throughUnit)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

glm::mat4 Camera::WorldToCameraMatrix() const {
  const Transform& t = GetTransform();
  const glm::mat4 rotation = glm::mat4_cast(glm::inverse(t.Rotation()));
  glm::mat4 translation(1.0f);
  translation[3] = glm::vec4(-t.Position(), 1.0f);
  // The translation applies first, moving the camera to the origin, and then the inverse rotation
  // turns the world about it.
  return rotation * translation;
}

glm::mat4 Camera::ProjectionMatrix() const {
  glm::mat4 m(0.0f);  // glm is column-major: m[column][row]
  const float range = far_ - near_;
  if (orthographic_) {
    const glm::vec2 half = HalfExtents(1.0f);
    m[0][0] = 1.0f / half.x;
    m[1][1] = 1.0f / half.y;
    // Maps near to -1 and far to 1: with planes 1 and 3, z becomes z - 2.
    m[2][2] = 2.0f / range;
    m[3][2] = -(far_ + near_) / range;
    m[3][3] = 1.0f;
  } else {
    const float cot = 1.0f / std::tan(fieldOfView_ * 0.5f * MathUtil::Deg2Rad);
    m[0][0] = cot / Aspect();
    m[1][1] = cot;
    // After the division by w the planes again land on -1 and 1. With planes 1 and 3, clip z is 2z
    // - 3: depth 1 gives -1 / 1, depth 3 gives 3 / 3.
    m[2][2] = (far_ + near_) / range;
    m[3][2] = -2.0f * far_ * near_ / range;
    // Copies the depth into w, positive because the camera looks along +z.
    m[2][3] = 1.0f;
  }
  return m;
}

}  // namespace engine
