// The global shader value table.
#include "engine/render/shader.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/material.h"

namespace engine {
namespace {
// Holds two process-wide tables, global vectors by name and pass-through tests by shader name,
// with a counter that tells readers when a pointer kept from the first may be out of date. Floats
// travel through the vector functions, so a float and a vector of one name share an entry. Each
// table is a function-local static built on first use, so callers need no set-up step.
std::map<std::string, Vector4, std::less<>>& Globals() {
  static std::map<std::string, Vector4, std::less<>> globals;
  return globals;
}

std::uint64_t& Generation() {
  static std::uint64_t generation = 0;
  return generation;
}

// A handful of shaders at most: a list beats a map, and a lookup compares without allocating.
std::vector<std::pair<std::string, Shader::PassThroughTest>>& PassThroughTests() {
  static std::vector<std::pair<std::string, Shader::PassThroughTest>> tests;
  return tests;
}
}  // namespace

void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
  auto& globals = Globals();
  // Look up first: a heterogeneous find does not build a key, so repeated writes do not allocate.
  if (auto it = globals.find(name); it != globals.end()) {
    // Written in place, so pointers from FindGlobal see the new value and the generation can stay
    // as it is.
    it->second = value;
  } else {
    globals.emplace(std::string(name), value);
    // Inserting into a std::map moves no other entry; the step is for readers who looked this name
    // up earlier and got null.
    ++Generation();
  }
}

Vector4 Shader::GetGlobalVector(std::string_view name) {
  const auto& globals = Globals();
  auto it = globals.find(name);
  return it == globals.end() ? Vector4(0.0f) : it->second;
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
  // Replaces all four components: setting 5 over (1, 2, 3, 4) leaves (5, 0, 0, 0).
  SetGlobalVector(name, Vector4(value, 0.0f, 0.0f, 0.0f));
}

float Shader::GetGlobalFloat(std::string_view name) { return GetGlobalVector(name).x; }

bool Shader::HasGlobal(std::string_view name) { return Globals().find(name) != Globals().end(); }

void Shader::ClearGlobals() {
  Globals().clear();
  // Every pointer handed out by FindGlobal now dangles, so holders must see a new generation
  // before reading again.
  ++Generation();
}

const Vector4* Shader::FindGlobal(std::string_view name) {
  const auto& globals = Globals();
  auto it = globals.find(name);
  return it == globals.end() ? nullptr : &it->second;
}

std::uint64_t Shader::GlobalsGeneration() { return Generation(); }

Vector4 Shader::BlitValue(const Material& material, std::string_view name) {
  // Presence decides, not value: a material property of zero still hides the global.
  return material.HasProperty(name) ? material.GetVector(name) : GetGlobalVector(name);
}

void Shader::SetPassThroughTest(std::string_view shaderName, PassThroughTest test) {
  auto& tests = PassThroughTests();
  for (auto it = tests.begin(); it != tests.end(); ++it) {
    if (it->first != shaderName) continue;
    if (test) {
      it->second = test;
    } else {
      tests.erase(it);
    }
    return;
  }
  // A null test is never stored, which lets PassesThrough call what it finds without checking.
  if (test) tests.emplace_back(std::string(shaderName), test);
}

bool Shader::PassesThrough(const Material& material) {
  for (const auto& [name, test] : PassThroughTests()) {
    if (name == material.shaderName) return test(material);
  }
  return false;
}

}  // namespace engine
