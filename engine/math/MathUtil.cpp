// Angles between vectors and rotations are computed in double: the inputs are floats, but
// acos near +-1 and products of squared lengths lose most of their precision (or overflow) in
// single precision. Results are rounded back to float once.

#include "engine/math/MathUtil.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

namespace engine {
namespace {

constexpr double kRad2DegD = 180.0 / 3.14159265358979323846;

// value is already whole (or NaN / infinite); the float-to-int conversion is only reached for
// values that fit, which is what keeps it defined.
int ToIntSaturated(float value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= 2147483648.0f) {
    return INT_MAX;
  }
  if (value < -2147483648.0f) {
    return INT_MIN;
  }
  return static_cast<int>(value);
}

float WrapDegrees360(double degrees) {
  auto wrapped = static_cast<float>(std::fmod(degrees, 360.0));
  if (wrapped < 0.0f) {
    wrapped += 360.0f;
  }
  if (wrapped >= 360.0f) {
    wrapped -= 360.0f;  // a tiny negative angle rounds to exactly 360 after the add
  }
  return wrapped + 0.0f;  // no -0 in results
}

double LengthSquared(glm::vec3 v) {
  const glm::dvec3 d(v);
  return glm::dot(d, d);
}

double Dot4(const glm::quat& a, const glm::quat& b) { return glm::dot(glm::dquat(a), glm::dquat(b)); }

glm::quat NormalizedOrIdentity(const glm::quat& q) {
  const double lengthSquared = Dot4(q, q);
  if (!(lengthSquared > 1e-30) || !std::isfinite(lengthSquared)) {
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  const auto inverse = static_cast<float>(1.0 / std::sqrt(lengthSquared));
  return glm::quat(q.w * inverse, q.x * inverse, q.y * inverse, q.z * inverse);
}

// Shortest turn taking +z onto the unit vector `to`.
glm::quat FromForward(glm::vec3 to) {
  const glm::vec3 forward(0.0f, 0.0f, 1.0f);
  const float cosine = glm::dot(forward, to);
  if (cosine >= 1.0f - 1e-7f) {
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  if (cosine <= -1.0f + 1e-7f) {
    return glm::quat(0.0f, 0.0f, 1.0f, 0.0f);  // half a turn about up
  }
  const glm::vec3 axis = glm::cross(forward, to);
  const double angle = std::acos(static_cast<double>(cosine));
  return MathUtil::AngleAxis(static_cast<float>(angle * kRad2DegD), axis);
}

}  // namespace

bool MathUtil::Approximately(float a, float b) {
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_EPSILON * 8.0f);
  return std::fabs(b - a) < tolerance;
}

float MathUtil::Round(float value) {
  // Written out rather than left to rint, whose result follows the current rounding mode.
  if (!std::isfinite(value)) {
    return value;
  }
  const float floor = std::floor(value);
  const float fraction = value - floor;  // exact: both share the same binade or value is whole
  if (fraction > 0.5f) {
    return floor + 1.0f;
  }
  if (fraction < 0.5f) {
    return floor;
  }
  return std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
}

int MathUtil::RoundToInt(float value) { return ToIntSaturated(Round(value)); }

int MathUtil::FloorToInt(float value) { return ToIntSaturated(std::floor(value)); }

int MathUtil::CeilToInt(float value) { return ToIntSaturated(std::ceil(value)); }

float MathUtil::Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

float MathUtil::Clamp(float value, float min, float max) {
  if (value < min) {
    return min;
  }
  if (value > max) {
    return max;
  }
  return value;
}

int MathUtil::Clamp(int value, int min, int max) {
  if (value < min) {
    return min;
  }
  if (value > max) {
    return max;
  }
  return value;
}

float MathUtil::Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float MathUtil::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float MathUtil::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float MathUtil::InverseLerp(float a, float b, float value) {
  if (a == b) {
    return 0.0f;
  }
  return Clamp01((value - a) / (b - a));
}

float MathUtil::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) {
    return target;
  }
  return current + Sign(target - current) * maxDelta;
}

float MathUtil::Repeat(float t, float length) {
  if (length == 0.0f) {
    return 0.0f;
  }
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float MathUtil::PingPong(float t, float length) {
  const float wrapped = Repeat(t, length * 2.0f);
  return length - std::fabs(wrapped - length);
}

float MathUtil::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) {
    delta -= 360.0f;
  }
  return delta;
}

float MathUtil::Angle(glm::vec2 from, glm::vec2 to) { return Angle(glm::vec3(from, 0.0f), glm::vec3(to, 0.0f)); }

float MathUtil::Angle(glm::vec3 from, glm::vec3 to) {
  const double denominator = std::sqrt(LengthSquared(from) * LengthSquared(to));
  if (!(denominator >= 1e-15) || !std::isfinite(denominator)) {
    return 0.0f;
  }
  const double dot = glm::dot(glm::dvec3(from), glm::dvec3(to));
  const double cosine = std::clamp(dot / denominator, -1.0, 1.0);
  return static_cast<float>(std::acos(cosine) * kRad2DegD);
}

float MathUtil::SignedAngle(glm::vec2 from, glm::vec2 to) {
  const float angle = Angle(from, to);
  const glm::dvec2 a(from);
  const glm::dvec2 b(to);
  const double cross = a.x * b.y - a.y * b.x;
  // Opposite vectors have a zero cross product and read as +180, never -180.
  return cross >= 0.0 || angle >= 180.0f ? angle : -angle;
}

float MathUtil::SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
  const float angle = Angle(from, to);
  const glm::dvec3 cross = glm::cross(glm::dvec3(from), glm::dvec3(to));
  return glm::dot(glm::dvec3(axis), cross) >= 0.0 ? angle : -angle;
}

glm::quat MathUtil::AngleAxis(float degrees, glm::vec3 axis) {
  const double lengthSquared = LengthSquared(axis);
  if (!(lengthSquared > 1e-30) || !std::isfinite(lengthSquared)) {
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  const double halfAngle = static_cast<double>(degrees) * 0.5 / kRad2DegD;
  const double scale = std::sin(halfAngle) / std::sqrt(lengthSquared);
  const glm::dvec3 scaled = glm::dvec3(axis) * scale;
  return glm::quat(static_cast<float>(std::cos(halfAngle)), static_cast<float>(scaled.x), static_cast<float>(scaled.y),
                   static_cast<float>(scaled.z));
}

glm::quat MathUtil::Euler(glm::vec3 degrees) {
  const glm::quat yaw = AngleAxis(degrees.y, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::quat pitch = AngleAxis(degrees.x, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::quat roll = AngleAxis(degrees.z, glm::vec3(0.0f, 0.0f, 1.0f));
  return yaw * pitch * roll;
}

glm::vec3 MathUtil::EulerAngles(glm::quat rotation) {
  // With R = Ry(yaw) * Rx(pitch) * Rz(roll): R12 = -sin(pitch), R02 / R22 give the yaw and
  // R10 / R11 the roll, each scaled by cos(pitch).
  const glm::quat q = NormalizedOrIdentity(rotation);
  const double w = q.w;
  const double x = q.x;
  const double y = q.y;
  const double z = q.z;
  const double r12 = 2.0 * (y * z - w * x);
  const double sinPitch = std::clamp(-r12, -1.0, 1.0);
  const double pitch = std::asin(sinPitch);
  double yaw = 0.0;
  double roll = 0.0;
  if (std::fabs(sinPitch) < 0.9999999) {
    yaw = std::atan2(2.0 * (x * z + w * y), 1.0 - 2.0 * (x * x + y * y));
    roll = std::atan2(2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z));
  } else {
    // Gimbal lock: yaw and roll turn about the same axis, so all of it goes to yaw.
    yaw = std::atan2(-2.0 * (x * z - w * y), 1.0 - 2.0 * (y * y + z * z));
  }
  return glm::vec3(WrapDegrees360(pitch * kRad2DegD), WrapDegrees360(yaw * kRad2DegD),
                   WrapDegrees360(roll * kRad2DegD));
}

glm::quat MathUtil::LookRotation(glm::vec3 forward, glm::vec3 up) {
  const double forwardLengthSquared = LengthSquared(forward);
  if (!(forwardLengthSquared > 1e-12) || !std::isfinite(forwardLengthSquared)) {
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  const glm::vec3 f = forward / static_cast<float>(std::sqrt(forwardLengthSquared));
  glm::vec3 right = glm::cross(up, f);
  const double rightLengthSquared = LengthSquared(right);
  if (!(rightLengthSquared > 1e-12) || !std::isfinite(rightLengthSquared)) {
    return FromForward(f);
  }
  right /= static_cast<float>(std::sqrt(rightLengthSquared));
  const glm::vec3 trueUp = glm::cross(f, right);
  return NormalizedOrIdentity(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

float MathUtil::Angle(glm::quat a, glm::quat b) {
  // 4 * atan2(|a - b|, |a + b|) stays accurate for tiny angles where acos(dot) does not.
  const glm::quat na = NormalizedOrIdentity(a);
  glm::quat nb = NormalizedOrIdentity(b);
  if (Dot4(na, nb) < 0.0) {
    nb = -nb;
  }
  const glm::quat difference(na.w - nb.w, na.x - nb.x, na.y - nb.y, na.z - nb.z);
  const glm::quat sum(na.w + nb.w, na.x + nb.x, na.y + nb.y, na.z + nb.z);
  const double angle = 4.0 * std::atan2(std::sqrt(Dot4(difference, difference)), std::sqrt(Dot4(sum, sum)));
  return static_cast<float>(std::min(angle * kRad2DegD, 180.0));
}

glm::quat MathUtil::SlerpUnclamped(glm::quat a, glm::quat b, float t) {
  const glm::quat na = NormalizedOrIdentity(a);
  glm::quat nb = NormalizedOrIdentity(b);
  double cosine = Dot4(na, nb);
  if (cosine < 0.0) {
    nb = -nb;
    cosine = -cosine;
  }
  const auto td = static_cast<double>(t);
  double wa = 1.0 - td;
  double wb = td;
  if (cosine < 0.9995) {
    // Near-equal rotations fall back to the normalised linear blend above, where the
    // division by sin(theta) would amplify rounding.
    const double theta = std::acos(std::min(cosine, 1.0));
    const double sine = std::sin(theta);
    wa = std::sin((1.0 - td) * theta) / sine;
    wb = std::sin(td * theta) / sine;
  }
  const auto fa = static_cast<float>(wa);
  const auto fb = static_cast<float>(wb);
  return NormalizedOrIdentity(
      glm::quat(fa * na.w + fb * nb.w, fa * na.x + fb * nb.x, fa * na.y + fb * nb.y, fa * na.z + fb * nb.z));
}

glm::quat MathUtil::Slerp(glm::quat a, glm::quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

glm::quat MathUtil::RotateTowards(glm::quat from, glm::quat to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f || maxDegreesDelta >= angle) {
    return to;
  }
  return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

}  // namespace engine
