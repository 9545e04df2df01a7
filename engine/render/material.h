// A shader name plus named float, vector and colour properties; an asset ("material:<name>") or made at run
// time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {

enum class MaterialPropertyType { Float, Vector, Color };

// One property as the material holds it: floats live in value.x, colours as (r, g, b, a).
struct MaterialProperty {
  std::string name;
  MaterialPropertyType type = MaterialPropertyType::Float;
  Vector4 value{0.0f};
};

class Material : public Object {
 public:
  explicit Material(std::string name = "", std::string shader = "")
      : shaderName(std::move(shader)), _name(std::move(name)) {}

  const std::string& Name() const { return _name; }
  std::string AssetRef() const { return "material:" + _name; }

  // Which shader draws with this material; the back end maps the name to a program.
  std::string shaderName;

  // Writing an existing property reuses its slot, so per-frame writes do not allocate.
  // Reading a property that was never set gives zero; a property keeps the type of its last write.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetVector(std::string_view name, const Vector4& value);
  Vector4 GetVector(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value);
  Color GetColor(std::string_view name) const;
  bool HasProperty(std::string_view name) const { return Find(name) != nullptr; }
  // The property's place in Properties(), or -1. Properties are never removed, so a place found stays
  // the property's for the material's life.
  int IndexOf(std::string_view name) const;
  // Writes the property at a place IndexOf gave, without the search by name (a per-frame writer resolves
  // its names once). A place outside Properties() writes nothing.
  void SetFloatAt(int index, float value);
  void SetVectorAt(int index, const Vector4& value);

  // In the order of their first write.
  const std::vector<MaterialProperty>& Properties() const { return _properties; }

 private:
  const MaterialProperty* Find(std::string_view name) const;
  void Put(std::string_view name, MaterialPropertyType type, const Vector4& value);
  void PutAt(int index, MaterialPropertyType type, const Vector4& value);

  std::string _name;
  std::vector<MaterialProperty> _properties;
};

}  // namespace engine
