// Engine names for the GLM vector and quaternion types, the RGBA colour, and the world axes.
#pragma once

#include <algorithm>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

// World axes of the game's left-handed frame: x right, y up, z forward.
inline constexpr Vector3 VectorRight{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 VectorUp{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 VectorForward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 VectorZero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 VectorOne{1.0f, 1.0f, 1.0f};

// Linear RGBA, components nominally 0..1 (arithmetic does not clamp, so HDR values pass through).
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  // t is clamped to 0..1.
  static constexpr Color Lerp(const Color& from, const Color& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }

  constexpr Vector4 ToVector4() const { return {r, g, b, a}; }

  constexpr bool operator==(const Color&) const = default;
};

// Every operator acts on all four components, alpha included.
constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, const Color& c) { return c * s; }
constexpr Color operator*(const Color& x, const Color& y) {
  return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator+(const Color& x, const Color& y) {
  return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(const Color& x, const Color& y) {
  return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}

}  // namespace engine
