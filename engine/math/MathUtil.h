#pragma once
// Scalar, angle and rotation helpers on glm, with the conventions the rest of the engine uses.
//
// World axes: x right, y up, z forward (left-handed). Positive rotation about an axis turns
// clockwise when looking along that axis from the origin; for example a +90 degree turn about
// +y takes forward (+z) to right (+x). Quaternions multiply as in glm: (a * b) applies b first.
//
// Euler angles are degrees (x pitch, y yaw, z roll) applied about the world axes in the order
// z, then x, then y: Euler(e) == AngleAxis(e.y, up) * AngleAxis(e.x, right) * AngleAxis(e.z,
// forward). EulerAngles returns each angle in [0, 360).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class MathUtil {
 public:
  static constexpr float Pi = 3.14159265358979f;
  static constexpr float Deg2Rad = Pi / 180.0f;
  static constexpr float Rad2Deg = 180.0f / Pi;

  /// True when a and b differ by less than a millionth of the larger magnitude, or by less
  /// than 8 * FLT_EPSILON near zero.
  static bool Approximately(float a, float b);

  /// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
  /// Values beyond the int range saturate to INT_MIN / INT_MAX and NaN gives 0, so no input
  /// is undefined behaviour.
  static int RoundToInt(float value);
  /// Largest integer <= value, with the same saturation and NaN rule as RoundToInt.
  static int FloorToInt(float value);
  /// Smallest integer >= value, with the same saturation and NaN rule as RoundToInt.
  static int CeilToInt(float value);
  /// Nearest whole float, halves to even.
  static float Round(float value);

  /// -1 for negative values, +1 otherwise (also for zero).
  static float Sign(float value);
  /// Below min gives min, else above max gives max (min is checked first).
  static float Clamp(float value, float min, float max);
  static int Clamp(int value, int min, int max);
  static float Clamp01(float value);
  /// a + (b - a) * t with t clamped to [0, 1].
  static float Lerp(float a, float b, float t);
  static float LerpUnclamped(float a, float b, float t);
  /// Where value lies between a and b as a fraction clamped to [0, 1]; 0 when a == b.
  static float InverseLerp(float a, float b, float value);
  /// current moved toward target by at most maxDelta, never past it.
  static float MoveTowards(float current, float target, float maxDelta);
  /// t wrapped into [0, length]; 0 when length is 0.
  static float Repeat(float t, float length);
  /// t bouncing between 0 and length.
  static float PingPong(float t, float length);
  /// Shortest signed difference from current to target in degrees, in (-180, 180].
  static float DeltaAngle(float current, float target);

  /// Unsigned angle in degrees, [0, 180]; 0 when either vector is (nearly) zero.
  static float Angle(glm::vec2 from, glm::vec2 to);
  static float Angle(glm::vec3 from, glm::vec3 to);
  /// Degrees from `from` to `to` in (-180, 180], counter-clockwise (x toward y) positive.
  static float SignedAngle(glm::vec2 from, glm::vec2 to);
  /// Unsigned angle, negative when cross(from, to) points against axis.
  static float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis);

  /// Rotation from Euler angles in degrees; see the file note for the order.
  static glm::quat Euler(glm::vec3 degrees);
  /// Inverse of Euler, each component in [0, 360). At pitch +-90 the roll is reported as 0.
  static glm::vec3 EulerAngles(glm::quat rotation);
  /// Rotation of `degrees` about `axis` (normalised here); identity for a zero axis.
  static glm::quat AngleAxis(float degrees, glm::vec3 axis);
  /// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
  /// Identity for a zero forward; when forward is parallel to up the shortest turn from +z is
  /// used.
  static glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0.0f, 1.0f, 0.0f));
  /// Angle in degrees between two rotations, [0, 180].
  static float Angle(glm::quat a, glm::quat b);
  /// Spherical interpolation along the shorter arc, t unclamped.
  static glm::quat SlerpUnclamped(glm::quat a, glm::quat b, float t);
  /// Spherical interpolation along the shorter arc, t clamped to [0, 1].
  static glm::quat Slerp(glm::quat a, glm::quat b, float t);
  /// `from` turned toward `to` by at most maxDegreesDelta; exactly `to` once within reach.
  static glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegreesDelta);
};

}  // namespace engine
