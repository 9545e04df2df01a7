// Quaternion operations in the game's frame.
#include "engine/core/rotation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/mathf.h"

namespace engine {

namespace {

// Wraps into [0, 360); rounding can land exactly on 360, which is reported as 0.
float WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  // fmod keeps the sign of its input, so -90 arrives here as -90 and becomes 270.
  if (wrapped < 0.0) wrapped += 360.0;
  const auto result = static_cast<float>(wrapped);
  return result >= 360.0f ? 0.0f : result;
}

}  // namespace

Quaternion Rotation::Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Quaternion Rotation::Euler(float x, float y, float z) {
  return AngleAxis(y, VectorUp) * AngleAxis(x, VectorRight) * AngleAxis(z, VectorForward);
}

Vector3 Rotation::ToEuler(const Quaternion& q) {
  // For M = Ry * Rx * Rz: forward = (cx sy, -sx, cx cy), right.y = cx sz, up.y = cx cz.
  const glm::dquat d = glm::normalize(glm::dquat(q.w, q.x, q.y, q.z));
  const glm::dvec3 forward = d * glm::dvec3(0.0, 0.0, 1.0);
  const glm::dvec3 right = d * glm::dvec3(1.0, 0.0, 0.0);
  const glm::dvec3 up = d * glm::dvec3(0.0, 1.0, 0.0);
  constexpr double toDegrees = 180.0 / 3.14159265358979323846;

  // Never negative, so x stays within -90..90 before wrapping and steeper pitches come back as an
  // equivalent triple: Euler(100, 0, 0) reads as (80, 180, 180).
  const double cosX = std::sqrt(forward.x * forward.x + forward.z * forward.z);
  const double x = std::atan2(-forward.y, cosX);
  double y = 0.0;
  double z = 0.0;
  // Near the pole forward.x and forward.z both vanish, and their atan2 would return rounding
  // noise.
  if (cosX > 1e-6) {
    y = std::atan2(forward.x, forward.z);
    z = std::atan2(right.y, up.y);
  } else {
    // Gimbal lock: y and z turn about the same axis, so z = 0 and right = (cos y, 0, -sin y).
    y = std::atan2(-right.z, right.x);
  }
  return {WrapDegrees(x * toDegrees), WrapDegrees(y * toDegrees), WrapDegrees(z * toDegrees)};
}

Quaternion Rotation::AngleAxis(float degrees, const Vector3& axis) {
  const float length = Mathf::Magnitude(axis);
  if (length < Mathf::EPSILON) return Identity();
  return glm::angleAxis(degrees * Mathf::DEG2RAD, axis / length);
}

Quaternion Rotation::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = Mathf::Normalized(forward);
  if (f == VectorZero) return Identity();
  // This operand order gives +x for up = +y and f = +z; swapping it would mirror the basis.
  const Vector3 rightUnnormalized = Mathf::Cross(up, f);
  if (Mathf::SqrMagnitude(rightUnnormalized) < 1e-10f) return FromToRotation(VectorForward, f);
  const Vector3 r = Mathf::Normalized(rightUnnormalized);
  // f and r are unit length and perpendicular, so u needs no normalizing.
  const Vector3 u = Mathf::Cross(f, r);
  // glm::mat3 takes columns: the images of the x, y and z axes.
  return Normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

// Opposite vectors turn 180 degrees about an axis perpendicular to from.
Quaternion Rotation::HalfTurn(const Vector3& from) {
  Vector3 axis = Mathf::Cross(VectorRight, from);
  if (Mathf::SqrMagnitude(axis) < 1e-6f) axis = Mathf::Cross(VectorUp, from);
  axis = Mathf::Normalized(axis);
  return Quaternion(0.0f, axis.x, axis.y, axis.z);
}

Quaternion Rotation::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Rotation::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion target = b;
  float cosine = Dot(a, b);
  if (cosine < 0.0f) {
    // b and -b are the same rotation; the negated one is on a's side, giving the shorter arc.
    target = -b;
    cosine = -cosine;
  }
  if (cosine > 0.9995f) {
    // Nearly equal: sin(angle) is too small to divide by, and a straight line is as good.
    return Normalize(a + (target - a) * t);
  }
  const float angle = std::acos(std::min(cosine, 1.0f));
  const float sinAngle = std::sin(angle);
  // The weights are 1 and 0 at t = 0, and 0 and 1 at t = 1; a t outside that range extrapolates
  // along the same arc.
  const float wa = std::sin((1.0f - t) * angle) / sinAngle;
  const float wb = std::sin(t * angle) / sinAngle;
  return Normalize(a * wa + target * wb);
}

Quaternion Rotation::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  const Quaternion target = Dot(a, b) < 0.0f ? -b : b;
  return Normalize(a * (1.0f - t) + target * t);
}

Quaternion Rotation::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float angle = Angle(from, to);
  // Also keeps the division below from dividing by zero.
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float Rotation::Angle(const Quaternion& a, const Quaternion& b) {
  // The absolute value makes q and -q measure as 0 apart.
  const float cosine = std::fabs(Dot(Normalize(a), Normalize(b)));
  if (cosine > 1.0f - 1e-6f) return 0.0f;
  // acos yields the half angle, hence the doubling.
  return 2.0f * std::acos(std::min(cosine, 1.0f)) * Mathf::RAD2DEG;
}

Quaternion Rotation::Inverse(const Quaternion& q) { return glm::inverse(q); }

Vector3 Rotation::Forward(const Quaternion& q) { return q * VectorForward; }

Vector3 Rotation::Right(const Quaternion& q) { return q * VectorRight; }

Vector3 Rotation::Up(const Quaternion& q) { return q * VectorUp; }

}  // namespace engine
