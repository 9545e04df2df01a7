// A static triangle mesh, built from a mesh asset; rebuilt when the mesh changes.
#pragma once

#include "engine/core/object.h"
#include "engine/geometry/mesh.h"
#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
  ENGINE_COMPONENT(MeshCollider)
 public:
  Ref<Mesh> mesh;

  ColliderShape Shape() const override { return ColliderShape::Mesh; }
};

}  // namespace engine
