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
  Ref<Material> material;       // when empty, the mesh is drawn lit in `color` (times its vertex colours)
  Color color = Color::White();
  bool castShadows = true;      // kept for scene files; the back ends draw no shadows yet
};

}  // namespace engine
