// Scalar and vector helpers: clamping, interpolation, angles in degrees, tolerant comparison.
#pragma once

#include <cmath>

#include "engine/core/math_types.h"

namespace engine {

class Mathf {
 public:
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float DEG2RAD = PI / 180.0f;
  static constexpr float RAD2DEG = 180.0f / PI;
  // Absolute floor for Approximately and the length below which a vector counts as zero.
  static constexpr float EPSILON = 1e-6f;

  // Only a float version: an int overload would make mixed calls such as Clamp(x, 0, 1) ambiguous.
  // Inline: the flock clamps once per neighbour of every bird.
  static float Clamp(float value, float lo, float hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
  }
  static int ClampInt(int value, int lo, int hi);
  static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  static float Lerp(float a, float b, float t);  // t clamped to 0..1
  static float LerpUnclamped(float a, float b, float t);
  static float InverseLerp(float a, float b, float value);  // clamped; 0 when a == b
  // Hermite ease between from and to: t clamped, then t = -2t^3 + 3t^2.
  static float SmoothStep(float from, float to, float t);
  static float MoveTowards(float current, float target, float maxDelta);

  // t wrapped into 0..length (0 when length <= 0); PingPong bounces between 0 and length.
  static float Repeat(float t, float length);
  static float PingPong(float t, float length);

  // Shortest signed difference from current to target in degrees, in (-180, 180].
  static float DeltaAngle(float current, float target);
  // Interpolates the short way round; t clamped. The result is not wrapped to 0..360.
  static float LerpAngle(float a, float b, float t);

  // True when |a - b| is within a millionth of the larger magnitude, or within 8 * EPSILON.
  static bool Approximately(float a, float b);
  // A double read from text as a float, when one stands for it: finite and below the rounding limit
  // (the largest float plus half its last step). The largest float's shortest text reads as a double
  // just above it, so values between the two are kept as the largest float. False, out untouched, else.
  static bool ToFloat(double value, float& out);
  static float Sign(float value);  // 1 for zero and positive values, -1 for negative

  // Defined here so hot loops in other files inline them; the sums are the same either way.
  static float Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }
  static float SqrMagnitude(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
  static Vector3 Normalized(const Vector3& v) {  // a (near) zero vector stays zero
    const float length = Magnitude(v);
    // glm::normalize would divide by zero here and spread NaNs through the transform tree.
    if (length < 10.0f * EPSILON) return VectorZero;
    return v / length;
  }
  static float Distance(const Vector3& a, const Vector3& b) { return Magnitude(b - a); }
  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
  // Unsigned angle in degrees, 0..180; 0 if either vector is zero.
  static float Angle(const Vector3& from, const Vector3& to);
};

}  // namespace engine
