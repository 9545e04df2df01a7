// Global shader values by name, visible to every material (the water publishes its flow through them),
// and the tests that tell when a blit through a shader leaves its image as it is.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/math_types.h"

namespace engine {

class Material;

class Shader {
 public:
  // A value never set reads as zero. Floats and vectors share one table: a float is a vector's x.
  static void SetGlobalFloat(std::string_view name, float value);
  static float GetGlobalFloat(std::string_view name);
  static void SetGlobalVector(std::string_view name, const Vector4& value);
  static Vector4 GetGlobalVector(std::string_view name);
  static bool HasGlobal(std::string_view name);
  // Forgets every global value (tests; a fresh run).
  static void ClearGlobals();
  // Where a global value is kept, or null when it was never set, for a reader that looks a name up once:
  // the place stays valid while GlobalsGeneration() is unchanged (a new name or a clear moves it on).
  static const Vector4* FindGlobal(std::string_view name);
  static std::uint64_t GlobalsGeneration();

  // What a blit shader's uniform of this name receives: the material's property, else the global
  // value, else zero.
  static Vector4 BlitValue(const Material& material, std::string_view name);

  // Whoever owns a blit shader may say when a material on it leaves every pixel of the source as it is;
  // the back end may then draw such a blit as a plain copy, which can join the pass before it. A later
  // test for the same shader replaces the earlier one; null removes it.
  using PassThroughTest = bool (*)(const Material& material);
  static void SetPassThroughTest(std::string_view shaderName, PassThroughTest test);
  // True when a test is set for the material's shader and says so.
  static bool PassesThrough(const Material& material);
};

}  // namespace engine
