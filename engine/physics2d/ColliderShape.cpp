/*
 * Builds circles and quads in world units and answers point, ray, sweep and overlap tests on them,
 * mostly through Box2D. Both factories start from a shape of kind None and set the kind only once
 * their checks have passed. A rejected shape therefore yields null from Get, and every test on it
 * returns false.
 */
#include "engine/physics2d/ColliderShape.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

bool InRange(float v) { return std::isfinite(v) && std::fabs(v) <= ColliderShape::kMaxCoordinate; }
bool InRange(glm::vec2 p) { return InRange(p.x) && InRange(p.y); }

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

const b2Transform& IdentityTransform() {
  // Box2D's default constructor leaves a b2Transform unset, so the lambda fills it once, on the
  // first call.
  static const b2Transform identity = [] {
    b2Transform xf;
    xf.SetIdentity();
    return xf;
  }();
  return identity;
}

ColliderShape ColliderShape::Circle(glm::vec2 center, float radius) {
  ColliderShape s;
  if (std::isnan(radius) || radius < 0.0f) radius = 0.0f;
  // The circle's extremes must be in range too, not just its centre: x = 999999 with radius 2
  // reaches 1000001 and gives None.
  if (!InRange(center) || !InRange(radius) || !InRange(center + radius) || !InRange(center - radius)) return s;
  s.kind = Kind::Circle;
  s.circle.m_p.Set(center.x, center.y);
  s.circle.m_radius = radius;
  s.aabb.lowerBound.Set(center.x - radius, center.y - radius);
  s.aabb.upperBound.Set(center.x + radius, center.y + radius);
  return s;
}

ColliderShape ColliderShape::Quad(const std::array<glm::vec2, 4>& corners) {
  ColliderShape s;
  for (const glm::vec2& c : corners) {
    if (!InRange(c)) return s;
  }
  // Twice the signed area: a mirrored transform reverses the winding, and Box2D needs the
  // corners counter-clockwise.
  float area2 = 0.0f;
  // Corners (-1, -0.5), (1, -0.5), (1, 0.5), (-1, 0.5) add 1 each, giving +4 for an area of 2;
  // listed the other way round they give -4.
  for (size_t i = 0; i < 4; ++i) area2 += Cross(corners[i], corners[(i + 1) % 4]);
  if (!(std::fabs(area2) > 1e-10f)) return s;
  std::array<glm::vec2, 4> ccw = corners;
  if (area2 < 0.0f) std::reverse(ccw.begin(), ccw.end());

  b2PolygonShape& poly = s.polygon;
  poly.m_count = 4;
  glm::vec2 centroid(0.0f);
  for (size_t i = 0; i < 4; ++i) {
    const glm::vec2 edge = ccw[(i + 1) % 4] - ccw[i];
    const float length = std::sqrt(edge.x * edge.x + edge.y * edge.y);
    if (!(length > 1e-6f)) return s;
    poly.m_vertices[i].Set(ccw[i].x, ccw[i].y);
    // With counter-clockwise corners, an edge turned a quarter clockwise points outward: the
    // bottom edge (2, 0) gives (0, -1). SweepCircle relies on this direction and on the unit
    // length.
    poly.m_normals[i].Set(edge.y / length, -edge.x / length);
    centroid += ccw[i];
  }
  poly.m_centroid.Set(centroid.x * 0.25f, centroid.y * 0.25f);
  // Box2D pads polygons with a skin for its solver; without a solver the skin only makes
  // overlaps start a hundredth early.
  poly.m_radius = 0.0f;

  glm::vec2 lo = ccw[0], hi = ccw[0];
  for (const glm::vec2& c : ccw) {
    lo = glm::vec2(std::min(lo.x, c.x), std::min(lo.y, c.y));
    hi = glm::vec2(std::max(hi.x, c.x), std::max(hi.y, c.y));
  }
  s.aabb.lowerBound.Set(lo.x, lo.y);
  s.aabb.upperBound.Set(hi.x, hi.y);
  s.kind = Kind::Polygon;
  return s;
}

const b2Shape* ColliderShape::Get() const {
  switch (kind) {
    case Kind::Circle: return &circle;
    case Kind::Polygon: return &polygon;
    case Kind::None: break;
  }
  return nullptr;
}

bool ColliderShape::Contains(glm::vec2 point) const {
  const b2Shape* shape = Get();
  return shape != nullptr && shape->TestPoint(IdentityTransform(), b2Vec2(point.x, point.y));
}

bool ColliderShape::RayCast(b2RayCastOutput& out, const b2RayCastInput& in) const {
  const b2Shape* shape = Get();
  return shape != nullptr && shape->RayCast(&out, in, IdentityTransform(), 0);
}

bool ColliderShape::SweepCircle(b2RayCastOutput& out, const b2RayCastInput& in, float radius) const {
  if (!(radius > 0.0f)) return RayCast(out, in);
  if (kind == Kind::Circle) {
    b2CircleShape grown = circle;
    // The circles touch when their centres are the sum of the radii apart, so radii 2 and 0.5
    // become a ray against a circle of radius 2.5.
    grown.m_radius += radius;
    return grown.RayCast(&out, in, IdentityTransform(), 0);
  }
  if (kind != Kind::Polygon) return false;

  // The moving centre touches the polygon grown by the radius: its faces pushed out along their
  // normals, joined by round corners. Exact, unlike Box2D's shape cast, which pads every
  // polygon with its solver skin.
  const b2Vec2 d = in.p2 - in.p1;
  float best = in.maxFraction;
  bool found = false;
  for (int32 i = 0; i < polygon.m_count; ++i) {
    const b2Vec2& n = polygon.m_normals[i];
    const b2Vec2 a = polygon.m_vertices[i] + radius * n;
    const b2Vec2 b = polygon.m_vertices[(i + 1) % polygon.m_count] + radius * n;
    const float denominator = b2Dot(n, d);
    // Only faces the motion heads into can be entered. The strict test also keeps a parallel path,
    // where the denominator is 0, out of the division.
    if (denominator < 0.0f) {
      // For a left face at x = 2 with normal (-1, 0) and radius 0.5, the pushed-out face is at x =
      // 1.5. Moving from x = 0 by (10, 0) gives -1.5 / -10 = 0.15.
      const float t = b2Dot(n, a - in.p1) / denominator;
      if (t >= 0.0f && t <= best) {
        const b2Vec2 q = in.p1 + t * d;
        const b2Vec2 edge = b - a;
        const float along = b2Dot(q - a, edge);
        // The crossing counts only between the ends of the pushed-out face; beyond them the round
        // corners decide. Comparing with the squared edge length spares a square root.
        if (along >= 0.0f && along <= b2Dot(edge, edge)) {
          best = t;
          out.normal = n;
          found = true;
        }
      }
    }
    b2CircleShape corner;
    corner.m_p = polygon.m_vertices[i];
    corner.m_radius = radius;
    b2RayCastInput sub = in;
    // Cutting the ray at the best contact so far stops a farther corner from replacing it.
    sub.maxFraction = best;
    b2RayCastOutput cornerOut;
    if (corner.RayCast(&cornerOut, sub, IdentityTransform(), 0) && cornerOut.fraction <= best) {
      best = cornerOut.fraction;
      out.normal = cornerOut.normal;
      found = true;
    }
  }
  // The fraction is written only on a contact, so a caller must not read it after false.
  if (found) out.fraction = best;
  return found;
}

bool ColliderShape::Overlaps(const ColliderShape& other) const {
  const b2Shape* a = Get();
  const b2Shape* b = other.Get();
  if (a == nullptr || b == nullptr) return false;
  // The cheap box test spares distant pairs the exact shape test.
  if (!b2TestOverlap(aabb, other.aabb)) return false;
  return b2TestOverlap(a, 0, b, 0, IdentityTransform(), IdentityTransform());
}

}  // namespace engine::detail
