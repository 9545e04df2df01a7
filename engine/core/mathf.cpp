// Scalar and vector helpers.
#include "engine/core/mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Stateless arithmetic on floats and vectors, with results depending on the arguments alone. The
// clamped interpolators pass t through Clamp01 before blending. The angle helpers build on one
// another: Repeat wraps a difference, DeltaAngle makes it signed, and LerpAngle scales it.
int Mathf::ClampInt(int value, int lo, int hi) {
  if (value < lo) return lo;
  if (value > hi) return hi;
  return value;
}

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  // Snapping to the target within one step prevents overshoot: from 9 towards 10 by 3 gives 10,
  // not 12.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

bool Mathf::ToFloat(double value, float& out) {
  // This is 2^128 - 2^103, halfway from the largest float to 2^128; a tie would round to infinity,
  // so the test below rejects equality too.
  constexpr double ROUNDING_LIMIT = 0x1.ffffffp+127;
  if (!std::isfinite(value) || std::fabs(value) >= ROUNDING_LIMIT) return false;
  constexpr float LARGEST = std::numeric_limits<float>::max();
  out = std::fabs(value) > static_cast<double>(LARGEST) ? (value < 0 ? -LARGEST : LARGEST)
                                                        : static_cast<float>(value);
  return true;
}

float Mathf::Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  // Floor makes negatives wrap upwards: -90 over 360 gives -90 + 360 = 270. Rounding can land on
  // or just past an end, hence the clamp, so length itself is a possible result.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

bool Mathf::Approximately(float a, float b) {
  // The absolute floor rules up to magnitude 8; at 1000 the tolerance is about 0.001.
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8.0f * EPSILON);
  return std::fabs(b - a) < tolerance;
}

float Mathf::Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

Vector3 Mathf::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sqr = SqrMagnitude(v);
  if (sqr <= maxLength * maxLength) return v;
  return v * (std::max(maxLength, 0.0f) / std::sqrt(sqr));
}

Vector3 Mathf::MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  const Vector3 delta = target - current;
  const float distance = Magnitude(delta);
  // The zero test matters when maxDistance is negative, where the division below would otherwise
  // be by zero.
  if (distance <= maxDistance || distance == 0.0f) return target;
  return current + delta * (maxDistance / distance);
}

Vector3 Mathf::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vector3 Mathf::LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

float Mathf::Angle(const Vector3& from, const Vector3& to) {
  // Double precision keeps small angles from collapsing to 0 through acos near 1.
  const glm::dvec3 a(from);
  const glm::dvec3 b(to);
  const double denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denominator < 1e-15) return 0.0f;
  // Rounding can push the quotient slightly past 1, where acos returns NaN.
  const double cosine = std::clamp(glm::dot(a, b) / denominator, -1.0, 1.0);
  return float(std::acos(cosine) * (180.0 / 3.14159265358979323846));
}

}  // namespace engine
