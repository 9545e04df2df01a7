// The global shader value table.
#include "engine/render/shader.h"

#include <map>
#include <string>

namespace engine {
namespace {
std::map<std::string, Vector4, std::less<>>& Globals() {
  static std::map<std::string, Vector4, std::less<>> globals;
  return globals;
}
}  // namespace

void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
  auto& globals = Globals();
  // Look up first: a heterogeneous find does not build a key, so repeated writes do not allocate.
  if (auto it = globals.find(name); it != globals.end()) {
    it->second = value;
  } else {
    globals.emplace(std::string(name), value);
  }
}

Vector4 Shader::GetGlobalVector(std::string_view name) {
  const auto& globals = Globals();
  auto it = globals.find(name);
  return it == globals.end() ? Vector4(0.0f) : it->second;
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
  SetGlobalVector(name, Vector4(value, 0.0f, 0.0f, 0.0f));
}

float Shader::GetGlobalFloat(std::string_view name) { return GetGlobalVector(name).x; }

bool Shader::HasGlobal(std::string_view name) { return Globals().find(name) != Globals().end(); }

void Shader::ClearGlobals() { Globals().clear(); }

}  // namespace engine
