// Mesh renderer registration (drawing is the back end's).
#include "engine/render/mesh_renderer.h"

#include "engine/core/type_builder.h"

namespace engine {

// Lists the renderer's serialized fields and works out the two vectors the lit shader takes,
// keeping the property indices it found in the mutable _slots so that later const calls can skip
// the name look-ups.
void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
  type.Field("mesh", &MeshRenderer::mesh)
      .Field("material", &MeshRenderer::material)
      .Field("color", &MeshRenderer::color)
      .Field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::LitValues(Vector4& litColor, Vector4& emission) const {
  Color c = color;
  emission = Vector4(0.0f);
  if (const Material* m = material.Get()) {
    const std::vector<MaterialProperty>& properties = m->Properties();
    // A different material or property count makes the kept indices stale, and operator[] below
    // does not check them against a list that has become shorter.
    if (_slots.material != m->InstanceId() || _slots.properties != properties.size()) {
      _slots = {m->InstanceId(), properties.size(), m->IndexOf("_Color"), m->IndexOf("_EmissionColor"),
                m->IndexOf("_Emission")};
    }
    const auto at = [&properties](int index) { return properties[static_cast<std::size_t>(index)].value; };
    if (_slots.color >= 0) {
      const Vector4 v = at(_slots.color);
      c = c * Color{v.x, v.y, v.z, v.w};
    }
    if (_slots.emissionColor >= 0) emission = Vector4(Vector3(at(_slots.emissionColor)), 0.0f);
    // Must follow the line above, which replaces the whole vector and leaves w at 0.
    if (_slots.emission >= 0) emission.w = at(_slots.emission).x;
  }
  litColor = c.ToVector4();
}

}  // namespace engine
