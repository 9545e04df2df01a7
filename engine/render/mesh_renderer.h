// Draws a mesh at its object's transform, through a material or in a flat colour.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/geometry/mesh.h"
#include "engine/render/material.h"

namespace engine {

class MeshRenderer : public Component {
  ENGINE_COMPONENT(MeshRenderer)

 public:
  Ref<Mesh> mesh;
  Ref<Material> material;  // when empty, the mesh is drawn lit in `color` (times its vertex colours)
  Color color = Color::White();
  bool castShadows = true;  // kept for scene files; the back ends draw no shadows yet

  // What the lit shader takes: `color` times the material's "_Color" (when it has one); the material's
  // "_EmissionColor" in rgb and its "_Emission" in a (zero when absent). The names are looked up again
  // only when the material or its list of properties changes; the values are read on every call.
  void LitValues(Vector4& litColor, Vector4& emission) const;

 private:
  struct MaterialSlots {
    std::uint32_t material = 0;  // instance id; 0 before the first look-up
    std::size_t properties = 0;
    int color = -1, emissionColor = -1, emission = -1;
  };
  mutable MaterialSlots _slots;
};

}  // namespace engine
