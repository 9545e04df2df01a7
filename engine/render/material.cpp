// Material property storage: a short list searched by name (materials carry a handful of properties).
#include "engine/render/material.h"

namespace engine {

// Stores a material's properties as name, type and four floats in one vector searched from the
// front. Setters by name go through Put, which overwrites or appends; setters by index go through
// PutAt, which only changes entries that exist. Getters ignore the stored type, so a float read as
// a vector gives (x, 0, 0, 0).
const MaterialProperty* Material::Find(std::string_view name) const {
  for (const MaterialProperty& p : _properties) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

int Material::IndexOf(std::string_view name) const {
  const MaterialProperty* p = Find(name);
  return p ? static_cast<int>(p - _properties.data()) : -1;
}

void Material::Put(std::string_view name, MaterialPropertyType type, const Vector4& value) {
  for (MaterialProperty& p : _properties) {
    if (p.name == name) {
      p.type = type;
      p.value = value;
      return;
    }
  }
  // Appending may move the whole vector, so a pointer from Find must not be kept across a write;
  // an index stays good.
  _properties.push_back({std::string(name), type, value});
}

void Material::PutAt(int index, MaterialPropertyType type, const Vector4& value) {
  // The -1 IndexOf gives for an unknown name ends here, so callers may pass it on unchecked.
  if (index < 0 || static_cast<std::size_t>(index) >= _properties.size()) return;
  MaterialProperty& p = _properties[static_cast<std::size_t>(index)];
  p.type = type;
  p.value = value;
}

void Material::SetFloatAt(int index, float value) {
  PutAt(index, MaterialPropertyType::Float, Vector4(value, 0.0f, 0.0f, 0.0f));
}

void Material::SetVectorAt(int index, const Vector4& value) {
  PutAt(index, MaterialPropertyType::Vector, value);
}

void Material::SetFloat(std::string_view name, float value) {
  Put(name, MaterialPropertyType::Float, Vector4(value, 0.0f, 0.0f, 0.0f));
}

float Material::GetFloat(std::string_view name) const {
  const MaterialProperty* p = Find(name);
  return p ? p->value.x : 0.0f;
}

void Material::SetVector(std::string_view name, const Vector4& value) {
  Put(name, MaterialPropertyType::Vector, value);
}

Vector4 Material::GetVector(std::string_view name) const {
  const MaterialProperty* p = Find(name);
  return p ? p->value : Vector4(0.0f);
}

void Material::SetColor(std::string_view name, const Color& value) {
  Put(name, MaterialPropertyType::Color, value.ToVector4());
}

Color Material::GetColor(std::string_view name) const {
  const MaterialProperty* p = Find(name);
  // A missing colour reads as clear, in line with the zeros the other getters return.
  if (!p) return Color::Clear();
  return {p->value.x, p->value.y, p->value.z, p->value.w};
}

}  // namespace engine
