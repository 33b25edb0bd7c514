#include "engine/nav/NavGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/math/MathUtil.h"

namespace engine {

namespace {

float Cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Inclusive of the edges, so a reflex corner lying on an ear's edge keeps that ear from being cut.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Closed segments ab and cd share a point.
bool SegmentsMeet(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  const float d1 = Cross(c, d, a);
  const float d2 = Cross(c, d, b);
  const float d3 = Cross(a, b, c);
  const float d4 = Cross(a, b, d);
  if (((d1 > 0.0f && d2 < 0.0f) || (d1 < 0.0f && d2 > 0.0f)) &&
      ((d3 > 0.0f && d4 < 0.0f) || (d3 < 0.0f && d4 > 0.0f))) {
    return true;
  }
  auto onSegment = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0.0f && onSegment(c, d, a)) || (d2 == 0.0f && onSegment(c, d, b)) ||
         (d3 == 0.0f && onSegment(a, b, c)) || (d4 == 0.0f && onSegment(a, b, d));
}

// The corners without immediate repeats (the first repeated at the end counts too), with the index
// each kept corner had.
std::vector<glm::vec2> Distinct(const std::vector<glm::vec2>& points, std::vector<int>* indices) {
  std::vector<glm::vec2> kept;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!kept.empty() && points[i] == kept.back()) continue;
    kept.push_back(points[i]);
    if (indices != nullptr) indices->push_back(static_cast<int>(i));
  }
  while (kept.size() > 1 && kept.back() == kept.front()) {
    kept.pop_back();
    if (indices != nullptr) indices->pop_back();
  }
  return kept;
}

}  // namespace

bool NavGeometry::IsSimple(const std::vector<glm::vec2>& points) {
  const size_t n = points.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner by design
      if (SegmentsMeet(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) return false;
    }
  }
  return true;
}

float NavGeometry::SignedArea2(const std::vector<glm::vec2>& points) {
  float sum = 0.0f;
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    sum += points[j].x * points[i].y - points[i].x * points[j].y;
  }
  return points.empty() ? 0.0f : sum;
}

bool NavGeometry::IsConvex(const std::vector<glm::vec2>& corners) {
  const std::vector<glm::vec2> points = Distinct(corners, nullptr);
  const size_t n = points.size();
  if (n < 3) return false;
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    const float c = Cross(points[i], points[(i + 1) % n], points[(i + 2) % n]);
    if (std::abs(c) < 1e-7f) continue;
    const int s = c > 0.0f ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  // Turning one way at every corner is not enough: a star also does. A convex outline winds once.
  float turned = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 a = points[(i + 1) % n] - points[i];
    const glm::vec2 b = points[(i + 2) % n] - points[(i + 1) % n];
    turned += MathUtil::SignedAngle(a, b);
  }
  return sign != 0 && std::abs(std::abs(turned) - 360.0f) < 1.0f;
}

std::optional<std::vector<int>> NavGeometry::Triangulate(const std::vector<glm::vec2>& points) {
  if (points.size() < 3 || !AllFinite(points)) return std::nullopt;
  // A corner repeated at once is one corner, not an edge of length zero.
  std::vector<int> ring;
  const std::vector<glm::vec2> kept = Distinct(points, &ring);
  if (kept.size() < 3 || !IsSimple(kept)) return std::nullopt;
  const float area2 = SignedArea2(kept);
  if (!(std::abs(area2) > 1e-9f)) return std::nullopt;
  if (area2 < 0.0f) std::reverse(ring.begin(), ring.end());

  std::vector<int> triangles;
  triangles.reserve((points.size() - 2) * 3);
  // Each pass cuts one ear. Flat corners are never ears: once a whole lap finds none, they are
  // dropped without a triangle. Failing even then is rounding on a nearly degenerate outline.
  size_t misses = 0;
  size_t i = 0;
  while (ring.size() > 3) {
    const size_t n = ring.size();
    const size_t ip = (i + n - 1) % n;
    const size_t in = (i + 1) % n;
    const glm::vec2 a = points[static_cast<size_t>(ring[ip])];
    const glm::vec2 b = points[static_cast<size_t>(ring[i])];
    const glm::vec2 c = points[static_cast<size_t>(ring[in])];
    const float turn = Cross(a, b, c);
    bool ear = turn > 0.0f;
    for (size_t k = 0; ear && k < n; ++k) {
      if (k == ip || k == i || k == in) continue;
      const glm::vec2 p = points[static_cast<size_t>(ring[k])];
      if (p == a || p == b || p == c) continue;
      if (InTriangle(p, a, b, c)) ear = false;
    }
    if (ear || (misses >= n && std::abs(turn) <= 1e-7f * (1.0f + std::abs(area2)))) {
      if (ear) triangles.insert(triangles.end(), {ring[ip], ring[i], ring[in]});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      if (i >= ring.size()) i = 0;
      misses = 0;
      continue;
    }
    if (++misses > 2 * n) return std::nullopt;
    i = (i + 1) % n;
  }
  if (Cross(points[static_cast<size_t>(ring[0])], points[static_cast<size_t>(ring[1])],
            points[static_cast<size_t>(ring[2])]) > 0.0f) {
    triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
  }
  if (triangles.empty()) return std::nullopt;
  return triangles;
}

bool NavGeometry::AllFinite(const std::vector<glm::vec2>& points) {
  for (const glm::vec2& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  return true;
}

}  // namespace engine
