// Quaternion operations in the game's frame: Euler angles in degrees, look, shortest-arc and slerp.
#pragma once

#include <cmath>

#include "engine/core/math_types.h"
#include "engine/core/mathf.h"

namespace engine {

// Frame: x right, y up, z forward (left-handed); positive angles turn by the left-hand rule, so
// +90 about y turns forward to right, +90 about x pitches the nose down, +90 about z turns right
// to up. Euler angles are degrees applied z first, then x, then y:
// Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
class Rotation {
 public:
  static Quaternion Identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }
  static Quaternion Euler(const Vector3& degrees);
  static Quaternion Euler(float x, float y, float z);
  // Degrees, each in [0, 360). At x = +-90 (gimbal lock) z is reported as 0 and y carries the turn.
  static Vector3 ToEuler(const Quaternion& q);
  // The axis need not be unit length; a zero axis gives identity.
  static Quaternion AngleAxis(float degrees, const Vector3& axis);

  // z along forward, y as close to up as possible. Zero forward gives identity; forward parallel
  // to up falls back to the shortest arc from world forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = VectorUp);
  // Shortest arc taking from's direction to to's. Opposite vectors turn 180 degrees about an axis
  // perpendicular to from; a zero vector gives identity.
  // Inline, as Normalize and Equal: a flock turns every bird by one each frame, and a constant `from`
  // (the world forward) is then normalised at compile time with the same result.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Mathf::Normalized(from);
    const Vector3 b = Mathf::Normalized(to);
    if (a == VectorZero || b == VectorZero) return Identity();
    const float cosine = Mathf::Dot(a, b);
    if (cosine > 1.0f - 1e-6f) return Identity();
    if (cosine < -1.0f + 1e-6f) return HalfTurn(a);
    // Half-angle form: (1 + cos, a x b) normalized is the rotation by the angle between them.
    const Vector3 axis = Mathf::Cross(a, b);
    return Normalize(Quaternion(1.0f + cosine, axis.x, axis.y, axis.z));
  }

  // Spherical interpolation the short way round. The result at t = 1 may be -b, the same rotation.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalized linear interpolation, short way round; t clamped. Cheaper than Slerp.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  // Turns from towards to by at most maxDegrees; never overshoots.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

  // Angle in degrees (0..180) of the rotation taking a to b.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Inverse(const Quaternion& q);
  static Quaternion Normalize(const Quaternion& q) {  // a zero quaternion gives identity
    const float length = std::sqrt(Dot(q, q));
    if (length < Mathf::EPSILON) return Identity();
    return q / length;
  }
  // True when |dot(a, b)| > 1 - 1e-6, so q and -q compare equal.
  static bool Equal(const Quaternion& a, const Quaternion& b) { return std::fabs(Dot(a, b)) > 1.0f - 1e-6f; }
  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }

  static Vector3 Forward(const Quaternion& q);  // q * (0, 0, 1)
  static Vector3 Right(const Quaternion& q);    // q * (1, 0, 0)
  static Vector3 Up(const Quaternion& q);       // q * (0, 1, 0)

 private:
  static Quaternion HalfTurn(const Vector3& from);  // FromToRotation's turn between opposite directions
};

}  // namespace engine
