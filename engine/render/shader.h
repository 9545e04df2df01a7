// Global shader values by name, visible to every material (the water publishes its flow through them).
#pragma once

#include <string_view>

#include "engine/core/math_types.h"

namespace engine {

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
};

}  // namespace engine
